"""Scenarios of how the windows look and where they are: the main window,
the About window, and both at a display's scale."""

import os
import subprocess
import time

from desk import SOURCE_TREE
from desktop import expect, expect_equal, has_colour, wait_until
from layout import (ABOUT_CLOSE_BUTTON, ABOUT_HEIGHT, ABOUT_TITLE,
                    ABOUT_WIDTH, BANNER, CLOSE_BUTTON, MAIN_HEIGHT,
                    MAIN_WIDTH, centre)

ABOVE = "_NET_WM_STATE_ABOVE"
# The images of resources/icon.ico, in order: their width and height.
ICO_SIZES = [16, 32, 48]
# Where the "?" button lies on the banner: x from 285, y below 15.
HELP_BUTTON_CORNER = (285, 15)


def expect_banner(banner, picture):
    """The banner at full size in the top left, under the "?" button."""
    left, bottom = HELP_BUTTON_CORNER
    differing = [(x, y) for y in range(banner.height)
                 for x in range(banner.width)
                 if picture.pixel(x, y) != banner.pixel(x, y)]
    expect("the banner is shown unscaled at 0, 0 (first differences: "
           f"{differing[:5]})",
           all(x >= left and y < bottom for x, y in differing))
    expect("the \"?\" button lies on the banner's top right corner",
           any(x >= left and y < bottom for x, y in differing))


def expect_icon(desk, frame):
    """The window carries the images of the Windows icon the toolkit hands
    a window, pixel for pixel (the colour of a fully transparent pixel
    aside)."""
    icon = os.path.join(SOURCE_TREE, "resources", "icon.ico")
    images = desk.display.icon(frame.window)
    expect_equal("icon sizes", sorted(images),
                 [(size, size) for size in desk.icon_sizes])
    for size in desk.icon_sizes:
        index = ICO_SIZES.index(size)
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


def main_window(desk):
    """Opens at 300 x 261, centred (kept above the others where a window
    manager stacks them), with the banner, the product title and the version
    as laid out; its close box ends the program."""
    desk.publish_release(b"101")
    with desk.start([]) as run:
        frame = desk.open_main_window()
        expect_equal("client size", (frame.width, frame.height),
                     (MAIN_WIDTH, MAIN_HEIGHT))
        frame.expect_centred("main window")
        if desk.window_manager:
            expect("kept above other windows",
                   ABOVE in desk.display.states(frame.window))
        picture = desk.shot(frame, "main-window")
        expect_banner(desk.banner(), picture)
        expect_icon(desk, frame)
        expect_equal("ProductTitle fill", picture.pixel(4, 60), (0, 0, 0))
        expect("ProductTitle text in (100, 160, 255)",
               has_colour(picture, 2, 53, 266, 21, (100, 160, 255)))
        expect("VersionLabel text in (200, 200, 200)",
               has_colour(picture, 268, 53, 28, 18, (200, 200, 200)))
        desk.figure("peak resident memory of the program: "
                    f"{run.peak_memory_kib()} KiB")
        desk.request_close(frame)
        run.expect_exit_zero()


def about_window(desk):
    """A banner click opens the About window, centred, as often as asked;
    it ignores close requests and its CLOSE button closes it. Where a window
    manager stacks the windows it is a utility window without a taskbar
    entry, above the others, the main window below it until it closes."""
    desk.publish_release(b"101")
    with desk.start([]) as run:
        main = desk.open_main_window()
        for opening in (1, 2):
            about = desk.open_about_window(main)
            expect_equal("About client size", (about.width, about.height),
                         (ABOUT_WIDTH, ABOUT_HEIGHT))
            about.expect_centred("About window")
            picture = desk.shot(about, f"about-window-{opening}")
            if desk.window_manager:
                display = desk.display
                expect("a utility window", "_NET_WM_WINDOW_TYPE_UTILITY" in
                       display.property(about.window, "_NET_WM_WINDOW_TYPE"))
                expect("no taskbar entry, above the other windows",
                       "_NET_WM_STATE_SKIP_TASKBAR" in
                       display.states(about.window) and
                       ABOVE in display.states(about.window))
                expect("the main window no longer above the others",
                       ABOVE not in display.states(main.window))
            expect_equal("AboutTitle fill", picture.pixel(4, 20), (0, 0, 0))
            expect("AboutTitle text in (100, 160, 255)",
                   has_colour(picture, 2, 7, 276, 26, (100, 160, 255)))
            expect_equal("AboutHeading fill", picture.pixel(12, 50),
                         (51, 51, 51))
            expect_equal("CreditsText fill", picture.pixel(46, 201),
                         (153, 153, 153))

            desk.request_close(about)
            time.sleep(1)
            expect("a close request leaves the About window open",
                   desk.windows_named(ABOUT_TITLE))
            desk.click(about, ABOUT_CLOSE_BUTTON)
            wait_until("the About window to close",
                       lambda: not desk.windows_named(ABOUT_TITLE))
            if desk.window_manager:
                expect("the main window above the others again",
                       ABOVE in desk.display.states(main.window))
        desk.click(main, CLOSE_BUTTON)
        run.expect_exit_zero()


def crisp_at_scale_two(desk):
    """With GDK_SCALE=2 the layout keeps its 300 x 261 pixels, now twice as
    many on the device; text is drawn at the device's resolution, not
    doubled, and the banner, scaled smoothly, still shows the banner."""
    desk.publish_release(b"101")
    with desk.start([], environment={"GDK_SCALE": "2"}) as run:
        banner = desk.banner()
        probe = (100, 25)

        def banner_halved(picture, x, y):
            return tuple(sum(picture.pixel(2 * x + dx, 2 * y + dy)[channel]
                             for dx in (0, 1) for dy in (0, 1)) // 4
                         for channel in range(3))

        def drawn(picture):
            return picture.width == 2 * MAIN_WIDTH and all(
                abs(a - b) <= 24 for a, b in zip(
                    banner_halved(picture, *probe), banner.pixel(*probe)))

        frame = desk.open_window(desk.main_title)
        picture = desk.shot(frame, "main-window-scale-2", drawn)
        expect_equal("client area in device pixels",
                     (frame.width, frame.height),
                     (2 * MAIN_WIDTH, 2 * MAIN_HEIGHT))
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
        desk.request_close(frame)
        run.expect_exit_zero()


def scaled_to_the_display_dpi(desk):
    """At 125, 150 and 200 % the windows are laid out at the display's own
    resolution: client areas, controls and fonts scaled by DPI / 96, the
    window centred, and clicks land where the scaled controls are."""
    desk.publish_release(b"101")
    for dpi in (120, 144, 192):
        def scaled(values):
            return tuple((value * dpi + 48) // 96 for value in values)
        with desk.display_dpi(dpi), desk.start(["", "English"]) as run:
            desk.wait_for_window(desk.main_title)
            size = desk.client_size(desk.main_title)
            expect_equal(f"client area at {dpi} DPI", size,
                         scaled((MAIN_WIDTH, MAIN_HEIGHT)))
            frame = desk.open_window(desk.main_title, size)
            frame.expect_centred(f"main window at {dpi} DPI")
            picture = desk.shot(frame, f"main-window-{dpi}dpi")
            expect("the product title's black fill, scaled",
                   has_colour(picture, *scaled((2, 53, 40, 20)), (0, 0, 0)))
            desk.click(frame, scaled(centre(BANNER)))
            desk.wait_for_window(ABOUT_TITLE)
            about_size = desk.client_size(ABOUT_TITLE)
            expect_equal(f"About client area at {dpi} DPI", about_size,
                         scaled((ABOUT_WIDTH, ABOUT_HEIGHT)))
            about = desk.open_window(ABOUT_TITLE, about_size)
            desk.shot(about, f"about-window-{dpi}dpi")
            desk.click(about, scaled(centre(ABOUT_CLOSE_BUTTON)))
            wait_until("the About window to close",
                       lambda: not desk.windows_named(ABOUT_TITLE))
            desk.click(frame, scaled(centre(CLOSE_BUTTON)))
            run.expect_exit_zero()
