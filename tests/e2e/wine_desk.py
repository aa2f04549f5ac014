"""The Wine desk: quorvel.exe under Wine and a virtual display.

Runs the Windows program as a publisher ships it (a folder with the program,
language\\ and localversion.txt) against a local publisher on 127.0.0.1, or
an HTTPS one whose test CA the test helper trust_test_ca.exe has made a root
of the Wine prefix. The real client size of a scaled window comes from the
helper client_size.exe. The Wine prefix comes from WINEPREFIX; one display,
one pair of publishers and one Wine session serve every case, as on a
desktop where Wine is in use.
"""

import contextlib
import os
import shutil
import subprocess
import tempfile
import time

import layout
from desk import Desk, Frame, Run
from desktop import VirtualDisplay, expect, wait_until
from publisher import Publisher
from tls_fixtures import make_authority, make_leaf, server_context

# Where Wine reads the display's DPI: the user's desktop settings.
DPI_KEY = r"HKCU\Control Panel\Desktop"
# Wine paints a new window's controls one by one, with nothing to tell when
# the last is done.
PAINT_SECONDS = 0.5
# A file a started Windows program writes, under the prefix's C:.
MARKER = r"C:\users\Public\quorvel-ran.txt"


class WineDesk(Desk):
    toolkit = "wine"
    # A window's small and big icon, what Windows gives a window.
    icon_sizes = (16, 32)

    def __init__(self, driver, publisher, screenshots):
        super().__init__(driver.display, publisher, driver.source,
                         screenshots, driver.main_title)
        self.driver = driver
        # The X window Wine shows is the whole window, frame included: the
        # frame's size, measured when the window opened at a known client
        # size, by window.
        self.decorations = {}
        self.startups = []  # seconds from start to the main window shown
        self.temporary = None  # temporary_folder's, once asked

    def run_program(self, folder, arguments, environment):
        shutil.copy(self.driver.program, folder)

        def values(run):
            # Wine's browser for web addresses is the Linux xdg-open found
            # on the PATH.
            return {**os.environ, **self.display.environment(),
                    "WINEDEBUG": "-all",
                    "TMPDIR": self.driver.session_temporary,
                    "PATH": run.browser_folder + os.pathsep +
                    os.environ["PATH"], **environment}

        return Run(folder, ["wine", "quorvel.exe", *arguments], values,
                   "quorvel.exe")

    def open_window(self, title, size=None):
        """size: the window's client size where it is not the layout's (a
        scaled display)."""
        window = self.wait_for_window(title)
        if size is None:
            size = ((layout.ABOUT_WIDTH, layout.ABOUT_HEIGHT)
                    if title == layout.ABOUT_TITLE else
                    (layout.MAIN_WIDTH, layout.MAIN_HEIGHT))
        width, height = self.display.geometry(window)[2:]
        border = (width - size[0]) // 2
        top = height - size[1] - border
        expect("a frame around the client area", border >= 0 and top > border)
        self.decorations[window] = (border, top)
        return self.frame(window)

    def frame(self, window):
        """A window not opened at a known size (a message box) counts as
        all client area."""
        x, y, width, height = self.display.geometry(window)
        border, top = self.decorations.get(window, (0, 0))
        return Frame(window, (x + border, y + top, width - 2 * border,
                              height - top - border),
                     inset=(border, top), extents=(border, border, top,
                                                   border))

    def outer_top(self, window):
        return self.display.geometry(window)[1]

    def open_main_window(self):
        frame = self.open_window(self.main_title)
        self.startups.append(time.monotonic() - self.latest_run.started)
        return frame

    def open_about_window(self, main):
        self.click(main, layout.BANNER)
        return self.open_window(layout.ABOUT_TITLE)

    def shot(self, frame, name, ready=None):
        time.sleep(PAINT_SECONDS)
        return super().shot(frame, name, ready)

    def press_key(self, frame, key):
        # Keys through XTEST, as a keyboard would: the window has the focus.
        self.display.run("xdotool", "key", key)

    @contextlib.contextmanager
    def marking_program(self):
        marker = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users",
                              "Public", "quorvel-ran.txt")
        if os.path.exists(marker):
            os.remove(marker)
        command = ('"C:\\Windows\\System32\\cmd.exe" /c echo ran > ' +
                   MARKER).encode()
        try:
            yield command, lambda: os.path.exists(marker)
        finally:
            if os.path.exists(marker):
                os.remove(marker)

    def installer(self):
        """The installer stand-in, marker_installer.exe: it writes
        marker.txt beside itself."""
        helper = os.path.join(os.path.dirname(self.driver.client_size),
                              "marker_installer.exe")
        with open(helper, "rb") as file:
            return file.read()

    def installer_ran(self, folder):
        return os.path.exists(os.path.join(folder, "marker.txt"))

    def temporary_folder(self, run):
        """The prefix's temporary folder, which the program takes from the
        environment Wine gives it, as a Linux path."""
        if self.temporary is None:
            code, output = self.wine("cmd.exe", "/c", "echo %TMP%")
            expect("the prefix's temporary folder", code == 0)
            drive, _, rest = output.strip().partition(":")
            self.temporary = os.path.join(
                os.environ["WINEPREFIX"], "dosdevices", drive.lower() + ":",
                *rest.strip("\\").split("\\"))
        return self.temporary

    def wine(self, *arguments):
        """Runs a Windows program in the display's Wine session; returns its
        exit code and output. The output goes through a file: Wine's helper
        processes would keep a pipe open."""
        with tempfile.TemporaryFile() as output:
            code = subprocess.run(
                ["wine", *arguments], stdout=output,
                stderr=subprocess.DEVNULL,
                env={**os.environ, **self.display.environment(),
                     "WINEDEBUG": "-all",
                     "TMPDIR": self.driver.session_temporary}).returncode
            output.seek(0)
            return code, output.read().decode(errors="replace")

    def client_size(self, title):
        code, output = self.wine(self.driver.client_size, title)
        expect(f"the client size of {title!r}", code == 0)
        return tuple(int(part) for part in output.split())

    @contextlib.contextmanager
    def display_dpi(self, dpi):
        """The display at dpi for the programs started meanwhile; the value
        it had (none in a new prefix) is put back afterwards, so that every
        other case sees 96."""
        _, before = self.wine("reg", "query", DPI_KEY, "/v", "LogPixels")
        self.wine("reg", "add", DPI_KEY, "/v", "LogPixels", "/t",
                  "REG_DWORD", "/d", str(dpi), "/f")
        try:
            yield
        finally:
            earlier = [line.split()[-1] for line in before.splitlines()
                       if "LogPixels" in line]
            if earlier:
                self.wine("reg", "add", DPI_KEY, "/v", "LogPixels", "/t",
                          "REG_DWORD", "/d", str(int(earlier[0], 0)), "/f")
            else:
                self.wine("reg", "delete", DPI_KEY, "/v", "LogPixels", "/f")

    @contextlib.contextmanager
    def started_notepad(self):
        """Expects the steps inside to start Notepad and closes it again: a
        window left behind would take the activation, and the pointer, from
        later cases."""
        before = set(self.display.windows_named(".*Notepad"))
        yield
        started = wait_until("the started program's window", lambda: set(
            self.display.windows_named(".*Notepad")) - before)
        for notepad in started:
            self.display.request_close(notepad)
        wait_until("the started program to close", lambda: not (set(
            self.display.windows_named(".*Notepad")) & started))


class Driver:
    """One display, one pair of publishers (HTTP and HTTPS) and one Wine
    session for every case."""

    toolkit = "wine"

    def __init__(self, program, source, screenshots, main_title, trust_helper,
                 client_size):
        self.program = os.path.abspath(program)
        self.source = os.path.abspath(source)
        self.screenshots = screenshots
        self.main_title = main_title
        self.trust_helper = trust_helper
        self.client_size = os.path.abspath(client_size)
        self.stack = contextlib.ExitStack()
        self.startups = []  # seconds from start to the main window shown
        self.figures = []

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.stack.close()
            raise
        return self

    def _start(self):
        self.stack.callback(subprocess.run, ["wineserver", "-k"], check=False)
        subprocess.run(["wineserver", "-p"], check=False)
        certificates = tempfile.mkdtemp(prefix="quorvel-e2e-tls-")
        self.stack.callback(shutil.rmtree, certificates, ignore_errors=True)
        authority = make_authority(certificates, "e2e")
        leaf = make_leaf(certificates, "localhost", authority,
                         ["DNS:localhost"])
        self.display = self.stack.enter_context(VirtualDisplay())
        self.publisher = self.stack.enter_context(Publisher())
        self.secure_publisher = self.stack.enter_context(
            Publisher(tls=server_context(leaf)))
        # With the display: the Wine session this starts serves every run.
        # Drive Z: is the Linux root in every prefix (winepath, read through
        # a pipe, would wait for Wine's helpers, which keep the pipe open).
        windows_path = "Z:" + os.path.abspath(authority[0]).replace("/", "\\")
        subprocess.run(["wine", self.trust_helper, windows_path], check=True,
                       env={**os.environ, **self.display.environment()},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Wine meets its session's server through the temporary folder: a
        # program with a case's own would start a session of its own, which
        # has neither the display's windows nor the CA the prefix was just
        # told to trust.
        self.session_temporary = tempfile.gettempdir()

    def __exit__(self, *_):
        self.stack.close()

    def deadline(self, scenario):
        return scenario.wine_deadline

    def run(self, scenario):
        screenshots = os.path.join(self.screenshots, scenario.name)
        shutil.rmtree(screenshots, ignore_errors=True)
        desk = WineDesk(self, self.secure_publisher if scenario.https
                        else self.publisher, screenshots)
        try:
            scenario.function(desk)
        except BaseException:
            # Nothing of a failed case stays behind for the next one.
            subprocess.run(["wineserver", "-k"], check=False)
            raise
        finally:
            self.figures += desk.figures
            self.startups += desk.startups

    def summarise(self):
        if self.startups:
            self.figures.append(
                "start-up to the window shown: first run (Wine cold) "
                f"{self.startups[0]:.2f} s, fastest run "
                f"{min(self.startups):.2f} s")
        for figure in self.figures:
            print("figure:", figure)
        print("screenshots in", self.screenshots)
