"""Runs a test program on a virtual display and a session bus of its own,
without GTK's accessibility bridge, with a temporary folder of its own, in a
process group of its own that ends with it; exits with its exit code.

Usage: on_display.py PROGRAM [ARGUMENT ...]

xvfb-run -a, which it replaces, picks a display number by looking for a free
one and can pick the same as another test starting at the same moment.
"""

import os
import shutil
import signal
import sys
import tempfile

import processes
from desktop import VirtualDisplay


def _on_terminate(*_):
    raise SystemExit("terminated")  # so that the display and program end


def main():
    signal.signal(signal.SIGTERM, _on_terminate)
    folder = tempfile.mkdtemp(prefix="quorvel-on-display-")
    program = None
    try:
        with VirtualDisplay() as display:
            program = processes.Program(
                sys.argv[1:], None, env={**os.environ,
                                         **display.environment(),
                                         "NO_AT_BRIDGE": "1",
                                         "TMPDIR": folder})
            return program.process.wait()
    finally:
        if program:
            program.end()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
