"""The small interface every scenario drives the program through, a Desk,
and what the GTK and the Wine desk share.

A scenario sees the program only through these:

  desk.toolkit, desk.main_title   "gtk" or "wine"; the main window's title
  desk.window_manager             whether a window manager frames, places
                                  and stacks the windows
  desk.icon_sizes                 the icon images the toolkit gives a window
  desk.publish_release(latest, change_log=None, download=None)
                                  the publisher's version file (signed while
                                  desk.signed() holds) and change log
  desk.publish_trickled(name, data, piece, pause)
                                  data served as name, piece bytes at a time
                                  with pause seconds between; gives its URL
  desk.signed()                   a context in which releases are signed and
                                  programs started trust the key
  desk.start(arguments, local_version=True, environment=None)
                                  the program in a folder of its own, as a
                                  context that ends it on leaving; gives a
                                  Run: running(), expect_exit_zero(),
                                  opened() (what went to the browser),
                                  peak_memory_kib(), folder
  desk.marking_program()          a context giving a download address that
                                  starts a program, and ran(): whether it did
  desk.installer()                the bytes of an installer stand-in that,
                                  started, marks its own folder;
                                  desk.installer_ran(folder) tells
  desk.temporary_folder(run)      the program's temporary folder, where its
                                  downloads go
  desk.open_main_window()         the main window's Frame once its controls
                                  can be clicked
  desk.open_about_window(main)    a banner click, and the About window's
                                  Frame once it is drawn
  desk.open_window(title, size)   a window's Frame once it is shown (size:
                                  its client size, where not the layout's)
  desk.windows_named(title), desk.wait_for_window(title)
                                  the shown windows of that title; the first
  desk.frame(window)              where its client area is now
  desk.outer_top(window)          the whole window's top edge on the screen
  desk.wait_for_height(frame, h)  the window's Frame once its client area is
                                  h pixels high
  desk.click(frame, control)      a click on a control (its number) or at a
                                  point of the client area, layout pixels
  desk.scroll_down(frame, point, turns)
                                  the mouse wheel over a client point
  desk.shot(frame, name, ready)   a screenshot of the client area (pixels
                                  counted in client pixels), kept for the
                                  reader, once ready(picture) holds
  desk.banner()                   the banner's picture as the program has it
  desk.type_keys(*keys)           keys to the window with the focus
  desk.press_key(frame, key)      a key to that window
  desk.request_close(frame)       what a close box sends
  desk.figure(text)               a measured figure for the run's summary

The Wine desk adds what only Windows has: display_dpi(dpi), client_size(
title) and started_notepad().
"""

import contextlib
import os
import shutil
import tempfile
import time

import layout
import processes
from desktop import (SCREEN_HEIGHT, SCREEN_WIDTH, Picture, expect,
                     expect_equal, wait_until)
from publisher import SigningKey

# The repository, for the art the program carries built in.
SOURCE_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                           "..")

# What a run's own xdg-open (and, on GTK, its BROWSER) does: write each
# address it is handed to a file, a line each.
_RECORDING_BROWSER = '#!/bin/sh\nprintf "%s\\n" "$@" >> "{record}"\n'


class Run:
    """The program started in its folder, in a process group of its own
    (what it starts is in that group too), with a browser of the folder's
    own that only records what it is handed."""

    def __init__(self, folder, command, environment, name):
        self.folder, self.name = folder, name
        self.browser_folder = os.path.join(folder, "browser")
        os.mkdir(self.browser_folder)
        self.browser = os.path.join(self.browser_folder, "xdg-open")
        self.record = os.path.join(folder, "opened.txt")
        with open(self.browser, "w") as file:
            file.write(_RECORDING_BROWSER.format(record=self.record))
        os.chmod(self.browser, 0o755)
        self.started = time.monotonic()
        self.program = processes.Program(
            command, os.path.join(folder, "output.txt"), cwd=folder,
            env=environment(self))
        self.process = self.program.process

    def running(self):
        return self.program.running()

    def expect_exit_zero(self):
        wait_until("the program to end", lambda: not self.running())
        expect(f"exit code 0, got {self.process.returncode}:\n"
               f"{self.program.output()}", self.process.returncode == 0)

    def opened(self):
        """The addresses handed to the browser, in order."""
        if not os.path.exists(self.record):
            return []
        with open(self.record) as file:
            return file.read().splitlines()

    def peak_memory_kib(self):
        return self.program.peak_memory_kib(self.name)

    def close(self):
        try:
            self.program.end()
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)


class Frame:
    """A top-level window: its client area's place and size on the screen,
    where the client area starts inside the X window that shows it, and the
    frame round it (left, right, top, bottom)."""

    def __init__(self, window, client, inset=(0, 0), extents=(0, 0, 0, 0),
                 drawn=None):
        self.window = window
        # Whether a screenshot shows the window drawn whole; None: as soon
        # as the toolkit has painted.
        self.drawn = drawn
        self.x, self.y, self.width, self.height = client
        self.inset = inset
        self.extents = extents

    def point(self, x, y):
        """A client point as the X window counts it."""
        return (self.inset[0] + x, self.inset[1] + y)

    def outer(self):
        """(x, y, width, height) of the whole window, frame included."""
        left, right, top, bottom = self.extents
        return (self.x - left, self.y - top, self.width + left + right,
                self.height + top + bottom)

    def expect_centred(self, what):
        x, y, width, height = self.outer()
        expect_equal(what + " centred", (x, y),
                     ((SCREEN_WIDTH - width) // 2,
                      (SCREEN_HEIGHT - height) // 2))

    def expect_result_place(self):
        """The result view's place: the whole window still centred across,
        its top edge at (screen height - client height) / 2."""
        x, y, width, _ = self.outer()
        expect_equal("result window's top left", (x, y),
                     ((SCREEN_WIDTH - width) // 2,
                      (SCREEN_HEIGHT - self.height) // 2))


class Desk:
    """What both toolkits' desks do alike: the publisher, the program's
    folder, and clicks, keys and screenshots through the virtual display.
    A toolkit's desk adds how the program starts and where a window's
    client area lies."""

    window_manager = False

    def __init__(self, display, publisher, source, screenshots, main_title):
        self.display = display
        self.publisher = publisher
        self.source = source
        self.screenshots = screenshots  # the case's own folder
        self.main_title = main_title
        self.signing = None  # a SigningKey while releases are signed
        self.figures = []
        self.latest_run = None

    def publish_release(self, latest, change_log=None, download=None):
        publisher = self.publisher
        log_url = publisher.url("changes.txt") if change_log else "NONE"
        if download is None:
            download = publisher.url("release-1.01.html").encode()
        lines = [latest, download, log_url.encode()]
        if self.signing is not None:
            lines.append(self.signing.signature_line(*lines))
        publisher.publish("version.txt", lines)
        if change_log:
            publisher.publish("changes.txt", change_log)

    def publish_trickled(self, name, data, piece, pause):
        self.publisher.publish_trickled(name, data, piece, pause)
        return self.publisher.url(name)

    @contextlib.contextmanager
    def signed(self):
        self.signing = SigningKey()
        try:
            yield
        finally:
            self.signing.close()
            self.signing = None

    def local_version(self):
        """localversion.txt as the scenarios install it."""
        text = (b"Quorvel Demo\n" + layout.INSTALLED + b"\n" +
                self.publisher.url("version.txt").encode() + b"\n")
        if self.signing is not None:
            text += self.signing.key_line + b"\n"
        return text

    def _program_folder(self, local_version):
        """A folder holding what the program reads: language\\ and, unless
        local_version is false, localversion.txt."""
        folder = tempfile.mkdtemp(prefix="quorvel-e2e-")
        shutil.copytree(os.path.join(self.source, "language"),
                        os.path.join(folder, "language"))
        if local_version:
            with open(os.path.join(folder, "localversion.txt"), "wb") as file:
                file.write(self.local_version())
        return folder

    @contextlib.contextmanager
    def start(self, arguments, local_version=True, environment=None):
        """environment: variables of the program's own beyond the desk's."""
        run = self.run_program(self._program_folder(local_version),
                               list(arguments), environment or {})
        self.latest_run = run
        try:
            yield run
        finally:
            run.close()

    def windows_named(self, title):
        return self.display.windows_named(title)

    def wait_for_window(self, title):
        return self.display.wait_for_window(title)

    def wait_for_height(self, frame, height):
        wait_until(f"the window's client area to become {height} pixels "
                   "high", lambda: self.frame(frame.window).height == height)
        time.sleep(0.3)  # let the last frame be painted
        return self.frame(frame.window)

    def click(self, frame, control):
        point = (layout.centre(control) if isinstance(control, int)
                 else control)
        self.display.click(frame.window, *frame.point(*point))

    def scroll_down(self, frame, point, turns=1):
        self.display.run("xdotool", "mousemove", "--window",
                         str(frame.window), *map(str, frame.point(*point)),
                         "click", "--repeat", str(turns), "5")

    def type_keys(self, *keys):
        self.display.type_keys(*keys)

    def request_close(self, frame):
        self.display.request_close(frame.window)

    def shot(self, frame, name, ready=None):
        """The client area's picture, counted in client pixels, once
        ready(picture) holds (by default once the toolkit has painted)."""
        path = os.path.join(self.screenshots, name + ".png")
        ready = ready or frame.drawn or self.painted
        return self.display.wait_for_picture(
            frame.window, path, ready, origin=frame.inset)

    def painted(self, picture):
        return True

    def banner(self):
        return Picture(os.path.join(SOURCE_TREE, "resources", "banner.png"))

    def figure(self, text):
        self.figures.append(text)
