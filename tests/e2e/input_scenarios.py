"""Scenarios of the mouse and the keyboard: clicks while a check holds the
program, input while the About window is open, the focus, and what the
accessibility bus shows of the controls."""

import os
import time

from desk import SOURCE_TREE
from desktop import expect, expect_equal, wait_until
from layout import (ABOUT_CLOSE_BUTTON, ABOUT_TITLE, ACTION_BUTTON, BANNER,
                    CLOSE_BUTTON, CONTROLS, CHANGE_LOG_TEXT, INSTALLED,
                    RESULT_HEIGHT_WITH_CHANGE_LOG, centre)
from check_scenarios import check_to_result_view

# Inside both buttons' places while a check runs (y 231 to 256) and in the
# result view without a change log (y 249 to 274).
QUEUED_CLICK_Y = 252
# Inside the result view's change log, below the middle of the screen,
# where the About window does not cover it.
CHANGE_LOG_POINT = (150, 425)


def clicks_during_a_check(desk):
    """A click on the Close button while the check runs, when the button is
    disabled, is handled once the check has ended and enabled it: the
    program ends."""
    desk.publish_release(INSTALLED)  # no update
    with desk.start(["", "English"]) as run:
        main = desk.open_main_window()
        desk.click(main, ACTION_BUTTON)
        time.sleep(0.5)
        desk.click(main, CLOSE_BUTTON)
        run.expect_exit_zero()


def clicks_queued_during_a_check(desk):
    """Clicks made while a check holds the program are handled once it has
    returned, on the controls as the check left them: where the download
    button now is, the download starts; on the close button, the program
    ends."""
    with desk.signed():
        desk.publish_release(b"101", download=b"C:\\windows\\notepad.exe")
        with desk.start(["", "English"]) as run:
            main = desk.open_main_window()
            with desk.started_notepad():
                desk.click(main, ACTION_BUTTON)
                desk.click(main, (centre(ACTION_BUTTON)[0], QUEUED_CLICK_Y))
            expect("the main window stays",
                   desk.windows_named(desk.main_title) == [main.window])
            desk.request_close(main)
            run.expect_exit_zero()

        with desk.start(["", "English"]) as run:
            main = desk.open_main_window()
            desk.click(main, ACTION_BUTTON)
            desk.click(main, (centre(CLOSE_BUTTON)[0], QUEUED_CLICK_Y))
            run.expect_exit_zero()


def change_log_pixels(picture, top=None, inset=0):
    """The change log's pixels from top (its own top by default) down,
    inset pixels in from its left and right edges."""
    x0, y0, width, height = CONTROLS[CHANGE_LOG_TEXT]
    top = y0 if top is None else top
    return [picture.pixel(x, y) for y in range(top, y0 + height)
            for x in range(x0 + inset, x0 + width - inset)]


def about_window_holds_the_input(desk):
    """While the About window is open the mouse wheel over the main window's
    change log scrolls nothing; once it has closed the wheel scrolls, and
    the main window has the keyboard back: Tab moves the focus and Space
    presses the focused button."""
    desk.publish_release(b"101", [b"Line %d" % n for n in range(60)])
    with desk.start(["", "English"]) as run:
        main = desk.open_main_window()
        result, _ = check_to_result_view(
            desk, main, RESULT_HEIGHT_WITH_CHANGE_LOG, "result")
        about = desk.open_about_window(result)
        desk.shot(about, "about-over-result")
        # A point of the change log that the About window leaves uncovered.
        about_end = about.outer()[1] + about.outer()[3]
        point = (150, max(300, about_end - result.y + 10))
        expect("part of the change log is not under the About window",
               point[1] < 430)

        def change_log(name):
            # Inside the box's border, which may show the focus.
            return change_log_pixels(desk.shot(result, name), point[1], 2)

        before = change_log("change-log-before-wheel")
        desk.scroll_down(result, point)
        time.sleep(1)
        expect("the wheel over the disabled main window scrolls nothing",
               change_log("change-log-wheel-under-about") == before)

        desk.click(about, ABOUT_CLOSE_BUTTON)
        wait_until("the About window to close",
                   lambda: not desk.windows_named(ABOUT_TITLE))
        desk.scroll_down(result, point)
        wait_until("the wheel to scroll the change log once enabled",
                   lambda: change_log("change-log-wheel-after-about") !=
                   before)

        # The check took the focus from the button it disabled: Tab gives
        # it to the first control, the download button.
        desk.type_keys("Tab", "space")
        wait_until("Space to press the download button",
                   lambda: run.opened() ==
                   [desk.publisher.url("release-1.01.html")])
        desk.click(result, centre(CLOSE_BUTTON,
                                  RESULT_HEIGHT_WITH_CHANGE_LOG))
        run.expect_exit_zero()


def wheel_over_main_window_while_about_is_open(desk):
    """The main window takes no input while the About window is open, not
    even the wheel over its change log; afterwards the change log has the
    focus again and the wheel scrolls it."""
    desk.publish_release(b"101", [b"Change %d" % line for line in range(60)])
    with desk.start(["", "English"]) as run:
        main = desk.open_main_window()
        result, _ = check_to_result_view(
            desk, main, RESULT_HEIGHT_WITH_CHANGE_LOG, "result")
        desk.click(result, CHANGE_LOG_POINT)  # the focus
        before = change_log_pixels(desk.shot(result, "wheel-before"))
        about = desk.open_about_window(result)
        x, y = result.x + CHANGE_LOG_POINT[0], result.y + CHANGE_LOG_POINT[1]
        left, top, width, height = about.outer()
        expect("the wheel's point outside the About window",
               not (left <= x < left + width and top <= y < top + height))
        desk.scroll_down(result, CHANGE_LOG_POINT, 5)
        time.sleep(0.5)
        desk.click(about, ABOUT_CLOSE_BUTTON)
        wait_until("the About window to close",
                   lambda: not desk.windows_named(ABOUT_TITLE))
        after = change_log_pixels(desk.shot(result, "wheel-after-about"))
        expect("the change log did not scroll while the About window was "
               "open", after == before)
        desk.scroll_down(result, CHANGE_LOG_POINT, 5)
        wait_until("the change log to scroll once the About window is "
                   "closed", lambda: change_log_pixels(
                       desk.shot(result, "wheel-after")) != before)
        desk.click(result, centre(CLOSE_BUTTON,
                                  RESULT_HEIGHT_WITH_CHANGE_LOG))
        run.expect_exit_zero()


def keys_after_about_closes(desk):
    """When the About window closes, the main window has the keyboard at
    once, at its first control: Tab moves to the close button and Space
    presses it."""
    desk.publish_release(b"101")
    with desk.start(["", "English"]) as run:
        main = desk.open_main_window()
        about = desk.open_about_window(main)
        desk.click(about, ABOUT_CLOSE_BUTTON)
        wait_until("the About window to close",
                   lambda: not desk.windows_named(ABOUT_TITLE))
        desk.type_keys("Tab", "space")
        run.expect_exit_zero()


def english_lines():
    """The shipped English language file's lines, by number ("" past its
    end)."""
    path = os.path.join(SOURCE_TREE, "language", "English.txt")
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


def accessibility(desk):
    """Every control that shows text is on the accessibility bus with that
    text and its role, before and after a check and in the About window;
    Tab and Shift+Tab go by creation order, the focused button shows a
    ring, and Enter presses it."""
    import accessible_tree  # pyatspi, for this scenario only

    english = english_lines()
    title = desk.main_title
    change_log = [b"Version 1.01", b"- Faster checks"]
    desk.publish_release(b"101", change_log)
    with desk.start(["", "English"]):
        main = desk.open_window(title)
        unfocused = desk.shot(main, "main-window-unfocused")
        expect_rows("main window", accessible_tree.rows(title), [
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

        expect_equal("focus on opening", accessible_tree.focused(title),
                     ("push button", english(45)))
        order = [("push button", english(47)),
                 ("text", english(31) + "\n" + english(32)),
                 ("push button", "?"), ("push button", english(45))]
        for key, expected in [("Tab", order[0]), ("Tab", order[1]),
                              ("Tab", order[2]), ("Tab", order[3]),
                              ("shift+Tab", order[2]),
                              ("shift+Tab", order[1]),
                              ("shift+Tab", order[0])]:
            desk.type_keys(key)
            wait_until(f"{key} to move the focus to {expected}",
                       lambda: accessible_tree.focused(title) == expected)
        focused = desk.shot(main, "close-button-focused")
        ring = [(x, y) for y in range(231, 256) for x in range(170, 280)
                if focused.pixel(x, y) != unfocused.pixel(x, y)]
        expect("the focused Close button shows a focus ring", ring)

        desk.type_keys("shift+Tab", "Return")
        result = desk.wait_for_height(main, RESULT_HEIGHT_WITH_CHANGE_LOG)
        desk.shot(result, "result-by-keyboard")
        expect_rows("result view", accessible_tree.rows(title), [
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

        desk.click(result, BANNER)
        desk.wait_for_window(ABOUT_TITLE)
        expect_rows("About window", accessible_tree.rows(ABOUT_TITLE),
                    ABOUT_ROWS)
        desk.request_close(result)
