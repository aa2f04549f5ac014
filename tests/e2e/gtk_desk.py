"""The GTK desk: the real GTK program under a virtual display.

Each case has a display, a session bus and a publisher of its own (HTTPS,
with a test CA made for the case, where the scenario asks); the program
runs in a folder of its own that also holds its temporary, settings and
cache folders. Screenshots are kept in SCREENSHOT_DIR/CASE/.
"""

import contextlib
import os
import shutil
import subprocess
import tempfile

import processes
import layout
from desk import Desk, Frame, Run
from desktop import (SCREEN_HEIGHT, SCREEN_WIDTH, VirtualDisplay,
                     expect, wait_until)
from publisher import Publisher

# The installer stand-in's length: enough to be seen coming in pieces.
INSTALLER_PADDING = 200_000
from tls_fixtures import make_authority, make_leaf, server_context

# A point of the banner that no other control covers, read to tell whether
# the banner has been drawn.
BANNER_PROBE = (100, 25)
# A point of the "?" button, drawn last, over the banner.
HELP_BUTTON_PROBE = (292, 7)


def banner_drawn(banner):
    return lambda picture: (picture.pixel(*BANNER_PROBE) ==
                            banner.pixel(*BANNER_PROBE))


def help_button_drawn(banner):
    """Whether a screenshot shows the banner and, on it, the main window's
    last control."""
    return lambda picture: (
        banner_drawn(banner)(picture) and
        picture.pixel(*HELP_BUTTON_PROBE) != banner.pixel(*HELP_BUTTON_PROBE))


def about_background_drawn(picture):
    """Whether the About window has begun to paint: its face colour above
    its title and the title's black fill, which the main window under it
    shows at neither place, in its first view or its result view."""
    return min(picture.pixel(2, 2)) > 200 and picture.pixel(4, 20) == (0, 0,
                                                                        0)


def about_close_button_drawn(picture):
    """Whether a screenshot shows the window painted and the caption of its
    last control. The face colour above the title counts too: where the
    About window has been mapped but not yet painted, the screen still shows
    the main window under it, whose buttons lie at the same place."""
    return about_background_drawn(picture) and min(
        picture.pixel(150, 230)) > 200 and any(
        max(picture.pixel(x, y)) < 100
        for y in range(218, 242) for x in range(190, 270))


class GtkDesk(Desk):
    toolkit = "gtk"
    # Every image of the icon, for the window manager to choose from.
    icon_sizes = (16, 32, 48)

    def __init__(self, display, publisher, source, screenshots, main_title,
                 program, window_manager, trust, accessible):
        super().__init__(display, publisher, source, screenshots, main_title)
        self.program = program
        self.window_manager = window_manager
        self.trust = trust  # the environment that trusts the test CA
        self.accessible = accessible  # whether GTK's bridge is to run

    def run_program(self, folder, arguments, environment):
        suppressions = os.path.join(self.source, "platform", "gtk",
                                    "lsan-suppressions.txt")
        own = {}
        for name in ("TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                     "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            own[name] = os.path.join(folder, name.lower())
            os.mkdir(own[name], 0o700)
        values = {
            **os.environ, **self.display.environment(), **own,
            # The fast unwinder: with the full one, GTK's many allocations
            # make the start ten times slower. A stack it cuts short can
            # only miss a suppression and report more, never hide a leak.
            "ASAN_OPTIONS": "detect_leaks=1:fast_unwind_on_malloc=1",
            "LSAN_OPTIONS": f"suppressions={suppressions}:"
                            "print_suppressions=0",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
            **self.trust, **environment,
        }
        if not self.accessible:
            values["NO_AT_BRIDGE"] = "1"

        def with_browser(run):
            # What xdg-open starts for a web address.
            return {**values, "BROWSER": run.browser}

        return Run(folder, [self.program, *arguments], with_browser,
                   os.path.basename(self.program))

    def frame(self, window):
        x, y, width, height = self.display.geometry(window)
        return Frame(window, (x, y, width, height),
                     extents=self.display.frame(window))

    def painted(self, picture):
        return picture.width > 1

    def _watch_opening(self, title, size, painted, whole, name):
        """The window once drawn whole(); fails if any earlier frame the
        program painted (painted()) lacked a control, as when the controls
        created last are drawn only after the window was first shown. The
        first such frame is kept beside the screenshots as
        NAME-half-drawn.png."""
        window, frames = self.display.watch_opening(title, *size, whole)
        half_drawn = [frame for frame in frames[:-1] if painted(frame)]
        if half_drawn:
            os.makedirs(self.screenshots, exist_ok=True)
            subprocess.run(["convert", "-size", "{}x{}".format(*size),
                            "-depth", "8", "rgb:-",
                            os.path.join(self.screenshots,
                                         name + "-half-drawn.png")],
                           input=half_drawn[0].rgb, check=True)
        expect(f"{title!r} shows every control from its first frame; "
               f"{len(half_drawn)} frame(s) showed it half drawn",
               not half_drawn)
        return window

    def open_main_window(self):
        banner = self.banner()
        window = self._watch_opening(
            self.main_title, (layout.MAIN_WIDTH, layout.MAIN_HEIGHT),
            banner_drawn(banner), help_button_drawn(banner), "main-window")
        frame = self.frame(window)
        frame.drawn = help_button_drawn(banner)
        self.shot(frame, "main-window-opening")
        return frame

    def open_about_window(self, main):
        self.click(main, layout.BANNER)
        window = self._watch_opening(
            layout.ABOUT_TITLE, (layout.ABOUT_WIDTH, layout.ABOUT_HEIGHT),
            about_background_drawn, about_close_button_drawn, "about-window")
        if self.window_manager:
            # A screenshot of a window shows what covers it: the main
            # window gives up its place above the others as the About
            # window takes it.
            wait_until("the About window above the main window",
                       lambda: self.display.topmost() == window)
        frame = self.frame(window)
        frame.drawn = about_close_button_drawn
        return frame

    def open_window(self, title, size=None):
        """size: unused; GTK tells the client area's size."""
        frame = self.frame(self.wait_for_window(title))
        if title == self.main_title:
            frame.drawn = help_button_drawn(self.banner())
        return frame

    def outer_top(self, window):
        return self.display.geometry(window)[1] - self.display.frame(window)[2]

    def press_key(self, frame, key):
        self.display.press_key(frame.window, key)

    @contextlib.contextmanager
    def marking_program(self):
        folder = tempfile.mkdtemp(prefix="quorvel-e2e-program-")
        marker = os.path.join(folder, "ran")
        program = os.path.join(folder, "setup.sh")
        with open(program, "w") as file:
            file.write(f'#!/bin/sh\ntouch "{marker}"\n')
        os.chmod(program, 0o755)
        try:
            yield program.encode(), lambda: os.path.exists(marker)
        finally:
            shutil.rmtree(folder)


    def installer(self):
        """A program that marks, beside itself, that it ran: a script, as
        the system starts it."""
        return b'#!/bin/sh\ntouch "$(dirname "$0")/installer-ran"\n' + \
            b"#" * INSTALLER_PADDING + b"\n"

    def installer_ran(self, folder):
        return os.path.exists(os.path.join(folder, "installer-ran"))

    def temporary_folder(self, run):
        return os.path.join(run.folder, "tmpdir")


class Driver:
    """Runs each case on a display, a session bus and a publisher of its
    own."""

    toolkit = "gtk"

    def __init__(self, program, source, screenshots, main_title):
        self.program = os.path.abspath(program)
        self.source = os.path.abspath(source)
        self.screenshots = screenshots
        self.main_title = main_title

    def __enter__(self):
        processes.adopt_orphans()
        return self

    def __exit__(self, *_):
        pass

    def deadline(self, scenario):
        return scenario.gtk_deadline

    def summarise(self):
        print("screenshots in", self.screenshots)

    def run(self, scenario):
        with contextlib.ExitStack() as stack:
            tls, trust = None, {}
            if scenario.https:
                folder = tempfile.mkdtemp(prefix="tls-")
                stack.callback(shutil.rmtree, folder, ignore_errors=True)
                authority = make_authority(folder, "e2e")
                leaf = make_leaf(folder, "localhost", authority,
                                 ["DNS:localhost"])
                tls = server_context(leaf)
                trust = {"SSL_CERT_FILE": authority[0],
                         "SSL_CERT_DIR": folder}
            scale = scenario.gtk_screen_scale
            display = stack.enter_context(VirtualDisplay(
                scenario.window_manager,
                (scale * SCREEN_WIDTH, scale * SCREEN_HEIGHT)))
            if scenario.accessible:
                # pyatspi finds the accessibility bus through the display
                # and the session bus of this process's environment.
                stack.enter_context(_environment(display.environment()))
            publisher = stack.enter_context(Publisher(tls=tls))
            screenshots = os.path.join(self.screenshots, scenario.name)
            shutil.rmtree(screenshots, ignore_errors=True)
            desk = GtkDesk(display, publisher, self.source, screenshots,
                           self.main_title, self.program,
                           scenario.window_manager, trust,
                           scenario.accessible)
            scenario.function(desk)
            for figure in desk.figures:
                print("figure:", figure)


@contextlib.contextmanager
def _environment(values):
    """This process's environment with values set, put back afterwards."""
    before = {name: os.environ.get(name) for name in values}
    os.environ.update(values)
    try:
        yield
    finally:
        for name, value in before.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
