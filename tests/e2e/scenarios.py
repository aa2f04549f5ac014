"""The end-to-end scenarios: the one list of them, with the drivers that run
each (as a program, scenarios.py DRIVER prints that driver's, for CMake),
and those that read the same on every system written once, against a
driver's small interface (a Desk):

  desk.main_title                      the main window's title
  desk.publish_release(latest, log)    the publisher's version file (and
                                       change log, a list of lines, or None)
  desk.start(arguments, local_version=True)
                                       the program in a folder of its own, as
                                       a context that ends it on leaving;
                                       gives a Run: running(),
                                       expect_exit_zero()
  desk.windows_named(title)            the shown windows of that title
  desk.wait_for_window(title)          the first, once there is one
  desk.open_main_window()              the main window once its controls
                                       can be clicked
  desk.click(window, point)            a click at a point of the client
                                       area, in layout pixels
  desk.shot(window, name)              a screenshot, kept for the reader
  desk.press_return(window)            Return to the window, which has the
                                       keyboard focus
"""

import sys
import time

from desktop import expect
from layout import ACTION_BUTTON, CLOSE_BUTTON, INSTALLED

GTK, WINE = "gtk", "wine"
BOTH = {GTK, WINE}

# Every scenario, in the order a run takes them, with its drivers.
SCENARIOS = {
    "main_window": BOTH,
    "check_with_change_log": BOTH,
    "check_without_change_log": BOTH,
    "check_over_https": BOTH,
    "about_window": BOTH,
    "silent_without_update": BOTH,
    "silent_with_update": {WINE},
    "startup_message_box": BOTH,
    "download_starts_a_program_only_when_signed": BOTH,
    "clicks_during_a_check": BOTH,
    "unsigned_address_naming_a_file_starts_nothing": {WINE},
    "planted_http_folder_is_not_opened": {WINE},
    "about_website_goes_to_the_browser": {WINE},
    "crisp_at_scale_two": {GTK},
    "scaled_to_the_display_dpi": {WINE},
    "about_window_holds_the_input": {GTK},
    "wheel_over_main_window_while_about_is_open": {WINE},
    "keys_after_about_closes": {WINE},
    "clicks_queued_during_a_check": {WINE},
    "accessibility": {GTK},
    "result_in_every_language": {GTK},
}


def cases(driver, implemented):
    """The driver's scenarios in the list's order; fails on one the list
    gives it that it lacks, or one it has that the list does not give it."""
    names = [name for name, drivers in SCENARIOS.items() if driver in drivers]
    missing = sorted(set(names) - set(implemented))
    extra = sorted(set(implemented) - set(names))
    if missing or extra:
        raise RuntimeError(f"the {driver} driver lacks {missing} and has "
                           f"{extra} beyond the scenario list")
    return names


def silent_without_update(desk):
    """Silent mode with the installed version up to date shows nothing."""
    desk.publish_release(INSTALLED, None)
    with desk.start(["1"]) as run:
        seen = False
        while run.running():
            seen = seen or bool(desk.windows_named(desk.main_title))
            time.sleep(0.05)
        expect("no window in silent mode without an update", not seen)
        run.expect_exit_zero()


def startup_message_box(desk):
    """Without localversion.txt a message box titled with language line 0
    says line 1; Return presses its OK, which ends the program."""
    with desk.start(["", "English"], local_version=False) as run:
        box = desk.wait_for_window("Error")
        desk.shot(box, "startup-message-box")
        desk.press_return(box)
        run.expect_exit_zero()


def clicks_during_a_check(desk):
    """A click on the Close button while the check runs, when the button is
    disabled, is handled once the check has ended and enabled it: the
    program ends."""
    desk.publish_release(INSTALLED, None)  # no update
    with desk.start(["", "English"]) as run:
        window = desk.open_main_window()
        desk.click(window, ACTION_BUTTON)
        time.sleep(0.5)
        desk.click(window, CLOSE_BUTTON)
        run.expect_exit_zero()


SHARED = {scenario.__name__: scenario for scenario in
          (silent_without_update, startup_message_box,
           clicks_during_a_check)}


if __name__ == "__main__":
    print(";".join(name for name, drivers in SCENARIOS.items()
                   if sys.argv[1] in drivers))
