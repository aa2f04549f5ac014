"""Scenarios of what the program starts or hands to the browser: a program
only from a signed version file, an unsigned address as it stands, and
nothing on the say-so of a planted file."""

import os
import time

from desktop import expect, expect_equal, wait_until
from layout import (ABOUT_TITLE, ACTION_BUTTON, CLOSE_BUTTON, MAIN_HEIGHT,
                    RESULT_HEIGHT, WEBSITE_BUTTON, centre)
from check_scenarios import check_to_result_view

# The check's pauses, then its failure.
FAILED_CHECK_SECONDS = 3


def refused_check(desk):
    """Opens the main window and checks against a version file the check
    refuses; returns the main window, still in its first view."""
    main = desk.open_main_window()
    desk.click(main, ACTION_BUTTON)
    time.sleep(FAILED_CHECK_SECONDS)
    expect("no result view", desk.frame(main.window).height == MAIN_HEIGHT)
    return main


def download_starts_a_program_only_when_signed(desk):
    """Unsigned, a program as download address ends the check as not valid
    and starts nothing; signed, the download button starts it and the window
    stays; nothing goes to the browser either way."""
    with desk.marking_program() as (program, ran):
        desk.publish_release(b"101", download=program)
        with desk.start(["", "English"]) as run:
            main = refused_check(desk)
            desk.click(main, CLOSE_BUTTON)
            run.expect_exit_zero()
            expect("nothing opened in the browser", run.opened() == [])
        expect("the unsigned program never ran", not ran())

        with desk.signed():
            desk.publish_release(b"101", download=program)
            with desk.start(["", "English"]) as run:
                main = desk.open_main_window()
                result, _ = check_to_result_view(desk, main, RESULT_HEIGHT,
                                                 "result-signed")
                desk.click(result, centre(ACTION_BUTTON, RESULT_HEIGHT))
                wait_until("the signed program to run", ran)
                expect("the main window stays",
                       desk.windows_named(desk.main_title) ==
                       [result.window])
                # What the program started may cover the window.
                desk.request_close(result)
                run.expect_exit_zero()
                expect("nothing opened in the browser", run.opened() == [])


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


def unsigned_address_naming_a_file_starts_nothing(desk):
    """Unsigned, a web address whose ".." pieces lead a file-name resolver
    to Notepad ends the check as not valid, and nothing starts."""
    desk.publish_release(
        b"101", download=b"https://x.example/../../../../../../../../../"
                         b"windows/system32/notepad.exe")
    with desk.start(["", "English"]) as run:
        main = refused_check(desk)
        # The check button, disabled now: there is no download button.
        desk.click(main, ACTION_BUTTON)
        time.sleep(2)
        expect("no Notepad window", not desk.windows_named(".*Notepad"))
        expect("no Notepad process", not running_notepads())
        expect("nothing opened", run.opened() == [])
        desk.request_close(main)
        run.expect_exit_zero()


def planted_http_folder_is_not_opened(desk):
    """A folder named "http:" planted in the working folder holds a file
    named like an ordinary unsigned download address: the download button
    hands the address to the browser as it stands, and the planted file
    neither runs nor opens."""
    marker = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users",
                          "Public", "quorvel-planted.txt")
    address = b"http://evil.example/setup.cmd"
    desk.publish_release(b"101", download=address)
    with desk.start(["", "English"]) as run:
        main = desk.open_main_window()
        planted = os.path.join(run.folder, "http:", "evil.example")
        os.makedirs(planted)
        with open(os.path.join(planted, "setup.cmd"), "wb") as file:
            file.write(b"echo ran > "
                       b"C:\\users\\Public\\quorvel-planted.txt\r\n")
        result, _ = check_to_result_view(desk, main, RESULT_HEIGHT,
                                         "result-planted")
        desk.click(result, centre(ACTION_BUTTON, RESULT_HEIGHT))
        wait_until("the address in the browser", run.opened)
        time.sleep(1)
        expect_equal("what the browser got", run.opened(), [address.decode()])
        expect("the planted file never ran", not os.path.exists(marker))
        desk.request_close(result)
        run.expect_exit_zero()


def about_website_goes_to_the_browser(desk):
    """The About window's web site goes to the browser as it stands, by the
    same way as an unsigned download address, and the window closes."""
    desk.publish_release(b"101")
    with desk.start(["", "English"]) as run:
        main = desk.open_main_window()
        about = desk.open_about_window(main)
        desk.click(about, WEBSITE_BUTTON)
        wait_until("the web site in the browser", run.opened)
        expect_equal("what the browser got", run.opened(),
                     ["https://www.quorvel.example/"])
        wait_until("the About window to close",
                   lambda: not desk.windows_named(ABOUT_TITLE))
        desk.click(main, CLOSE_BUTTON)
        run.expect_exit_zero()
