"""Scenarios of the check: the result view it grows the window to, the
silent mode, the start-up message box, and every language's result."""

import os
import time

from desktop import SCREEN_HEIGHT, expect, expect_equal, has_colour, wait_until
from layout import (ACTION_BUTTON, CLOSE_BUTTON, INSTALLED, MAIN_WIDTH,
                    RESULT_HEIGHT, RESULT_HEIGHT_WITH_CHANGE_LOG, centre)

CHANGE_LOG_FILL = (102, 102, 102)


def check_to_result_view(desk, main, height, name):
    """Clicks the check button and checks the result view common to every
    kind of release; returns the grown window's frame and its screenshot."""
    desk.click(main, ACTION_BUTTON)
    result = desk.wait_for_height(main, height)
    expect_equal("result view's client width", result.width, MAIN_WIDTH)
    result.expect_result_place()
    picture = desk.shot(result, name)
    expect_equal("InstalledVersionLabel fill", picture.pixel(142, 228),
                 (200, 150, 130))
    expect_equal("LatestVersionLabel fill", picture.pixel(282, 228),
                 (150, 200, 130))
    red, _, blue = picture.pixel(280, 113)
    expect("the progress bar is full", blue > red + 60)
    return result, picture


# The check cases, one row each: the release's change log (None: none), the
# language, and whether Download is clicked.
CHECK_ROWS = {
    "with_change_log": ([b"Version 1.01", b"- Faster checks"], "German",
                        True),
    "without_change_log": (None, "English", False),
    "over_https": ([b"Version 1.01", b"- Fetched over TLS"], "English",
                   False),
}


def check_row(desk, row):
    """The check grows the window to its result view: 300 x 486 with the
    change log, 300 x 279 without; the download button hands the address to
    the desktop's browser and the window stays."""
    change_log, language, download = CHECK_ROWS[row]
    height = RESULT_HEIGHT_WITH_CHANGE_LOG if change_log else RESULT_HEIGHT
    desk.publish_release(b"101", change_log)
    with desk.start(["", language]) as run:
        main = desk.open_main_window()
        result, picture = check_to_result_view(desk, main, height,
                                               "result-" + row)
        if change_log is None:
            expect("no change log is shown",
                   not has_colour(picture, 0, 238, 300, 41, CHANGE_LOG_FILL))
        else:
            expect_equal("ChangeLogText fill", picture.pixel(270, 420),
                         CHANGE_LOG_FILL)
        if download:
            desk.click(result, centre(ACTION_BUTTON, height))
            wait_until("the download address to be opened",
                       lambda: run.opened() ==
                       [desk.publisher.url("release-1.01.html")])
            expect("the window stays open", run.running())
        desk.click(result, centre(CLOSE_BUTTON, height))
        run.expect_exit_zero()


def check_with_change_log(desk):
    check_row(desk, "with_change_log")


def check_without_change_log(desk):
    check_row(desk, "without_change_log")


def check_over_https(desk):
    """Version file and change log from https://localhost, verified against
    the test CA alone."""
    check_row(desk, "over_https")


def silent_without_update(desk):
    """Silent mode with the installed version up to date shows nothing."""
    desk.publish_release(INSTALLED)
    with desk.start(["1"]) as run:
        seen = False
        while run.running():
            seen = seen or bool(desk.windows_named(desk.main_title))
            time.sleep(0.05)
        expect("no window in silent mode without an update", not seen)
        run.expect_exit_zero()


def silent_with_update(desk):
    """Silent mode with an update opens the window in its result view at
    once."""
    desk.publish_release(b"101")
    with desk.start(["1"]) as run:
        window = desk.wait_for_window(desk.main_title)
        wait_until("the result view at once",
                   lambda: desk.outer_top(window) ==
                   (SCREEN_HEIGHT - RESULT_HEIGHT) // 2)
        result = desk.open_window(desk.main_title, (MAIN_WIDTH,
                                                    RESULT_HEIGHT))
        result.expect_result_place()
        desk.click(result, centre(CLOSE_BUTTON, RESULT_HEIGHT))
        run.expect_exit_zero()


def startup_message_box(desk):
    """Without localversion.txt a message box titled with language line 0
    says line 1; Return presses its OK, which ends the program."""
    with desk.start(["", "English"], local_version=False) as run:
        box = desk.wait_for_window("Error")
        frame = desk.frame(box)
        desk.shot(frame, "startup-message-box")
        desk.press_key(frame, "Return")
        run.expect_exit_zero()


def result_in_every_language(desk):
    """For each language file the program checks against a publisher that
    offers a newer version with a change log; the window must reach its
    result view, kept as result-LANGUAGE.png for a reader of that language
    to look over."""
    desk.publish_release(b"101", [b"Version 1.01", b"- Faster checks",
                                  b"- Clearer texts"])
    folder = os.path.join(desk.source, "language")
    for language in sorted(name[:-len(".txt")] for name in os.listdir(folder)
                           if name.endswith(".txt")):
        try:
            with desk.start(["", language]) as run:
                main = desk.open_main_window()
                result, _ = check_to_result_view(
                    desk, main, RESULT_HEIGHT_WITH_CHANGE_LOG,
                    "result-" + language)
                desk.click(result, centre(CLOSE_BUTTON,
                                          RESULT_HEIGHT_WITH_CHANGE_LOG))
                run.expect_exit_zero()
        except Exception as failure:
            failure.add_note("in " + language)
            raise
