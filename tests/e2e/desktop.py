"""A virtual desktop for driving the real program: an Xvfb display (with a
window manager where asked) and a session bus of its own, and the few X
requests the tests need (find a window, read its place and size, click,
screenshot, ask a window to close)."""

import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

import processes

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
# Generous: the program runs under AddressSanitizer with the full unwinder.
DEADLINE_SECONDS = 30
# A search of the window list that a closing program spoils is made again,
# after a pause in which the program's windows are gone.
SEARCH_ATTEMPTS = 5
SEARCH_PAUSE_SECONDS = 0.05
# The window manager is the tests' desk, not the program under test: one
# that has not taken the screen in time is reported and started again.
WINDOW_MANAGER_SECONDS = 15
WINDOW_MANAGER_ATTEMPTS = 2


class Failure(AssertionError):
    pass


def expect(what, condition):
    if not condition:
        raise Failure(what)


def expect_equal(what, actual, expected):
    if actual != expected:
        raise Failure(f"{what}: got {actual}, expected {expected}")


def wait_until(what, probe, seconds=DEADLINE_SECONDS):
    """Polls probe until it gives something true; fails naming what."""
    end = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            processes.report_running()
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def _announced(arguments, what, **options):
    """Starts a server in a group of its own that writes its address as a
    line to a file descriptor given on its command line ({fd}); returns the
    process and that line."""
    read_end, write_end = os.pipe()
    process = processes.own_helper(subprocess.Popen(
        [argument.format(fd=write_end) for argument in arguments],
        pass_fds=[write_end], stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL, start_new_session=True, **options))
    os.close(write_end)
    with os.fdopen(read_end) as announcement:
        line = announcement.readline().strip()
    if not line:
        _end_group(process)
        raise Failure(what + " did not start")
    return process, line


def _end_group(process):
    """Ends a helper and whatever it started (a bus's activated services,
    and what those started in groups of their own, as the accessibility
    bus's launcher its dbus-daemon)."""
    started = processes.descendants(process.pid)
    for stop in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, stop)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=5)
            break
        except subprocess.TimeoutExpired:
            continue
    try:
        os.killpg(process.pid, signal.SIGKILL)  # the services it started
    except ProcessLookupError:
        pass
    process.wait()
    processes.end_all(started)


class VirtualDisplay:
    def __init__(self, window_manager=False,
                 size=(SCREEN_WIDTH, SCREEN_HEIGHT)):
        """window_manager: run openbox, for frames, placement, keep-above and
        keyboard focus as a desktop has them."""
        self.window_manager = window_manager
        self.size = size
        self.helpers = []

    def __enter__(self):
        try:
            server, number = _announced(
                ["Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen",
                 "0", "{}x{}x24".format(*self.size)], "Xvfb")
            self.helpers.append(server)
            self.name = ":" + number
            # A session bus of the display's own: nothing started here
            # autolaunches one, nor finds another test's.
            bus, self.bus = _announced(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 "--print-address={fd}"], "the session bus",
                env={**os.environ, "DISPLAY": self.name})
            self.helpers.append(bus)
            if self.window_manager:
                self.helpers.append(self._start_window_manager())
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        for process in reversed(self.helpers):
            _end_group(process)
        self.helpers = []

    def environment(self):
        return {"DISPLAY": self.name, "DBUS_SESSION_BUS_ADDRESS": self.bus}

    def _start_window_manager(self):
        """openbox, once it has claimed the screen."""
        for _ in range(WINDOW_MANAGER_ATTEMPTS):
            with tempfile.TemporaryFile() as log:
                manager = processes.own_helper(subprocess.Popen(
                    ["openbox", "--sm-disable"], stdout=log,
                    stderr=subprocess.STDOUT, start_new_session=True,
                    env={**os.environ, **self.environment()}))
                end = time.monotonic() + WINDOW_MANAGER_SECONDS
                while manager.poll() is None and time.monotonic() < end:
                    if "window id" in self.run(
                            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                            check=False):
                        return manager
                    time.sleep(0.1)
                log.seek(0)
                print(f"openbox took no screen in {WINDOW_MANAGER_SECONDS} s"
                      f" (exit status {manager.poll()}); its output:\n"
                      f"{log.read().decode(errors='replace')}",
                      file=sys.stderr)
                if manager.poll() is None:
                    print(processes.stacks(manager.pid), file=sys.stderr)
                _end_group(manager)
        raise Failure("the window manager did not start")

    def run(self, *arguments, check=True):
        return subprocess.run(arguments, check=check, capture_output=True,
                              text=True, env={**os.environ,
                                              **self.environment()}).stdout

    def windows_named(self, title, only_visible=True):
        """The windows titled title. xdotool's search walks every window of
        the display and dies of BadWindow, printing nothing, when one goes
        away under it (another program closing): that search is made
        again."""
        search = ["xdotool", "search", "--name", "^" + title + "$"]
        if only_visible:
            search.insert(2, "--onlyvisible")
        for _ in range(SEARCH_ATTEMPTS):
            done = subprocess.run(search, capture_output=True, text=True,
                                  env={**os.environ, **self.environment()})
            if "BadWindow" not in done.stderr:
                break
            time.sleep(SEARCH_PAUSE_SECONDS)
        return [int(line) for line in done.stdout.split()]

    def wait_for_window(self, title):
        return wait_until(f"a window titled {title!r}",
                          lambda: self.windows_named(title))[0]

    def geometry(self, window):
        """(x, y, width, height) of the window's client area on screen."""
        info = self.run("xwininfo", "-id", str(window))
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]),
                int(fields["Absolute upper-left Y"]), int(fields["Width"]),
                int(fields["Height"]))

    def frame(self, window):
        """(left, right, top, bottom) of the frame the window manager puts
        round the window; none without one."""
        extents = self.property(window, "_NET_FRAME_EXTENTS")
        if "=" not in extents:
            return (0, 0, 0, 0)
        return tuple(int(part) for part in extents.split("=")[1].split(","))

    def topmost(self):
        """The window the window manager has stacked above all others."""
        listed = self.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        windows = listed.partition("#")[2].replace(",", " ").split()
        return int(windows[-1], 16) if windows else None

    def states(self, window):
        return self.property(window, "_NET_WM_STATE")

    def wait_for_size(self, window, width, height):
        wait_until(f"the window to become {width} x {height}",
                   lambda: self.geometry(window)[2:] == (width, height))
        time.sleep(0.3)  # let the last frame be painted

    def click(self, window, x, y):
        self.run("xdotool", "mousemove", "--window", str(window), str(x),
                 str(y), "click", "1")

    def scroll_down(self, window, x, y):
        """One notch of the mouse wheel with the pointer at x, y."""
        self.run("xdotool", "mousemove", "--window", str(window), str(x),
                 str(y), "click", "5")

    def type_keys(self, *keys):
        """Keys to the window that has the keyboard focus."""
        self.run("xdotool", "key", "--delay", "100", *keys)

    def icon(self, window):
        """The window's icon images (_NET_WM_ICON): {(width, height): ARGB
        values row by row}."""
        listed = self.run("xprop", "-id", str(window), "-f", "_NET_WM_ICON",
                          "32c", " $0+", "_NET_WM_ICON")
        values = [int(value) for value in
                  listed.partition(" ")[2].replace(",", " ").split()]
        images = {}
        while len(values) >= 2:
            width, height = values[:2]
            images[(width, height)] = values[2:2 + width * height]
            values = values[2 + width * height:]
        return images

    def press_key(self, window, key):
        """Types a key into the window (the pointer on it gives it focus);
        GTK ignores keys sent to a window directly."""
        self.run("xdotool", "mousemove", "--window", str(window), "5", "5",
                 "key", key)

    def wait_for_picture(self, window, path, ready, origin=(0, 0)):
        """Screenshots until ready(picture) holds, for a window whose
        controls are still being created; returns the last picture."""
        pictures = []

        def shot():
            pictures.append(self.screenshot(window, path, origin))
            return ready(pictures[-1])

        wait_until("the window's controls to be drawn", shot)
        return pictures[-1]

    def watch_opening(self, title, width, height, complete):
        """Reads the window's client area straight from the X server, as fast
        as it answers, from before the window is mapped until complete(frame)
        holds; returns the window and every distinct frame seen in order, so
        that a window shown half drawn for a few milliseconds is caught."""
        window = wait_until(
            f"a window titled {title!r}",
            lambda: self.windows_named(title, only_visible=False))[0]
        frames = []
        with _XConnection(self.name) as x:
            end = time.monotonic() + DEADLINE_SECONDS
            while not frames or not complete(frames[-1]):
                if time.monotonic() > end:
                    processes.report_running()
                    raise Failure(f"timed out waiting for {title!r} to be "
                                  "drawn whole")
                frame = x.client_area(window, width, height)
                if frame is None:  # not mapped yet
                    time.sleep(0.001)
                elif not frames or frame.rgb != frames[-1].rgb:
                    frames.append(frame)
        return window, frames

    def property(self, window, name):
        return self.run("xprop", "-id", str(window), name)

    def screenshot(self, window, path, origin=(0, 0)):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.run("import", "-window", str(window), path)
        return Picture(path, origin)

    def request_close(self, window):
        """What a window manager's close box sends: WM_DELETE_WINDOW."""
        xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                     ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                    ctypes.c_int, ctypes.c_long,
                                    ctypes.c_void_p]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 12)]  # XEvent's full size

        display = xlib.XOpenDisplay(self.name.encode())
        if not display:
            raise Failure("cannot open " + self.name)
        message = ClientMessage()
        message.type = 33  # ClientMessage
        message.window = window
        message.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        xlib.XSendEvent(display, window, 0, 0, ctypes.byref(message))
        xlib.XFlush(display)
        xlib.XCloseDisplay(display)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p,
                                    ctypes.c_void_p)


class _XConnection:
    """A connection of the test's own for reading a window's pixels; X
    errors (a window not yet viewable) are ignored, not fatal."""
    ALL_PLANES = 0xFFFFFFFF
    Z_PIXMAP = 2

    def __init__(self, display_name):
        self.xlib = xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xlib.XSetErrorHandler.restype = ctypes.c_void_p
        xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                   ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        xlib.XFree.argtypes = [ctypes.c_void_p]
        self.ignore_errors = _X_ERROR_HANDLER(lambda display, error: 0)
        self.name = display_name

    def __enter__(self):
        self.previous_handler = self.xlib.XSetErrorHandler(
            ctypes.cast(self.ignore_errors, ctypes.c_void_p))
        self.display = self.xlib.XOpenDisplay(self.name.encode())
        if not self.display:
            raise Failure("cannot open " + self.name)
        return self

    def __exit__(self, *_):
        self.xlib.XCloseDisplay(self.display)
        self.xlib.XSetErrorHandler(self.previous_handler)

    def client_area(self, window, width, height):
        """The window's pixels as a Picture-like frame; None while the
        window is not viewable."""
        image = self.xlib.XGetImage(self.display, window, 0, 0, width,
                                    height, self.ALL_PLANES, self.Z_PIXMAP)
        if not image:
            return None
        fields = image.contents
        try:
            expect("32-bit pixels, blue first",
                   fields.bits_per_pixel == 32 and fields.byte_order == 0)
            raw = ctypes.string_at(fields.data,
                                   fields.bytes_per_line * height)
        finally:
            self.xlib.XFree(fields.data)
            self.xlib.XFree(image)
        rgb = bytearray(3 * width * height)
        for y in range(height):
            row = raw[y * fields.bytes_per_line:][:4 * width]
            line = rgb[3 * width * y:3 * width * (y + 1)]
            line[0::3], line[1::3], line[2::3] = row[2::4], row[1::4], row[0::4]
            rgb[3 * width * y:3 * width * (y + 1)] = line
        return Image(width, height, bytes(rgb))


class Image:
    """An RGB picture held in memory; pixels are counted from origin, where
    a window's client area starts in a picture of the whole window."""

    def __init__(self, width, height, rgb, origin=(0, 0)):
        self.width, self.height, self.rgb = width, height, rgb
        self.origin = origin

    def pixel(self, x, y):
        at = 3 * ((self.origin[1] + y) * self.width + self.origin[0] + x)
        return tuple(self.rgb[at:at + 3])


class Picture(Image):
    """An RGB picture read through ImageMagick."""

    def __init__(self, path, origin=(0, 0)):
        self.path = path
        size = subprocess.run(["identify", "-format", "%w %h", path],
                              check=True, capture_output=True,
                              text=True).stdout.split()
        super().__init__(int(size[0]), int(size[1]),
                         subprocess.run(["convert", path, "-depth", "8",
                                         "rgb:-"], check=True,
                                        capture_output=True).stdout, origin)


def has_colour(picture, x0, y0, width, height, colour):
    """Whether colour shows anywhere in the rectangle x0, y0, width x
    height of the picture's client area."""
    return any(picture.pixel(x, y) == colour
               for y in range(y0, y0 + height) for x in range(x0, x0 + width))
