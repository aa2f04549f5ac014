"""End-to-end tests of quorvel.exe under Wine and a virtual display.

Usage: test_windows_program.py PROGRAM SOURCE_DIR SCREENSHOT_DIR TRUST_TEST_CA
                               CLIENT_SIZE MAIN_TITLE

Runs the Windows program as a publisher ships it (a folder with the program,
language\\ and localversion.txt) against a local publisher on 127.0.0.1, and
one check against an HTTPS publisher whose test CA TRUST_TEST_CA (the test
helper trust_test_ca.exe) has made a root of the Wine prefix,
clicks at the positions of the layout tables, checks the windows by their
place and size (the real client size through the helper CLIENT_SIZE,
client_size.exe) and by pixels of screenshots, and prints the start-up time
and peak memory it measured. MAIN_TITLE is the main window's title as the
build made it. The Wine prefix comes from WINEPREFIX.
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e_gtk"))
from desktop import (SCREEN_HEIGHT, SCREEN_WIDTH, Failure,  # noqa: E402
                     Publisher, SigningKey, VirtualDisplay, expect,
                     expect_equal, wait_until)
from tls_fixtures import (make_authority, make_leaf,  # noqa: E402
                          server_context)

MAIN_TITLE = None  # the build's, from the command line
ABOUT_TITLE = "INFORMATION"
MAIN_WIDTH, MAIN_HEIGHT = 300, 261
ABOUT_WIDTH, ABOUT_HEIGHT = 280, 246

# Client points inside controls of the layout tables.
ACTION_BUTTON = (75, 243)
CLOSE_BUTTON = (225, 243)
BANNER = (100, 25)
ABOUT_CLOSE_BUTTON = (230, 230)
WEBSITE_BUTTON = (50, 230)
# Inside both buttons' places while a check runs (y 231 to 256) and in the
# result view without a change log (y 249 to 274).
QUEUED_CLICK_Y = 252
# Inside the result view's change log (15, 258, 270 x 180), below the middle
# of the screen, where the About window does not cover it.
CHANGE_LOG = (15, 258, 270, 180)
CHANGE_LOG_POINT = (150, 425)

# Where Wine reads the display's DPI: the user's desktop settings.
DPI_KEY = r"HKCU\Control Panel\Desktop"


class Frame:
    """A top-level window as Wine draws it: the X window is the whole window,
    frame included, so the client area is found from its known size."""

    def __init__(self, display, window, client_width, client_height):
        self.x, self.y, self.width, self.height = display.geometry(window)
        self.border = (self.width - client_width) // 2
        self.client_top = self.height - client_height - self.border
        expect("a frame around the client area",
               self.border >= 0 and self.client_top > self.border)

    def point(self, client_x, client_y):
        return (self.border + client_x, self.client_top + client_y)

    def expect_centred(self, what):
        expect_equal(what + " centred", (self.x, self.y),
                     ((SCREEN_WIDTH - self.width) // 2,
                      (SCREEN_HEIGHT - self.height) // 2))


class Run:
    """quorvel.exe started under Wine in a folder of its own."""

    def __init__(self, context, arguments, local_version):
        self.folder = tempfile.mkdtemp(prefix="quorvel-wine-")
        shutil.copy(context.program, self.folder)
        shutil.copytree(os.path.join(context.source, "language"),
                        os.path.join(self.folder, "language"))
        if local_version is not None:
            with open(os.path.join(self.folder, "localversion.txt"),
                      "wb") as file:
                file.write(local_version)
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            ["wine", "quorvel.exe", *arguments], cwd=self.folder,
            env={**os.environ, **context.display.environment(),
                 "WINEDEBUG": "-all"},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def peak_memory_kib(self):
        """Peak resident memory of the Windows process (VmHWM)."""
        for pid in os.listdir("/proc"):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as file:
                    program = file.read().split(b"\0")[0]
                if program.lower().endswith(b"quorvel.exe"):
                    with open(f"/proc/{pid}/status") as file:
                        for line in file:
                            if line.startswith("VmHWM:"):
                                return int(line.split()[1])
            except (OSError, ValueError):
                continue
        return None

    def expect_exit_zero(self):
        try:
            code = self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end")
        expect_equal("exit code", code, 0)
        shutil.rmtree(self.folder, ignore_errors=True)


class Context:
    def __init__(self, program, source, screenshots, display, publisher):
        self.program = program
        self.source = source
        self.screenshots = screenshots
        self.display = display
        self.publisher = publisher
        self.figures = []
        self.startups = []  # seconds from start to the main window shown
        self.signing = None  # a SigningKey: localversion.txt names its key

    def local_version(self, remote, publisher=None):
        publisher = publisher or self.publisher
        text = (b"Quorvel Demo\n100\n" + publisher.url(remote).encode() +
                b"\n")
        if self.signing is not None:
            text += self.signing.key_line + b"\n"
        return text

    def start(self, arguments, remote="version.txt", publisher=None):
        return Run(self, arguments, self.local_version(remote, publisher))

    def shot(self, window, name):
        return self.display.screenshot(
            window, os.path.join(self.screenshots, name + ".png"))

    def click(self, window, frame, point):
        self.display.click(window, *frame.point(*point))

    def wine(self, *arguments):
        """Runs a Windows program in the display's Wine session; returns its
        exit code and output. The output goes through a file: Wine's helper
        processes would keep a pipe open."""
        with tempfile.TemporaryFile() as output:
            code = subprocess.run(
                ["wine", *arguments], stdout=output,
                stderr=subprocess.DEVNULL,
                env={**os.environ, **self.display.environment(),
                     "WINEDEBUG": "-all"}).returncode
            output.seek(0)
            return code, output.read().decode(errors="replace")

    def client_size(self, title):
        code, output = self.wine(self.client_size_helper, title)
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

    def wheel_down(self, window, frame, point, turns):
        self.display.run("xdotool", "mousemove", "--window", str(window),
                         *map(str, frame.point(*point)), "click", "--repeat",
                         str(turns), "5")


def has_colour(picture, frame, x0, y0, width, height, colour):
    """Whether colour shows anywhere in a client rectangle of the picture."""
    left, top = frame.point(x0, y0)
    return any(picture.pixel(left + x, top + y) == colour
               for y in range(height) for x in range(width))


def client_pixels(picture, frame, x0, y0, width, height):
    left, top = frame.point(x0, y0)
    return [picture.pixel(left + x, top + y)
            for y in range(height) for x in range(width)]


def publish(context, latest, change_log, download=None, publisher=None,
            log_lines=None):
    publisher = publisher or context.publisher
    log_url = (publisher.url("changes.txt") if change_log else "NONE").encode()
    if download is None:
        download = publisher.url("quorvel-setup.exe").encode()
    lines = [latest, download, log_url]
    if context.signing is not None:
        lines.append(context.signing.signature_line(*lines))
    publisher.publish("version.txt", lines)
    publisher.publish("changes.txt", log_lines or [
        b"Version 1.01", b"- Faster checks", b"- German texts reviewed"])


@contextlib.contextmanager
def started_notepad(context):
    """Expects the steps inside to start Notepad, the signed download
    address of these tests, and closes it again: a window left behind
    would take the activation, and the pointer, from later cases."""
    before = set(context.display.windows_named(".*Notepad"))
    yield
    started = wait_until("the started program's window", lambda: set(
        context.display.windows_named(".*Notepad")) - before)
    for notepad in started:
        context.display.request_close(notepad)
    wait_until("the started program to close", lambda: not (set(
        context.display.windows_named(".*Notepad")) & started))


def open_main_window(context, arguments=("", "English"), publisher=None):
    run = context.start(list(arguments), publisher=publisher)
    window = context.display.wait_for_window(MAIN_TITLE)
    context.startups.append(time.monotonic() - run.started)
    return run, window, Frame(context.display, window, MAIN_WIDTH,
                              MAIN_HEIGHT)


def check_to_result_view(context, window, frame, height):
    """Clicks the check button and waits for the result view of the given
    inner height; returns the grown window's frame."""
    context.click(window, frame, ACTION_BUTTON)
    wait_until(f"the result view, {height} pixels high",
               lambda: context.display.geometry(window)[3] ==
               frame.height + height - MAIN_HEIGHT)
    return Frame(context.display, window, MAIN_WIDTH, height)


def test_main_window(context):
    publish(context, b"101", change_log=True)
    run, window, frame = open_main_window(context)
    frame.expect_centred("main window")
    time.sleep(0.5)
    picture = context.shot(window, "windows-main-window")
    expect("the product title's black fill",
           has_colour(picture, frame, 2, 53, 40, 20, (0, 0, 0)))
    expect("the banner's picture", not has_colour(
        picture, frame, 0, 0, 250, 50, (212, 208, 200)))
    peak = run.peak_memory_kib()
    context.figures.append(f"peak resident memory of quorvel.exe: {peak} KiB")
    context.click(window, frame, CLOSE_BUTTON)
    run.expect_exit_zero()


def run_check(context, change_log, screenshot, publisher=None):
    publish(context, b"101", change_log, publisher=publisher)
    run, window, frame = open_main_window(context, publisher=publisher)
    height = 486 if change_log else 279
    grown = check_to_result_view(context, window, frame, height)
    expect_equal("whole window width", grown.width, frame.width)
    expect_equal("inner height grown by", grown.height - frame.height,
                 height - MAIN_HEIGHT)
    expect_equal("top edge", grown.y, (SCREEN_HEIGHT - height) // 2)
    time.sleep(0.5)
    picture = context.shot(window, screenshot)
    expect("the installed version label's fill",
           has_colour(picture, grown, 20, 218, 20, 8, (200, 150, 130)))
    expect("the latest version label's fill",
           has_colour(picture, grown, 160, 218, 20, 8, (150, 200, 130)))
    if change_log:
        expect("the change log's fill",
               has_colour(picture, grown, 20, 380, 60, 40, (102, 102, 102)))
    context.click(window, grown, (CLOSE_BUTTON[0], height - 18))
    run.expect_exit_zero()


def test_check_with_change_log(context):
    run_check(context, True, "windows-result-change-log")


def test_check_without_change_log(context):
    run_check(context, False, "windows-result-no-change-log")


def test_check_over_https(context):
    """Version file and change log from https://localhost, through SChannel
    and the test CA the prefix trusts."""
    run_check(context, True, "windows-result-https",
              publisher=context.secure_publisher)


def test_about_window(context):
    publish(context, b"101", change_log=False)
    run, window, frame = open_main_window(context)
    for opening in range(2):
        context.click(window, frame, BANNER)
        about = context.display.wait_for_window(ABOUT_TITLE)
        about_frame = Frame(context.display, about, ABOUT_WIDTH, ABOUT_HEIGHT)
        about_frame.expect_centred("About window")
        time.sleep(0.5)
        picture = context.shot(about, "windows-about-window")
        expect("the About title's black fill",
               has_colour(picture, about_frame, 2, 8, 30, 20, (0, 0, 0)))
        context.click(about, about_frame, ABOUT_CLOSE_BUTTON)
        wait_until("the About window to close",
                   lambda: not context.display.windows_named(ABOUT_TITLE))
    context.click(window, frame, CLOSE_BUTTON)
    run.expect_exit_zero()


def test_silent_without_update(context):
    publish(context, b"100", change_log=False)
    run = context.start(["1"])
    shown = False
    while run.process.poll() is None:
        shown = shown or bool(context.display.windows_named(MAIN_TITLE))
        time.sleep(0.05)
    expect("no window in silent mode without an update", not shown)
    run.expect_exit_zero()


def test_silent_with_update(context):
    publish(context, b"101", change_log=False)
    run = context.start(["1"])
    window = context.display.wait_for_window(MAIN_TITLE)
    wait_until("the result view at once",
               lambda: context.display.geometry(window)[1] ==
               (SCREEN_HEIGHT - 279) // 2)
    frame = Frame(context.display, window, MAIN_WIDTH, 279)
    context.click(window, frame, (CLOSE_BUTTON[0], 279 - 18))
    run.expect_exit_zero()


def test_startup_message_box(context):
    """Without localversion.txt a message box titled with language line 0
    says line 1; OK ends the program."""
    run = Run(context, ["", "English"], local_version=None)
    box = context.display.wait_for_window("Error")
    time.sleep(0.5)
    context.shot(box, "windows-startup-message-box")
    # Keys through XTEST, as a keyboard would: the box has the focus.
    context.display.run("xdotool", "key", "Return")
    run.expect_exit_zero()


def test_download_starts_a_program_only_when_signed(context):
    """Unsigned, a command line as download address ends the check as not
    valid and runs nothing; signed, the download button starts the program
    (CreateProcessA), and the window stays; a close request ends it."""
    marker = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users",
                          "Public", "quorvel-ran.txt")
    attack = (b'"C:\\Windows\\System32\\cmd.exe" /c echo ran > '
              b'C:\\users\\Public\\quorvel-ran.txt')
    publish(context, b"101", change_log=False, download=attack)
    run, window, frame = open_main_window(context)
    context.click(window, frame, ACTION_BUTTON)
    time.sleep(3)  # the check's pauses, then its failure
    expect("no result view for an unsigned command line",
           Frame(context.display, window, MAIN_WIDTH, MAIN_HEIGHT).height
           == frame.height)
    context.display.request_close(window)
    run.expect_exit_zero()
    expect("the command line never ran", not os.path.exists(marker))

    context.signing = SigningKey()
    try:
        publish(context, b"101", change_log=False,
                download=b"C:\\windows\\notepad.exe")
        run, window, frame = open_main_window(context)
        grown = check_to_result_view(context, window, frame, 279)
        with started_notepad(context):
            context.click(window, grown, (ACTION_BUTTON[0], 279 - 18))
        expect("the main window stays",
               context.display.windows_named(MAIN_TITLE) == [window])
        # The started program may cover the window: a close request ends it.
        context.display.request_close(window)
        run.expect_exit_zero()
    finally:
        context.signing.close()
        context.signing = None


@contextlib.contextmanager
def recording_browser():
    """The Linux browser that Wine's http handler starts, for the programs
    started meanwhile: an xdg-open first on PATH that writes each address it
    gets to a file, a line each. Yields a function that reads them."""
    folder = tempfile.mkdtemp(prefix="quorvel-browser-")
    record = os.path.join(folder, "opened.txt")
    with open(os.path.join(folder, "xdg-open"), "w") as file:
        file.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{record}"\n')
    os.chmod(os.path.join(folder, "xdg-open"), 0o755)
    path = os.environ["PATH"]
    os.environ["PATH"] = folder + os.pathsep + path
    try:
        yield lambda: (open(record).read().splitlines()
                       if os.path.exists(record) else [])
    finally:
        os.environ["PATH"] = path
        shutil.rmtree(folder, ignore_errors=True)


def running_notepads():
    """The Notepad processes of any Wine session."""
    found = []
    for pid in os.listdir("/proc"):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                if b"notepad" in file.read().lower():
                    found.append(pid)
        except OSError:
            continue
    return found


def test_unsigned_address_naming_a_file_starts_nothing(context):
    """Unsigned, a web address whose ".." pieces lead a file-name resolver
    to Notepad ends the check as not valid, and nothing starts."""
    publish(context, b"101", change_log=False,
            download=b"https://x.example/../../../../../../../../../windows/"
                     b"system32/notepad.exe")
    with recording_browser() as opened:
        run, window, frame = open_main_window(context)
        context.click(window, frame, ACTION_BUTTON)
        time.sleep(3)  # the check's pauses, then its failure
        expect("no result view for the address",
               Frame(context.display, window, MAIN_WIDTH, MAIN_HEIGHT).height
               == frame.height)
        # The check button, disabled now: there is no download button.
        context.click(window, frame, ACTION_BUTTON)
        time.sleep(2)
        expect("no Notepad window",
               not context.display.windows_named(".*Notepad"))
        expect("no Notepad process", not running_notepads())
        expect("nothing opened", opened() == [])
        context.display.request_close(window)
        run.expect_exit_zero()


def test_planted_http_folder_is_not_opened(context):
    """A folder named "http:" planted in the working folder holds a file
    named like an ordinary unsigned download address: the download button
    hands the address to the browser as it stands, and the planted file
    neither runs nor opens."""
    marker = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users",
                          "Public", "quorvel-planted.txt")
    address = b"http://evil.example/setup.cmd"
    publish(context, b"101", change_log=False, download=address)
    with recording_browser() as opened:
        run, window, frame = open_main_window(context)
        planted = os.path.join(run.folder, "http:", "evil.example")
        os.makedirs(planted)
        with open(os.path.join(planted, "setup.cmd"), "wb") as file:
            file.write(b"echo ran > "
                       b"C:\\users\\Public\\quorvel-planted.txt\r\n")
        grown = check_to_result_view(context, window, frame, 279)
        context.click(window, grown, (ACTION_BUTTON[0], 279 - 18))
        wait_until("the address in the browser", lambda: opened())
        time.sleep(1)
        expect_equal("what the browser got", opened(), [address.decode()])
        expect("the planted file never ran", not os.path.exists(marker))
        context.display.request_close(window)
        run.expect_exit_zero()


def test_about_website_goes_to_the_browser(context):
    """The About window's web site goes to the browser as it stands, by the
    same way as an unsigned download address, and the window closes."""
    publish(context, b"101", change_log=False)
    with recording_browser() as opened:
        run, window, frame = open_main_window(context)
        context.click(window, frame, BANNER)
        about = context.display.wait_for_window(ABOUT_TITLE)
        context.click(about, Frame(context.display, about, ABOUT_WIDTH,
                                   ABOUT_HEIGHT), WEBSITE_BUTTON)
        wait_until("the web site in the browser", lambda: opened())
        expect_equal("what the browser got", opened(),
                     ["https://www.quorvel.example/"])
        wait_until("the About window to close",
                   lambda: not context.display.windows_named(ABOUT_TITLE))
        context.click(window, frame, CLOSE_BUTTON)
        run.expect_exit_zero()


def test_scaled_to_the_display_dpi(context):
    """At 125, 150 and 200 % the windows are laid out at the display's own
    resolution: client areas, controls and fonts scaled by DPI / 96, the
    window centred, and clicks land where the scaled controls are."""
    publish(context, b"101", change_log=False)
    for dpi in (120, 144, 192):
        def scaled(point):
            return tuple((value * dpi + 48) // 96 for value in point)
        with context.display_dpi(dpi):
            run = context.start(["", "English"])
            window = context.display.wait_for_window(MAIN_TITLE)
            size = context.client_size(MAIN_TITLE)
            expect_equal(f"client area at {dpi} DPI", size,
                         scaled((MAIN_WIDTH, MAIN_HEIGHT)))
            frame = Frame(context.display, window, *size)
            frame.expect_centred(f"main window at {dpi} DPI")
            time.sleep(0.5)
            picture = context.shot(window, f"windows-main-window-{dpi}dpi")
            expect("the product title's black fill, scaled",
                   has_colour(picture, frame, *scaled((2, 53, 40, 20)),
                              (0, 0, 0)))
            context.click(window, frame, scaled(BANNER))
            about = context.display.wait_for_window(ABOUT_TITLE)
            about_size = context.client_size(ABOUT_TITLE)
            expect_equal(f"About client area at {dpi} DPI", about_size,
                         scaled((ABOUT_WIDTH, ABOUT_HEIGHT)))
            about_frame = Frame(context.display, about, *about_size)
            time.sleep(0.5)
            context.shot(about, f"windows-about-window-{dpi}dpi")
            context.click(about, about_frame, scaled(ABOUT_CLOSE_BUTTON))
            wait_until("the About window to close",
                       lambda: not context.display.windows_named(ABOUT_TITLE))
            context.click(window, frame, scaled(CLOSE_BUTTON))
            run.expect_exit_zero()


def test_clicks_queued_during_a_check(context):
    """Clicks made while a check holds the program are handled once it has
    returned, on the controls as the check left them: where the download
    button now is, the download starts; on the close button, the program
    ends."""
    context.signing = SigningKey()
    try:
        publish(context, b"101", change_log=False,
                download=b"C:\\windows\\notepad.exe")
        run, window, frame = open_main_window(context)
        with started_notepad(context):
            context.click(window, frame, ACTION_BUTTON)
            context.click(window, frame, (ACTION_BUTTON[0], QUEUED_CLICK_Y))
        expect("the main window stays",
               context.display.windows_named(MAIN_TITLE) == [window])
        context.display.request_close(window)
        run.expect_exit_zero()

        run, window, frame = open_main_window(context)
        context.click(window, frame, ACTION_BUTTON)
        context.click(window, frame, (CLOSE_BUTTON[0], QUEUED_CLICK_Y))
        run.expect_exit_zero()
    finally:
        context.signing.close()
        context.signing = None


def test_wheel_over_main_window_while_about_is_open(context):
    """The main window takes no input while the About window is open, not
    even the wheel over its change log; afterwards the change log has the
    focus again and the wheel scrolls it."""
    publish(context, b"101", change_log=True,
            log_lines=[b"Change %d" % line for line in range(60)])
    run, window, frame = open_main_window(context)
    grown = check_to_result_view(context, window, frame, 486)
    context.click(window, grown, CHANGE_LOG_POINT)  # the focus
    time.sleep(0.5)
    before = client_pixels(context.shot(window, "windows-wheel-before"),
                           grown, *CHANGE_LOG)
    context.click(window, grown, BANNER)
    about = context.display.wait_for_window(ABOUT_TITLE)
    about_frame = Frame(context.display, about, ABOUT_WIDTH, ABOUT_HEIGHT)
    x, y = grown.point(*CHANGE_LOG_POINT)
    x, y = grown.x + x, grown.y + y
    expect("the wheel's point outside the About window",
           not (about_frame.x <= x < about_frame.x + about_frame.width and
                about_frame.y <= y < about_frame.y + about_frame.height))
    context.wheel_down(window, grown, CHANGE_LOG_POINT, 5)
    time.sleep(0.5)
    context.click(about, about_frame, ABOUT_CLOSE_BUTTON)
    wait_until("the About window to close",
               lambda: not context.display.windows_named(ABOUT_TITLE))
    time.sleep(0.5)
    after = client_pixels(context.shot(window, "windows-wheel-after-about"),
                          grown, *CHANGE_LOG)
    expect("the change log did not scroll while the About window was open",
           after == before)
    context.wheel_down(window, grown, CHANGE_LOG_POINT, 5)
    wait_until("the change log to scroll once the About window is closed",
               lambda: client_pixels(
                   context.shot(window, "windows-wheel-after"), grown,
                   *CHANGE_LOG) != before)
    context.click(window, grown, (CLOSE_BUTTON[0], 486 - 18))
    run.expect_exit_zero()


def test_keys_after_about_closes(context):
    """When the About window closes, the main window has the keyboard at
    once, at its first control: Tab moves to the close button and Space
    presses it."""
    publish(context, b"101", change_log=False)
    run, window, frame = open_main_window(context)
    context.click(window, frame, BANNER)
    about = context.display.wait_for_window(ABOUT_TITLE)
    about_frame = Frame(context.display, about, ABOUT_WIDTH, ABOUT_HEIGHT)
    context.click(about, about_frame, ABOUT_CLOSE_BUTTON)
    wait_until("the About window to close",
               lambda: not context.display.windows_named(ABOUT_TITLE))
    # Keys through XTEST, as a keyboard types them, to the focused window.
    context.display.run("xdotool", "key", "--delay", "100", "Tab", "space")
    run.expect_exit_zero()


CASES = [test_main_window, test_check_with_change_log,
         test_check_without_change_log, test_check_over_https,
         test_about_window,
         test_silent_without_update, test_silent_with_update,
         test_startup_message_box,
         test_download_starts_a_program_only_when_signed,
         test_unsigned_address_naming_a_file_starts_nothing,
         test_planted_http_folder_is_not_opened,
         test_about_website_goes_to_the_browser,
         test_scaled_to_the_display_dpi, test_clicks_queued_during_a_check,
         test_wheel_over_main_window_while_about_is_open,
         test_keys_after_about_closes]


def main():
    global MAIN_TITLE
    (program, source, screenshots, trust_helper, client_size,
     MAIN_TITLE) = sys.argv[1:7]
    os.makedirs(screenshots, exist_ok=True)
    failures = 0
    # One wine server for all runs, as on a desktop where Wine is in use.
    subprocess.run(["wineserver", "-p"], check=False)
    certificates = tempfile.mkdtemp(prefix="quorvel-e2e-tls-")
    authority = make_authority(certificates, "e2e")
    leaf = make_leaf(certificates, "localhost", authority, ["DNS:localhost"])
    with VirtualDisplay() as display, Publisher() as publisher, \
            Publisher(tls=server_context(leaf)) as secure_publisher:
        # With the display: the Wine session this starts serves every run.
        # Drive Z: is the Linux root in every prefix (winepath, read through
        # a pipe, would wait for Wine's helpers, which keep the pipe open).
        windows_path = "Z:" + os.path.abspath(authority[0]).replace("/", "\\")
        subprocess.run(["wine", trust_helper, windows_path], check=True,
                       env={**os.environ, **display.environment()},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = Context(os.path.abspath(program), source, screenshots,
                          display, publisher)
        context.secure_publisher = secure_publisher
        context.client_size_helper = os.path.abspath(client_size)
        for case in CASES:
            try:
                case(context)
                print(f"PASS {case.__name__}")
            except Failure as failure:
                failures += 1
                print(f"FAIL {case.__name__}: {failure}")
                # Nothing of a failed case stays behind for the next one.
                subprocess.run(["wineserver", "-k"], check=False)
        if context.startups:
            context.figures.append(
                "start-up to the window shown: first run (Wine cold) "
                f"{context.startups[0]:.2f} s, fastest run "
                f"{min(context.startups):.2f} s")
        for figure in context.figures:
            print("figure:", figure)
        print("screenshots in", screenshots)
    subprocess.run(["wineserver", "-k"], check=False)
    shutil.rmtree(certificates, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
