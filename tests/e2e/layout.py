"""The windows' fixed layout as the scenarios of every driver click and
measure it, in 96-DPI client pixels; and what the scenarios install."""

ABOUT_TITLE = "INFORMATION"
MAIN_WIDTH, MAIN_HEIGHT = 300, 261
ABOUT_WIDTH, ABOUT_HEIGHT = 280, 246
# The main window's inner height in the result view, with and without a
# change log.
RESULT_HEIGHT_WITH_CHANGE_LOG = 486
RESULT_HEIGHT = 279

# Client points inside controls of the layout tables.
ACTION_BUTTON = (75, 243)
CLOSE_BUTTON = (225, 243)
BANNER = (100, 25)
ABOUT_CLOSE_BUTTON = (230, 230)
WEBSITE_BUTTON = (50, 230)  # in the About window

# The version localversion.txt names as installed.
INSTALLED = b"100"


def button_at(button, height):
    """A button's point in the result view of the given inner height, where
    the buttons sit 18 pixels above its bottom edge."""
    return (button[0], height - 18)
