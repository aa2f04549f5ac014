"""The windows' fixed layout as the scenarios click and measure it, in
96-DPI client pixels, read from the program's own layout tables in ui/ so
that a control moved there moves here too; and what the scenarios install.

Controls are named by their fixed numbers (ACTION_BUTTON is 6, as
kActionButton is in ui/window_numbers.h)."""

import os
import re

_UI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                   "ui")


def _read(name):
    with open(os.path.join(_UI, name)) as file:
        return file.read()


def _constant_name(camel):
    """kActionButton -> ACTION_BUTTON"""
    return re.sub(r"(?<!^)(?=[A-Z])", "_", camel[1:]).upper()


def _constants(name):
    return {found[0]: int(found[1]) for found in re.findall(
        r"constexpr int (k\w+) = (\d+);", _read(name))}


_NUMBERS = _constants("window_numbers.h")
globals().update({_constant_name(name): number
                  for name, number in _NUMBERS.items()})

# Each control's rectangle (x, y, width, height) by number, as its row of a
# layout table creates it.
CONTROLS = {
    _NUMBERS[name]: tuple(int(value) for value in rest)
    for source in ("main_window.cpp", "about_window.cpp", "check_display.cpp")
    for name, *rest in re.findall(
        r"\{(k\w+),\s*ControlKind::\w+,\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)",
        _read(source))}

_main, _about = _constants("main_window.cpp"), _constants("about_window.cpp")
MAIN_WIDTH, MAIN_HEIGHT = _main["kMainWindowWidth"], _main["kMainWindowHeight"]
ABOUT_WIDTH = _about["kAboutWindowWidth"]
ABOUT_HEIGHT = _about["kAboutWindowHeight"]
ABOUT_TITLE = "INFORMATION"

# The result view's inner height, with and without a change log, and where
# its buttons then sit: {height: buttons' y}.
_RESULTS = {int(height): int(buttons) for height, _, buttons in re.findall(
    r"ResultGeometry k\w+ = \{(\d+), (\d+), (\d+)\};",
    _read("check_display.cpp"))}
RESULT_HEIGHT_WITH_CHANGE_LOG = max(_RESULTS)
RESULT_HEIGHT = min(_RESULTS)

# The version localversion.txt names as installed.
INSTALLED = b"100"


def centre(control, result_height=None):
    """A control's middle; for a button the result view moved, its middle
    in the result view of that height."""
    x, y, width, height = CONTROLS[control]
    if result_height is not None and control in (
            _NUMBERS["kActionButton"], _NUMBERS["kCloseButton"]):
        y = _RESULTS[result_height]
    return (x + width // 2, y + height // 2)
