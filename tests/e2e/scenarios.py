"""The end-to-end scenarios: the one list of them, in the order a run takes
them, each written once against a desk (desk.py) and run by every toolkit's
driver but those it names with the reason it cannot run there.

As a program, scenarios.py TOOLKIT prints the names of the scenarios that
toolkit runs, for CMake."""

import dataclasses
import sys

import check_scenarios
import download_scenarios
import input_scenarios
import start_scenarios
import window_scenarios

GTK, WINE = "gtk", "wine"
TOOLKITS = (GTK, WINE)


@dataclasses.dataclass
class Scenario:
    function: object
    # {toolkit: why the scenario cannot run there}
    not_on: dict = dataclasses.field(default_factory=dict)
    # What a GTK case sets up: a window manager (frames, placement,
    # keep-above, keyboard focus as a desktop has them), a screen that
    # takes the window at this scale, GTK's accessibility bridge. Wine draws
    # its own frames, and its one session serves every case.
    window_manager: bool = False
    gtk_screen_scale: int = 1
    accessible: bool = False
    https: bool = False  # the publisher serves HTTPS, from a test CA
    # Seconds a case may take before it is reported and failed.
    gtk_deadline: int = 150
    wine_deadline: int = 150

    @property
    def name(self):
        return self.function.__name__


WINDOWS_SHELL = ("resolving a download address to a file is the Windows "
                 "shell's; GTK hands it to the desktop's handler")

SCENARIOS = [
    Scenario(window_scenarios.main_window, window_manager=True),
    Scenario(check_scenarios.check_with_change_log, window_manager=True),
    Scenario(check_scenarios.check_without_change_log),
    Scenario(check_scenarios.check_over_https, https=True),
    Scenario(window_scenarios.about_window, window_manager=True),
    Scenario(check_scenarios.silent_without_update),
    Scenario(check_scenarios.silent_with_update),
    Scenario(check_scenarios.startup_message_box),
    Scenario(start_scenarios.download_starts_a_program_only_when_signed),
    Scenario(input_scenarios.clicks_during_a_check),
    Scenario(download_scenarios.verified_download_starts_the_installer),
    Scenario(download_scenarios.tampered_download_starts_nothing),
    Scenario(download_scenarios.close_during_download),
    Scenario(start_scenarios.unsigned_address_naming_a_file_starts_nothing,
             not_on={GTK: WINDOWS_SHELL}),
    Scenario(start_scenarios.planted_http_folder_is_not_opened,
             not_on={GTK: "a folder named \"http:\" is a Windows path; "
                          "GTK never reads an address as a file"}),
    Scenario(start_scenarios.about_website_goes_to_the_browser),
    Scenario(window_scenarios.crisp_at_scale_two, gtk_screen_scale=2,
             not_on={WINE: "GDK_SCALE is GTK's; Windows' own scale is "
                           "scaled_to_the_display_dpi"}),
    Scenario(window_scenarios.scaled_to_the_display_dpi,
             not_on={GTK: "the display's DPI setting is Windows'; GTK's "
                          "scale is crisp_at_scale_two"}),
    Scenario(input_scenarios.about_window_holds_the_input,
             window_manager=True,
             not_on={WINE: "its keys start from GTK's focus after a check, "
                           "on no control; Wine's stays on the first "
                           "(keys_after_about_closes), and "
                           "wheel_over_main_window_while_about_is_open "
                           "covers the wheel"}),
    Scenario(input_scenarios.wheel_over_main_window_while_about_is_open),
    Scenario(input_scenarios.keys_after_about_closes, window_manager=True),
    Scenario(input_scenarios.clicks_queued_during_a_check,
             not_on={GTK: "it starts Notepad, a Windows program"}),
    Scenario(input_scenarios.accessibility, window_manager=True,
             accessible=True,
             not_on={WINE: "Wine has no bridge to the accessibility bus"}),
    Scenario(check_scenarios.result_in_every_language, gtk_deadline=540,
             not_on={WINE: "win32_language_fit measures every language's "
                           "texts under Wine, without a start per "
                           "language"}),
]
BY_NAME = {scenario.name: scenario for scenario in SCENARIOS}


def names(toolkit):
    return [scenario.name for scenario in SCENARIOS
            if toolkit not in scenario.not_on]


if __name__ == "__main__":
    print(";".join(names(sys.argv[1])))
