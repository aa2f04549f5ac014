"""The GTK driver: the scenarios run against the real GTK program under a
virtual display.

Each case starts the program in a folder of its own against a local
publisher, on a display and session bus of the case's own, drives it with
clicks at the positions of the layout tables, and checks the windows by
their geometry and by pixels of screenshots, which are kept in
SCREENSHOT_DIR/CASE/.
"""

import contextlib
import os
import shutil
import subprocess
import tempfile
import time

import processes
import scenarios
from desktop import (SCREEN_HEIGHT, SCREEN_WIDTH, Picture, VirtualDisplay,
                     expect, expect_equal, has_colour, wait_until)
from layout import (ABOUT_CLOSE_BUTTON, ABOUT_TITLE, ACTION_BUTTON, BANNER,
                    CLOSE_BUTTON, INSTALLED, button_at)
from publisher import Publisher, SigningKey
from tls_fixtures import make_authority, make_leaf, server_context

MAIN_TITLE = None  # the build's, from the command line

def expect_centred(display, window, width, height):
    """The window's client size, and the whole window, frame included,
    centred on the screen."""
    left, right, top, bottom = display.frame(window)
    outer_width, outer_height = width + left + right, height + top + bottom
    expect_equal("window", display.geometry(window),
                 ((SCREEN_WIDTH - outer_width) // 2 + left,
                  (SCREEN_HEIGHT - outer_height) // 2 + top, width, height))


def expect_top(display, window, width, height):
    """The result view: client size, the whole window's top edge at
    (screen height - client height) / 2, the left edge kept centred."""
    left, right, top, _ = display.frame(window)
    expect_equal("result window", display.geometry(window),
                 ((SCREEN_WIDTH - width - left - right) // 2 + left,
                  (SCREEN_HEIGHT - height) // 2 + top, width, height))


class Checker:
    """The program, run in a folder of its own that also holds its
    temporary, settings and cache folders, in a process group of its own."""

    def __init__(self, display, context, arguments, local_version=True,
                 environment=None):
        self.context = context
        self.folder = tempfile.mkdtemp(prefix="quorvel-e2e-")
        shutil.copytree(os.path.join(context.source, "language"),
                        os.path.join(self.folder, "language"))
        if local_version:
            with open(os.path.join(self.folder, "localversion.txt"),
                      "wb") as file:
                file.write(b"Quorvel Demo\n" + INSTALLED + b"\n" +
                           context.publisher.url("version.txt").encode() +
                           b"\n" + context.key_line)
        self.opened = os.path.join(self.folder, "opened.txt")
        browser = os.path.join(self.folder, "browser.sh")
        with open(browser, "w") as file:
            file.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.opened}"\n')
        os.chmod(browser, 0o755)
        suppressions = os.path.join(context.source, "platform", "gtk",
                                    "lsan-suppressions.txt")
        own = {}
        for name in ("TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                     "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            own[name] = os.path.join(self.folder, name.lower())
            os.mkdir(own[name], 0o700)
        environment = {
            **os.environ, **display.environment(), **own,
            "ASAN_OPTIONS": "detect_leaks=1:fast_unwind_on_malloc=0",
            "LSAN_OPTIONS": f"suppressions={suppressions}:"
                            "print_suppressions=0",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
            "BROWSER": browser,  # what xdg-open starts for a web address
            **context.trust,
            **(environment or {}),
        }
        if not context.accessible:
            environment["NO_AT_BRIDGE"] = "1"
        self.program = processes.Program(
            [context.program, *arguments],
            os.path.join(self.folder, "output.txt"), cwd=self.folder,
            env=environment)
        self.process = self.program.process

    def running(self):
        return self.program.running()

    def expect_exit_zero(self):
        wait_until("the program to end", lambda: not self.running())
        expect(f"exit code 0, got {self.process.returncode}:\n"
               f"{self.program.output()}", self.process.returncode == 0)

    def opened_texts(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened) as file:
            return file.read().splitlines()

    def close(self):
        try:
            self.program.end()
        finally:
            shutil.rmtree(self.folder)


class Context:
    def __init__(self, program, source, screenshots, publisher, trust,
                 accessible=False):
        self.program = program
        self.source = source
        self.screenshots = screenshots  # the case's own folder
        self.publisher = publisher
        self.trust = trust  # the environment that trusts the test CA
        self.accessible = accessible  # whether GTK's bridge is to run
        self.key_line = b""  # localversion.txt's key line, with its LF

    def shot(self, display, window, name, ready=lambda picture: True):
        return display.wait_for_picture(
            window, os.path.join(self.screenshots, name + ".png"), ready)

    def banner(self):
        return Picture(os.path.join(self.source, "resources", "banner.png"))

    def publish_release(self, latest, change_log):
        log_url = (self.publisher.url("changes.txt").encode()
                   if change_log else b"NONE")
        self.publisher.publish("version.txt", [
            latest, self.publisher.url("release-1.01.html").encode(), log_url
        ])
        if change_log:
            self.publisher.publish("changes.txt", change_log)


def expect_banner(banner, picture):
    """The banner at full size in the top left, under the "?" button."""
    differing = [(x, y) for y in range(banner.height)
                 for x in range(banner.width)
                 if picture.pixel(x, y) != banner.pixel(x, y)]
    expect("the banner is shown unscaled at 0, 0 (first differences: "
           f"{differing[:5]})",
           all(x >= 285 and y < 15 for x, y in differing))
    expect("the \"?\" button lies on the banner's top right corner",
           any(x >= 285 and y < 15 for x, y in differing))


def banner_drawn(banner):
    return lambda picture: picture.pixel(*BANNER) == banner.pixel(*BANNER)


def help_button_drawn(banner):
    """Whether a screenshot shows the banner and, on it, the main window's
    last control."""
    return lambda picture: (
        banner_drawn(banner)(picture) and
        picture.pixel(292, 7) != banner.pixel(292, 7))


def watch_opening(display, context, title, size, painted, whole, name):
    """The window once drawn whole(); fails if any earlier frame the program
    painted (painted()) lacked a control, as when the controls created last
    are drawn only after the window was first shown. The first such frame is
    kept beside the screenshots as NAME-half-drawn.png."""
    window, frames = display.watch_opening(title, *size, whole)
    half_drawn = [frame for frame in frames[:-1] if painted(frame)]
    if half_drawn:
        os.makedirs(context.screenshots, exist_ok=True)
        subprocess.run(["convert", "-size", "{}x{}".format(*size), "-depth",
                        "8", "rgb:-",
                        os.path.join(context.screenshots,
                                     name + "-half-drawn.png")],
                       input=half_drawn[0].rgb, check=True)
    expect(f"{title!r} shows every control from its first frame; "
           f"{len(half_drawn)} frame(s) showed it half drawn",
           not half_drawn)
    return window


def open_main_window(display, context, screenshot="main-window-opening"):
    """The main window once all its controls are there to be clicked, and
    its screenshot."""
    banner = context.banner()
    window = watch_opening(display, context, MAIN_TITLE, (300, 261),
                           banner_drawn(banner), help_button_drawn(banner),
                           "main-window")
    return window, context.shot(display, window, screenshot,
                                help_button_drawn(banner))


def test_main_window(display, context):
    """Opens at 300 x 261, centred, with the title row as laid out; its close
    box ends the program."""
    context.publish_release(b"101", None)
    checker = Checker(display, context, [])
    try:
        window, picture = open_main_window(display, context, "main-window")
        expect_centred(display, window, 300, 261)
        expect("kept above other windows",
               "_NET_WM_STATE_ABOVE" in display.states(window))
        expect_banner(context.banner(), picture)
        expect_icon(display, window, context.source)
        expect_equal("ProductTitle fill", picture.pixel(4, 60), (0, 0, 0))
        expect("ProductTitle text in (100, 160, 255)",
               has_colour(picture, 2, 53, 266, 21, (100, 160, 255)))
        expect("VersionLabel text in (200, 200, 200)",
               has_colour(picture, 268, 53, 28, 18, (200, 200, 200)))
        display.request_close(window)
        checker.expect_exit_zero()
    finally:
        checker.close()


def expect_icon(display, window, source):
    """The window carries every image of the Windows icon, pixel for pixel
    (the colour of a fully transparent pixel aside)."""
    icon = os.path.join(source, "resources", "icon.ico")
    images = display.icon(window)
    expect_equal("icon sizes", sorted(images), [(16, 16), (32, 32), (48, 48)])
    for index, size in enumerate([16, 32, 48]):
        rgba = subprocess.run(["convert", f"{icon}[{index}]", "-depth", "8",
                               "rgba:-"], check=True,
                              capture_output=True).stdout
        expected = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 |
                    rgba[i + 2] for i in range(0, len(rgba), 4)]
        shown = images[(size, size)]
        differing = [i for i, (a, b) in enumerate(zip(shown, expected))
                     if a != b and (a >> 24 or b >> 24)]
        expect(f"the {size} x {size} icon is the art of icon.ico "
               f"(first differing pixels: {differing[:5]})", not differing)


def check_to_result_view(display, context, height, name):
    """Clicks the check button and checks the result view common to both
    kinds of release; returns the window and its screenshot."""
    window, _ = open_main_window(display, context)
    display.click(window, *ACTION_BUTTON)
    display.wait_for_size(window, 300, height)
    expect_top(display, window, 300, height)
    picture = context.shot(display, window, name)
    expect_version_labels(picture)
    return window, picture


def expect_version_labels(picture):
    expect_equal("InstalledVersionLabel fill", picture.pixel(142, 228),
                 (200, 150, 130))
    expect_equal("LatestVersionLabel fill", picture.pixel(282, 228),
                 (150, 200, 130))
    red, green, blue = picture.pixel(280, 113)
    expect("the progress bar is full", blue > red + 60)


# The check cases, one row each: the release published (a change log or
# None), the language, the result view's inner height, its screenshot's
# name, and whether Download is clicked.
CHECK_ROWS = {
    "with_change_log": ([b"Version 1.01", b"- Faster checks"], "German", 486,
                        "result-with-change-log", True),
    "without_change_log": (None, "English", 279, "result-without-change-log",
                           False),
    "over_https": ([b"Version 1.01", b"- Fetched over TLS"], "English", 486,
                   "result-over-https", False),
}


def check_row(display, context, row):
    """The check grows the window to its result view: 300 x 486 with the
    change log, 300 x 279 (buttons at y 249) without; the download button
    hands the address to the desktop's handler."""
    change_log, language, height, shot, download = CHECK_ROWS[row]
    context.publish_release(b"101", change_log)
    checker = Checker(display, context, ["", language])
    try:
        window, picture = check_to_result_view(display, context, height, shot)
        if change_log is None:
            expect("no change log is shown",
                   not has_colour(picture, 0, 238, 300, 41, (102, 102, 102)))
        else:
            expect_equal("ChangeLogText fill", picture.pixel(270, 420),
                         (102, 102, 102))
        if download:
            display.click(window, *button_at(ACTION_BUTTON, height))
            wait_until("the download address to be opened",
                       lambda: checker.opened_texts() ==
                       [context.publisher.url("release-1.01.html")])
            expect("the window stays open", checker.running())
        display.click(window, *button_at(CLOSE_BUTTON, height))
        checker.expect_exit_zero()
    finally:
        checker.close()


def test_check_with_change_log(display, context):
    check_row(display, context, "with_change_log")


def test_check_without_change_log(display, context):
    check_row(display, context, "without_change_log")


def test_check_over_https(display, context):
    """Version file and change log from https://localhost, verified against
    the test CA alone (SSL_CERT_FILE)."""
    check_row(display, context, "over_https")


def test_download_starts_a_program_only_when_signed(display, context):
    """Unsigned, a program path as download address ends the check as not
    valid and starts nothing; signed, the download button starts it."""
    folder = tempfile.mkdtemp(prefix="quorvel-e2e-program-")
    marker = os.path.join(folder, "ran")
    program = os.path.join(folder, "setup.sh")
    with open(program, "w") as file:
        file.write(f'#!/bin/sh\ntouch "{marker}"\n')
    os.chmod(program, 0o755)
    signing = SigningKey()
    try:
        for signed in (False, True):
            lines = [b"101", program.encode(), b"NONE"]
            if signed:
                lines.append(signing.signature_line(*lines))
            context.publisher.publish("version.txt", lines)
            context.key_line = signing.key_line + b"\n" if signed else b""
            checker = Checker(display, context, ["", "English"])
            try:
                window, _ = open_main_window(display, context)
                display.click(window, *ACTION_BUTTON)
                if signed:
                    display.wait_for_size(window, 300, 279)
                    display.click(window, *button_at(ACTION_BUTTON, 279))
                    wait_until("the signed program to run",
                               lambda: os.path.exists(marker))
                    display.click(window, *button_at(CLOSE_BUTTON, 279))
                else:
                    time.sleep(3)  # the check's pauses, then its failure
                    display.click(window, *CLOSE_BUTTON)
                checker.expect_exit_zero()
                expect("nothing opened in the browser",
                       checker.opened_texts() == [])
                expect("the program ran exactly when signed",
                       os.path.exists(marker) == signed)
            finally:
                checker.close()
    finally:
        signing.close()
        shutil.rmtree(folder)


def about_background_drawn(picture):
    """Whether the About window's face colour is painted above its title,
    where the main window under it shows the banner."""
    return min(picture.pixel(2, 2)) > 200


def about_close_button_drawn(picture):
    """Whether a screenshot shows the window painted and the caption of its
    last control. The face colour above the title counts too: where the
    About window has been mapped but not yet painted, the screen still shows
    the main window under it, whose buttons lie at the same place."""
    return about_background_drawn(picture) and min(
        picture.pixel(150, 230)) > 200 and any(
        max(picture.pixel(x, y)) < 100
        for y in range(218, 242) for x in range(190, 270))


def test_about_window(display, context):
    """A banner click opens the About window, a utility window without a
    taskbar entry; it ignores close requests and its CLOSE button closes
    it."""
    context.publish_release(b"101", None)
    checker = Checker(display, context, [])
    try:
        main, _ = open_main_window(display, context)
        display.click(main, *BANNER)
        about = watch_opening(display, context, ABOUT_TITLE, (280, 246),
                              about_background_drawn,
                              about_close_button_drawn, "about-window")
        # A screenshot of a window shows what covers it: the main window
        # gives up its place above the others as the About window takes it.
        wait_until("the About window above the main window",
                   lambda: display.topmost() == about)
        picture = context.shot(display, about, "about-window",
                               about_close_button_drawn)
        expect_centred(display, about, 280, 246)
        expect("a utility window", "_NET_WM_WINDOW_TYPE_UTILITY" in
               display.property(about, "_NET_WM_WINDOW_TYPE"))
        expect("no taskbar entry, above the other windows",
               "_NET_WM_STATE_SKIP_TASKBAR" in display.states(about) and
               "_NET_WM_STATE_ABOVE" in display.states(about))
        expect("the main window no longer above the others",
               "_NET_WM_STATE_ABOVE" not in display.states(main))
        expect_equal("AboutTitle fill", picture.pixel(4, 20), (0, 0, 0))
        expect("AboutTitle text in (100, 160, 255)",
               has_colour(picture, 2, 7, 276, 26, (100, 160, 255)))
        expect_equal("AboutHeading fill", picture.pixel(12, 50), (51, 51, 51))
        expect_equal("CreditsText fill", picture.pixel(46, 201),
                     (153, 153, 153))

        display.request_close(about)
        time.sleep(1)
        expect("a close request leaves the About window open",
               display.windows_named(ABOUT_TITLE))

        display.click(about, *ABOUT_CLOSE_BUTTON)
        wait_until("the About window to close",
                   lambda: not display.windows_named(ABOUT_TITLE))
        expect("the main window above the others again",
               "_NET_WM_STATE_ABOVE" in display.states(main))
        display.click(main, *CLOSE_BUTTON)
        checker.expect_exit_zero()
    finally:
        checker.close()


def test_crisp_at_scale_two(display, context):
    """With GDK_SCALE=2 the layout keeps its 300 x 261 pixels, now twice as
    many on the device; text is drawn at the device's resolution, not
    doubled, and the banner, scaled smoothly, still shows the banner."""
    context.publish_release(b"101", None)
    checker = Checker(display, context, [], environment={"GDK_SCALE": "2"})
    try:
        banner = context.banner()

        def banner_halved(picture, x, y):
            return tuple(sum(picture.pixel(2 * x + dx, 2 * y + dy)[channel]
                             for dx in (0, 1) for dy in (0, 1)) // 4
                         for channel in range(3))

        def drawn(picture):
            return picture.width == 600 and all(
                abs(a - b) <= 24 for a, b in zip(
                    banner_halved(picture, *BANNER), banner.pixel(*BANNER)))

        window = display.wait_for_window(MAIN_TITLE)
        picture = context.shot(display, window, "main-window-scale-2", drawn)
        expect_equal("client area in device pixels",
                     display.geometry(window)[2:], (600, 522))
        off = [(x, y) for y in range(0, 50, 3) for x in range(0, 285, 3)
               if max(abs(a - b) for a, b in zip(banner_halved(picture, x, y),
                                                  banner.pixel(x, y))) > 40]
        expect(f"the banner fills 0, 0, 300 x 50 (first differences: "
               f"{off[:5]})", not off)
        # ProductTitle's text, 2, 53 to 266, 74 in layout pixels: drawn
        # for the device, some 2 x 2 block of device pixels is not one
        # colour; doubled from a drawing at scale 1, every block would be.
        mixed = [(x, y) for y in range(106, 148, 2) for x in range(4, 532, 2)
                 if len({picture.pixel(x + dx, y + dy)
                         for dx in (0, 1) for dy in (0, 1)}) > 1]
        expect("the product title is drawn at the device's resolution",
               len(mixed) > 0)
        display.request_close(window)
        checker.expect_exit_zero()
    finally:
        checker.close()


def english_lines(source):
    """The shipped English language file's lines, by number ("" past its
    end)."""
    path = os.path.join(source, "language", "English.txt")
    with open(path, "rb") as file:
        lines = file.read().decode("utf-8").splitlines()
    return lambda line: lines[line] if line < len(lines) else ""


def expect_rows(what, actual, expected):
    for index, (got, wanted) in enumerate(zip(actual, expected)):
        expect_equal(f"{what}, row {index}", got, wanted)
    expect_equal(f"{what}: number of rows", len(actual), len(expected))


ABOUT_ROWS = [
    ("label", "Quorvel:"),
    ("panel", ""),
    ("label", "About:"),
    ("label", "Developing, Programing:"),
    ("label", "Quorvel is an easy solution to check for new versions of "
              "software. You can use it for your software for free to keep "
              "your users up to date."),
    ("label", "The Quorvel developers\nEmail:developers@quorvel.example\n"
              "Website:www.quorvel.example"),
    ("push button", "WEBSITE"),
    ("push button", "CLOSE"),
]


def test_accessibility(display, context):
    """Every control that shows text is on the accessibility bus with that
    text and its role, before and after a check and in the About window;
    Tab and Shift+Tab go by creation order, the focused button shows a
    ring, and Enter presses it."""
    import accessible_tree  # pyatspi, for this case only

    english = english_lines(context.source)
    change_log = [b"Version 1.01", b"- Faster checks"]
    context.publish_release(b"101", change_log)
    checker = Checker(display, context, ["", "English"])
    try:
        window = display.wait_for_window(MAIN_TITLE)
        unfocused = context.shot(display, window, "main-window-unfocused",
                                 help_button_drawn(context.banner()))
        expect_rows("main window", accessible_tree.rows(MAIN_TITLE), [
            ("image", "About Quorvel"),
            ("label", "Quorvel Demo"),
            ("label", "v.1.00"),
            ("push button", english(45)),
            ("push button", english(47)),
            ("panel", ""),
            ("panel", english(33)),
            ("panel", english(5)),
            ("text", english(31) + "\n" + english(32)),
            ("progress bar", 0.0),
            ("push button", "?"),
        ])

        expect_equal("focus on opening", accessible_tree.focused(MAIN_TITLE),
                     ("push button", english(45)))
        order = [("push button", english(47)),
                 ("text", english(31) + "\n" + english(32)),
                 ("push button", "?"), ("push button", english(45))]
        for key, expected in [("Tab", order[0]), ("Tab", order[1]),
                              ("Tab", order[2]), ("Tab", order[3]),
                              ("shift+Tab", order[2]),
                              ("shift+Tab", order[1]),
                              ("shift+Tab", order[0])]:
            display.type_keys(key)
            wait_until(f"{key} to move the focus to {expected}",
                       lambda: accessible_tree.focused(MAIN_TITLE) ==
                       expected)
        focused = context.shot(display, window, "close-button-focused")
        ring = [(x, y) for y in range(231, 256) for x in range(170, 280)
                if focused.pixel(x, y) != unfocused.pixel(x, y)]
        expect("the focused Close button shows a focus ring", ring)

        display.type_keys("shift+Tab", "Return")
        display.wait_for_size(window, 300, 486)
        context.shot(display, window, "result-by-keyboard")
        expect_rows("result view", accessible_tree.rows(MAIN_TITLE), [
            ("image", "About Quorvel"),
            ("label", "Quorvel Demo"),
            ("label", "v.1.00"),
            ("push button", english(46)),
            ("push button", english(47)),
            ("panel", ""),
            ("panel", english(33) + " " + english(34)),
            ("panel", english(5)),
            ("text", "\n".join(english(n) for n in range(27, 31))),
            ("progress bar", 1.0),  # GTK gives the bar's value as a fraction
            ("push button", "?"),
            ("label", english(42) + "1.00"),
            ("label", english(43) + "1.01"),
            ("panel", english(44)),
            ("text", "\n".join(line.decode() for line in change_log)),
        ])

        display.click(window, *BANNER)
        display.wait_for_window(ABOUT_TITLE)
        expect_rows("About window", accessible_tree.rows(ABOUT_TITLE),
                    ABOUT_ROWS)
        display.request_close(window)
    finally:
        checker.close()


def test_about_window_holds_the_input(display, context):
    """While the About window is open the mouse wheel over the main window's
    change log scrolls nothing; once it has closed the wheel scrolls, and
    the main window has the keyboard back: Tab moves the focus and Space
    presses the focused button."""
    context.publish_release(b"101", [b"Line %d" % n for n in range(60)])
    checker = Checker(display, context, ["", "English"])
    try:
        window, _ = open_main_window(display, context)
        display.click(window, *ACTION_BUTTON)
        display.wait_for_size(window, 300, 486)
        display.click(window, *BANNER)
        about = display.wait_for_window(ABOUT_TITLE)
        context.shot(display, about, "about-over-result",
                     about_close_button_drawn)
        # A point of the change log that the About window leaves uncovered.
        about_end = display.geometry(about)[1] + 246 + display.frame(about)[3]
        point = (150, max(300, about_end - display.geometry(window)[1] + 10))
        expect("part of the change log is not under the About window",
               point[1] < 430)

        def change_log(name):
            picture = context.shot(display, window, name)
            return [picture.pixel(x, y) for y in range(point[1], 438)
                    for x in range(17, 283)]

        before = change_log("change-log-before-wheel")
        display.scroll_down(window, *point)
        time.sleep(1)
        expect("the wheel over the disabled main window scrolls nothing",
               change_log("change-log-wheel-under-about") == before)

        display.click(about, *ABOUT_CLOSE_BUTTON)
        wait_until("the About window to close",
                   lambda: not display.windows_named(ABOUT_TITLE))
        display.scroll_down(window, *point)
        wait_until("the wheel to scroll the change log once enabled",
                   lambda: change_log("change-log-wheel-after-about") !=
                   before)

        # The check took the focus from the button it disabled: Tab gives
        # it to the first control, the download button.
        display.type_keys("Tab", "space")
        wait_until("Space to press the download button",
                   lambda: checker.opened_texts() ==
                   [context.publisher.url("release-1.01.html")])
        display.click(window, *button_at(CLOSE_BUTTON, 486))
        checker.expect_exit_zero()
    finally:
        checker.close()


def test_result_in_every_language(display, context):
    """For each language file the program checks against a publisher that
    offers a newer version with a change log; the window must reach its
    result view, kept as result-LANGUAGE.png for a reader of that language
    to look over."""
    context.publish_release(b"101", [b"Version 1.01", b"- Faster checks",
                                     b"- Clearer texts"])
    folder = os.path.join(context.source, "language")
    for language in sorted(name[:-len(".txt")] for name in os.listdir(folder)
                           if name.endswith(".txt")):
        checker = Checker(display, context, ["", language])
        try:
            window, _ = check_to_result_view(display, context, 486,
                                             "result-" + language)
            display.click(window, *button_at(CLOSE_BUTTON, 486))
            checker.expect_exit_zero()
        except Exception as failure:
            failure.add_note("in " + language)
            raise
        finally:
            checker.close()


CASES = {name[len("test_"):]: case for name, case in globals().items()
         if name.startswith("test_")}
# Placement, frames and keep-above need a window manager; the other cases run
# on a bare X server, where the client area is the whole window.
UNDER_WINDOW_MANAGER = {"main_window", "about_window",
                        "check_with_change_log", "accessibility",
                        "about_window_holds_the_input"}
# Cases on a screen that takes the window at twice its size.
SCREEN_SIZE = {"crisp_at_scale_two": (2 * SCREEN_WIDTH, 2 * SCREEN_HEIGHT)}
# Cases whose publisher serves HTTPS, with a test CA made for the run.
OVER_HTTPS = {"check_over_https"}
# The one case with GTK's accessibility bridge on; the others run without,
# so that nothing looks for an accessibility bus.
ACCESSIBLE = {"accessibility"}


class GtkDesk:
    """The shared scenarios' view of a GTK case."""

    def __init__(self, display, context):
        self.display, self.context = display, context
        self.main_title = MAIN_TITLE
        self.publish_release = context.publish_release
        self.windows_named = display.windows_named
        self.wait_for_window = display.wait_for_window

    @contextlib.contextmanager
    def start(self, arguments, local_version=True):
        checker = Checker(self.display, self.context, arguments,
                          local_version=local_version)
        try:
            yield checker
        finally:
            checker.close()

    def open_main_window(self):
        return open_main_window(self.display, self.context)[0]

    def click(self, window, point):
        self.display.click(window, *point)

    def shot(self, window, name):
        self.context.shot(self.display, window, name,
                          lambda picture: picture.width > 1)

    def press_return(self, window):
        self.display.press_key(window, "Return")


class Driver:
    """Runs each case on a display, a session bus and a publisher of its
    own."""

    def __init__(self, program, source, screenshots, main_title):
        global MAIN_TITLE
        MAIN_TITLE = main_title
        self.program = os.path.abspath(program)
        self.source = os.path.abspath(source)
        self.screenshots = screenshots

    def __enter__(self):
        processes.adopt_orphans()
        return self

    def __exit__(self, *_):
        pass

    def cases(self):
        return scenarios.cases(scenarios.GTK,
                               [*CASES, *scenarios.SHARED])

    def deadline(self, case):
        """Seconds the case may take: the program opens and checks once per
        language in one of them."""
        return 540 if case == "result_in_every_language" else 150

    def summarise(self):
        print("screenshots in", self.screenshots)

    def run(self, case):
        with contextlib.ExitStack() as stack:
            tls, trust = None, {}
            if case in OVER_HTTPS:
                folder = tempfile.mkdtemp(prefix="tls-")
                authority = make_authority(folder, "e2e")
                leaf = make_leaf(folder, "localhost", authority,
                                 ["DNS:localhost"])
                tls = server_context(leaf)
                trust = {"SSL_CERT_FILE": authority[0],
                         "SSL_CERT_DIR": folder}
            display = stack.enter_context(
                VirtualDisplay(case in UNDER_WINDOW_MANAGER,
                               SCREEN_SIZE.get(case, (SCREEN_WIDTH,
                                                      SCREEN_HEIGHT))))
            if case in ACCESSIBLE:
                # pyatspi finds the accessibility bus through the display
                # and the session bus of this process's environment.
                stack.enter_context(_environment(display.environment()))
            publisher = stack.enter_context(Publisher(tls=tls))
            screenshots = os.path.join(self.screenshots, case)
            shutil.rmtree(screenshots, ignore_errors=True)
            context = Context(self.program, self.source, screenshots,
                              publisher, trust, case in ACCESSIBLE)
            if case in scenarios.SHARED:
                scenarios.SHARED[case](GtkDesk(display, context))
            else:
                CASES[case](display, context)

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
