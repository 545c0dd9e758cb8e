# What the tests of the vorlane module run beside it: the programs as built, given by CTest.
import csv
import os
import subprocess
from pathlib import Path

import pytest


def program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.fail(f"{variable} is not set: run these tests through ctest")
    return path


@pytest.fixture(scope="session")
def sweep_program():
    return program("VORLANE_SWEEP_PROGRAM")


@pytest.fixture(scope="session")
def run_sweep(sweep_program):
    """vorlane-sweep run with `words`; answers the finished process."""

    def run(words, cwd=None):
        return subprocess.run([sweep_program, *words], capture_output=True, text=True, cwd=cwd)

    return run


def read_csv(path):
    with open(path, newline="") as file:
        return list(csv.DictReader(file))


def history_counts(path, states, start=0):
    """The counts of every entry of one start in a history CSV, as tuples."""
    rows = [row for row in read_csv(path) if row["start"] == str(start)]
    return [tuple(int(row[state]) for state in states) for row in rows]


STATES = {"quendra": ("rest", "excited", "refractory"), "tolvika": ("death", "alive")}


def counts_while_stepping(simulation, steps):
    """The counts of the start and of each of `steps` steps."""
    counts = [simulation.counts]
    for _ in range(steps):
        simulation.step()
        counts.append(simulation.counts)
    return counts
