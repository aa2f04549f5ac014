"""The program's windows as assistive technology sees them, over AT-SPI:
the accessibility bus of the session bus the test runs in (dbus-run-session),
which GTK's bridge and pyatspi both find there."""

import pyatspi

from desktop import wait_until

PROGRAM_NAME = "quorvel"
# GTK's own parts of a text box: the scrolled window round it and its bars.
TOOLKIT_PARTS = {"scroll pane", "scroll bar"}


def _window(title):
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != PROGRAM_NAME:
            continue
        application.clear_cache()
        for window in application:
            if window is not None and window.name == title:
                return window
    return None


def _shown(node):
    """What the object shows: a text's content, a bar's value, else its
    name."""
    role = node.getRoleName()
    if role == "text":
        text = node.queryText()
        return text.getText(0, text.characterCount)
    if role == "progress bar":
        return node.queryValue().currentValue
    return node.name


def _rows(node, found):
    for child in node:
        role = child.getRoleName()
        # Unnamed panels with children are GTK's containers (the client
        # area, a picture's event box), not controls.
        container = role == "panel" and not child.name and child.childCount
        if role not in TOOLKIT_PARTS and not container:
            found.append((role, _shown(child)))
        _rows(child, found)
    return found


def rows(title):
    """(role, what it shows) of each object in the window titled title, in
    the order of the tree."""
    window = wait_until(f"{title!r} on the accessibility bus",
                        lambda: _window(title))
    return _rows(window, [])


def focused(title):
    """(role, what it shows) of the object in the window that has the
    keyboard focus; None when none has."""
    def find(node):
        for child in node:
            if child.getState().contains(pyatspi.STATE_FOCUSED):
                return child
            inner = find(child)
            if inner is not None:
                return inner
        return None
    window = wait_until(f"{title!r} on the accessibility bus",
                        lambda: _window(title))
    node = find(window)
    return None if node is None else (node.getRoleName(), _shown(node))
