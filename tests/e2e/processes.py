"""The programs a case starts: each in a process group of its own, ended
with everything it started, and, when a case gives up waiting on one, a
report of what it was doing (its output and every thread's stack).

The runner adopts orphans (a child subreaper): a process that left its group
and lost its parent becomes the runner's child, so that the check after each
case sees it too."""

import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
# How long the processes of an ended group have to disappear.
END_SECONDS = 10
# gdb attaching to a sanitizer build reads its symbols first.
STACK_SECONDS = 60
# The tail of a program's output that a report shows.
OUTPUT_TAIL_CHARACTERS = 6000

_running = []  # the Program objects not yet ended, newest last
_helpers = set()  # process ids of the runner's displays and buses


def adopt_orphans():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


class Program:
    """A program started in a group of its own, its output (standard output
    and error together) in log_path; with none, in the runner's own."""

    def __init__(self, arguments, log_path, **options):
        self.name = os.path.basename(arguments[0])
        self.log_path = log_path
        self.log = open(log_path, "w+b") if log_path else None
        self.process = subprocess.Popen(
            arguments, stdout=self.log,
            stderr=subprocess.STDOUT if log_path else None,
            start_new_session=True, **options)
        _running.append(self)

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def output(self):
        if not self.log_path:
            return "(in the runner's output above)"
        with open(self.log_path, "rb") as file:
            return file.read().decode(errors="replace")

    def peak_memory_kib(self, name):
        """The peak resident memory (VmHWM) of the group's process whose
        command line starts with a program of that name; None when none
        runs."""
        for pid in _group_members(self.pid):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as file:
                    program = file.read().split(b"\0")[0].replace(b"\\",
                                                                  b"/")
                if os.path.basename(program).lower() != name.encode():
                    continue
                with open(f"/proc/{pid}/status") as file:
                    for line in file:
                        if line.startswith("VmHWM:"):
                            return int(line.split()[1])
            except (OSError, ValueError):
                continue
        return None

    def end(self):
        """Kills the program's whole group and waits until every process of
        it is gone; fails naming any that stays."""
        if self in _running:
            _running.remove(self)
        _kill_group(self.pid)
        self.process.wait()
        if self.log:
            self.log.close()
        end = time.monotonic() + END_SECONDS
        while _group_members(self.pid) and time.monotonic() < end:
            _kill_group(self.pid)
            _reap_adopted()
            time.sleep(0.05)
        left = _group_members(self.pid)
        if left:
            raise AssertionError(f"{self.name}'s processes outlived it: "
                                 f"{_describe(left)}")


def _kill_group(group):
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _stat(pid):
    """(name, state, parent, group) of a process, or None once it is
    gone."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            text = file.read()
    except OSError:
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return name, fields[0], int(fields[1]), int(fields[2])


def _processes():
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            status = _stat(int(entry))
            if status is not None:
                yield int(entry), status


def _group_members(group):
    """The live processes of a group; zombies are ended already."""
    return [pid for pid, (_, state, _, pgid) in _processes()
            if pgid == group and state != "Z"]


def descendants(pid):
    """The live processes pid started, and those they started, at any
    depth, whatever their group."""
    children = {}
    for child, (_, state, parent, _) in _processes():
        if state != "Z":
            children.setdefault(parent, []).append(child)
    found, parents = [], [pid]
    while parents:
        for child in children.get(parents.pop(), []):
            found.append(child)
            parents.append(child)
    return found


def end_all(pids):
    """Kills the processes and waits until none is left (zombies of adopted
    orphans are collected)."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    end = time.monotonic() + END_SECONDS
    while time.monotonic() < end:
        _reap_adopted()
        if not [pid for pid in pids
                if (_stat(pid) or ("", "Z"))[1] != "Z"]:
            return
        time.sleep(0.05)


def _reap_adopted():
    """Collects the exit of adopted orphans (the runner's own children are
    waited for by their Popen objects)."""
    ours = _helpers | {program.pid for program in _running}
    for pid, (_, state, parent, _) in _processes():
        if parent == os.getpid() and state == "Z" and pid not in ours:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass


def own_helper(process):
    """Names a helper the runner keeps between cases (a display, a bus), so
    that the check for leftovers passes it by."""
    _helpers.add(process.pid)
    return process


def end_leftovers():
    """Kills the runner's children that no case owns any longer (adopted
    orphans, or programs a case left running) and returns their
    description; empty when nothing was left."""
    _reap_adopted()
    left = [pid for pid, (_, state, parent, _) in _processes()
            if parent == os.getpid() and state != "Z"
            and pid not in _helpers]
    left += [pid for program in list(_running) for pid in
             _group_members(program.pid) if pid not in left]
    described = _describe(left)
    for program in list(_running):
        try:
            program.end()
        except AssertionError:
            pass
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    time.sleep(0.1)
    _reap_adopted()
    return described


def _describe(pids):
    parts = []
    for pid in pids:
        status = _stat(pid)
        if status is not None:
            parts.append(f"{pid} ({status[0]})")
    return ", ".join(parts)


def report_running(out=sys.stderr):
    """What each program still running is doing: the tail of its output,
    then the stack of every thread of every process in its group."""
    for program in list(_running):
        if not program.running():
            continue
        print(f"--- {program.name} (process {program.pid}) is still running;"
              " its output:", file=out)
        print(program.output()[-OUTPUT_TAIL_CHARACTERS:], file=out)
        for pid in _group_members(program.pid):
            print(f"--- stacks of process {pid} ({_stat(pid)[0]}):",
                  file=out)
            print(stacks(pid), file=out)
    out.flush()


def stacks(pid):
    try:
        done = subprocess.run(["gdb", "-batch", "-p", str(pid), "-ex",
                               "thread apply all bt"], capture_output=True,
                              text=True, timeout=STACK_SECONDS)
    except FileNotFoundError:
        return "(gdb is not installed)"
    except subprocess.TimeoutExpired:
        return f"(gdb gave no stack within {STACK_SECONDS} s)"
    return done.stdout or done.stderr
