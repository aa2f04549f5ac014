"""Runs quorvel-headless as another test suite would: in a folder that holds
its data files, with an event script and a state file there, and an
environment that carries none of the caller's QUORVEL_ variables."""

import json
import os
import subprocess


def run_headless(program, folder, events=None, environment=None,
                 arguments=(), state=True, prefix=(), timeout=60,
                 dropped=()):
    """Returns (the completed process, the state records, the state file's
    path). events: the script's text, or None for no script. dropped:
    further variables (lower case) to leave out of the environment."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("QUORVEL_") and k.lower() not in dropped}
    if events is not None:
        env["QUORVEL_EVENTS"] = os.path.join(folder, "events.txt")
        with open(env["QUORVEL_EVENTS"], "w") as f:
            f.write(events)
    state_path = os.path.join(folder, "state.jsonl")
    if state:
        env["QUORVEL_STATE"] = state_path
    env.update(environment or {})
    done = subprocess.run([*prefix, program, *arguments], cwd=folder,
                          env=env, capture_output=True, timeout=timeout)
    records = []
    if os.path.exists(state_path):
        with open(state_path, encoding="ascii") as f:
            records = [json.loads(line) for line in f]
    return done, records, state_path
