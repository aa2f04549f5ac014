"""The result view of the real GTK program in every language of language/.

Usage: test_gtk_languages.py PROGRAM SOURCE_DIR SCREENSHOT_DIR MAIN_TITLE
(MAIN_TITLE: the main window's title as the build made it)

For each language file the program checks against a local publisher that
offers a newer version with a change log; the window must reach its result
view, which is kept as SCREENSHOT_DIR/result-LANGUAGE.png for a reader of
that language to look over.
"""

import os
import sys

import test_gtk_program
from desktop import Publisher, VirtualDisplay
from test_gtk_program import (CLOSE_BUTTON, Checker, Context, button_at,
                              check_to_result_view)


def languages(source):
    return sorted(name[:-len(".txt")]
                  for name in os.listdir(os.path.join(source, "language"))
                  if name.endswith(".txt"))


def main():
    program, source, screenshots, test_gtk_program.MAIN_TITLE = sys.argv[1:5]
    with VirtualDisplay() as display, Publisher() as publisher:
        context = Context(program, source, screenshots, publisher, {})
        context.publish_release(b"101", [b"Version 1.01", b"- Faster checks",
                                         b"- Clearer texts"])
        for language in languages(source):
            checker = Checker(display, context, ["", language])
            try:
                window, _ = check_to_result_view(display, context, 486,
                                                 "result-" + language)
                display.click(window, *button_at(CLOSE_BUTTON, 456))
                checker.expect_exit_zero()
            except Exception as failure:
                failure.add_note("in " + language)
                raise
            finally:
                checker.close()
            print(f"{language}: result-{language}.png")
    print(f"passed; screenshots in {screenshots}")


if __name__ == "__main__":
    main()
