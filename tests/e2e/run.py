"""Runs end-to-end scenarios of the real program through one driver, each as
a unittest case, and prints one line per case: "PASS name" or "FAIL name:
why" (the traceback and any report of a hung program follow a failure).

A scenario the toolkit cannot run is skipped with its reason: "SKIP name:
why".

Usage:
  run.py gtk PROGRAM SOURCE_DIR SCREENSHOT_DIR MAIN_TITLE [CASE ...]
  run.py wine PROGRAM SOURCE_DIR SCREENSHOT_DIR MAIN_TITLE TRUST_TEST_CA
             CLIENT_SIZE [CASE ...]
Without CASE every scenario of the list comes up. Each case's screenshots go
to SCREENSHOT_DIR/CASE/.
"""

import os
import shutil
import signal
import sys
import tempfile
import traceback
import unittest

import processes
import scenarios
from desktop import Failure


def _on_alarm(*_):
    """A case past the driver's deadline for it is reported (its programs'
    output and stacks) and failed, before a timeout of ctest's would kill
    the runner with nothing said."""
    processes.report_running()
    raise Failure("the case did not end within its deadline")


def _on_terminate(*_):
    raise SystemExit("terminated")  # so that every cleanup still runs


class Scenario(unittest.TestCase):
    """One scenario run through the driver, in a temporary folder of its
    own; nothing it started may outlive it."""

    def __init__(self, driver, scenario):
        super().__init__()
        self.driver, self.scenario = driver, scenario
        self.name = scenario.name

    def id(self):
        return self.name

    def __str__(self):
        return self.name

    def runTest(self):
        why_not = self.scenario.not_on.get(self.driver.toolkit)
        if why_not:
            self.skipTest(why_not)
        folder = tempfile.mkdtemp(prefix=f"quorvel-{self.name}-")
        previous = tempfile.tempdir, os.environ.get("TMPDIR")
        tempfile.tempdir = os.environ["TMPDIR"] = folder
        signal.alarm(self.driver.deadline(self.scenario))
        try:
            self.driver.run(self.scenario)
        finally:
            signal.alarm(0)
            left = processes.end_leftovers()
            tempfile.tempdir = previous[0]
            if previous[1] is None:
                del os.environ["TMPDIR"]
            else:
                os.environ["TMPDIR"] = previous[1]
            shutil.rmtree(folder, ignore_errors=True)
        if left:
            raise Failure("left running after the case: " + left)


class LineResult(unittest.TestResult):
    """One line per case as it ends."""

    def addSuccess(self, test):
        super().addSuccess(test)
        print(f"PASS {test}", flush=True)

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        print(f"SKIP {test}: {reason}", flush=True)

    def _failed(self, test, error):
        kind, value, trace = error
        first = (str(value).splitlines() or [kind.__name__])[0]
        print(f"FAIL {test}: {first}", flush=True)
        print("".join(traceback.format_exception(kind, value, trace)),
              flush=True)

    def addFailure(self, test, error):
        super().addFailure(test, error)
        self._failed(test, error)

    def addError(self, test, error):
        super().addError(test, error)
        self._failed(test, error)


def main():
    kind = sys.argv[1]
    if kind == "gtk":
        import gtk_desk as driver_module
        settings, names = sys.argv[2:6], sys.argv[6:]
    elif kind == "wine":
        import wine_desk as driver_module
        settings, names = sys.argv[2:8], sys.argv[8:]
    else:
        sys.exit(__doc__)
    signal.signal(signal.SIGALRM, _on_alarm)
    signal.signal(signal.SIGTERM, _on_terminate)
    unknown = sorted(set(names) - set(scenarios.BY_NAME))
    if unknown:
        sys.exit(f"no such scenario: {', '.join(unknown)}")
    with driver_module.Driver(*settings) as driver:
        suite = unittest.TestSuite(
            Scenario(driver, scenario) for scenario in scenarios.SCENARIOS
            if not names or scenario.name in names)
        result = LineResult()
        suite.run(result)
        driver.summarise()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
