# Simulations started from a seed as the windows and the sweep start theirs, their cells,
# counts and history, and what they refuse.
import subprocess
import threading

import numpy as np
import pytest

import vorlane
from conftest import STATES, counts_while_stepping, history_counts, program

# Module arguments; the sweep's words for the same size and densities, rule, and memory; the
# fresh window's words.
STARTS = [
    (dict(simulator="quendra", rows=9, columns=13, thresholds=(2, 5), densities=(0.5, 0.25, 0.25),
          memory={"tau": 3, "function_type": 1}),
     "--simulator quendra --rows 9 --columns 13 --densities 0.5:0.25:0.25", "--thresholds 2:5",
     "--medium memory --tau 3 --function-type 1",
     "quendra 3d 13 9 10 3 1 2 5 0.5 0.25 0.25"),
    (dict(simulator="quendra", rows=9, columns=13, thresholds=(1, 8), densities=(0.6, 0.3, 0.1)),
     "--simulator quendra --rows 9 --columns 13 --densities 0.6:0.3:0.1", "--thresholds 1:8", "",
     "quendra flat 13 9 10 0 0 1 8 0.6 0.3 0.1"),
    (dict(simulator="tolvika", rows=11, columns=7, densities=(0.6, 0.4)),
     "--simulator tolvika --rows 11 --columns 7 --densities 0.6:0.4", "--rules B3/S23", "",
     "tolvika 3d 7 11 10 0 0 3 23 0.6 0.4"),
    (dict(simulator="tolvika", rows=11, columns=7, birth="36", densities=(0.7, 0.3),
          memory={"tau": 4, "function_type": 2}),
     "--simulator tolvika --rows 11 --columns 7 --densities 0.7:0.3", "--rules B36/S23",
     "--medium memory --tau 4 --function-type 2",
     "tolvika flat 7 11 10 4 2 36 23 0.7 0.3"),
]
NAMES = ["quendra-memory", "quendra", "tolvika", "tolvika-memory"]


def simulation_of(arguments, **more):
    arguments = dict(arguments, **more)
    return vorlane.Simulation(arguments.pop("simulator"), arguments.pop("rows"), arguments.pop("columns"), **arguments)


@pytest.mark.parametrize("arguments,start_words,rule_words,memory_words,window_words", STARTS, ids=NAMES)
def test_seed_one_gives_the_first_start_of_a_fresh_window(arguments, start_words, rule_words, memory_words,
                                                          window_words):
    window = subprocess.run([program("VORLANE_FRESH_WINDOW_PROGRAM"), *window_words.split()],
                            capture_output=True, text=True)
    assert window.returncode == 0, window.stderr
    # The window shows the step and the count of every state after the start and each step.
    shown = [tuple(int(field) for field in line.split(",")) for line in window.stdout.splitlines()]
    simulation = simulation_of(arguments, seed=1)
    made = [(step, *counts) for step, counts in enumerate(counts_while_stepping(simulation, 10))]
    assert len(shown) == 11
    assert made == shown


def plain_file(cells, simulator, path):
    """`cells` written as a plain configuration file, as the windows write one."""
    rows = "".join("".join(str(cell) for cell in row) + "\n" for row in cells)
    path.write_text(f"{'Q7' if simulator == 'quendra' else 'LIFELIKE'}\n{cells.shape[0]} {cells.shape[1]}\n{rows}")
    return path


@pytest.mark.parametrize("arguments,start_words,rule_words,memory_words,window_words", STARTS, ids=NAMES)
@pytest.mark.parametrize("seed", [5, 4000000000])
def test_a_seed_gives_the_sweeps_cells(arguments, start_words, rule_words, memory_words, window_words, seed,
                                       run_sweep, tmp_path):
    states = STATES[arguments["simulator"]]

    def history(words):
        path = tmp_path / "history.csv"
        done = run_sweep([*words, *rule_words.split(), "--steps", "12", "--history", str(path), "--quiet",
                          "-o", str(tmp_path / "rows.csv")])
        assert done.returncode == 0, done.stderr
        return history_counts(path, states)

    simulation = simulation_of(arguments, seed=seed)
    # The cells drawn: the sweep runs them from a file as it runs its own start from the seed.
    start = plain_file(simulation.cells, arguments["simulator"], tmp_path / "start.txt")
    plain = history([*start_words.split(), "--seed", str(seed)])
    assert len(plain) == 13
    assert history(["--simulator", arguments["simulator"], "--config", str(start)]) == plain
    # And every step after them, with memory too.
    assert counts_while_stepping(simulation, 12) == history([*start_words.split(), *memory_words.split(),
                                                             "--seed", str(seed)])


def test_without_a_seed_the_cells_take_the_generators_next_draws():
    first = vorlane.Simulation("tolvika", 20, 20, seed=9).cells
    following = vorlane.Simulation("tolvika", 20, 20).cells
    again = vorlane.Simulation("tolvika", 20, 20, seed=9).cells
    assert np.array_equal(first, again)
    assert not np.array_equal(first, following)


def test_the_windows_first_values():
    quendra = vorlane.Simulation("quendra", 40, 50, seed=3)
    assert quendra.history.shape == (1, 3)
    assert quendra.tau == 0
    explicit = vorlane.Simulation("quendra", 40, 50, seed=3, thresholds=(2, 2), densities=(0.5, 0.3, 0.2))
    explicit.step(20)
    quendra.step(20)
    assert np.array_equal(quendra.cells, explicit.cells)
    tolvika = vorlane.Simulation("tolvika", 40, 50, seed=3, memory={})
    assert tolvika.tau == 3
    explicit = vorlane.Simulation("tolvika", 40, 50, seed=3, birth="3", survival="23", densities=(0.5, 0.5),
                                  memory={"tau": 3, "function_type": 0})
    explicit.step(20)
    tolvika.step(20)
    assert np.array_equal(tolvika.cells, explicit.cells)


def test_cells_counts_and_history_agree():
    simulation = vorlane.Simulation("quendra", 30, 20, seed=2, thresholds=(1, 8))
    simulation.step(6)
    cells = simulation.cells
    assert cells.dtype == np.uint8 and cells.shape == (30, 20)
    assert simulation.times == 6
    assert simulation.counts == tuple(int((cells == state).sum()) for state in range(3))
    history = simulation.history
    assert history.dtype == np.float64 and history.shape == (7, 3)
    assert tuple(history[-1]) == simulation.counts
    # A copy: writing to it leaves the lattice as it was.
    cells[:] = 0
    assert simulation.counts == tuple(history[-1])
    tolvika = vorlane.Simulation("tolvika", 10, 10, seed=2)
    tolvika.step(3)
    assert tolvika.history.shape == (4, 1)
    assert tolvika.history[-1, 0] == tolvika.counts[1]


def test_set_cells_edits_the_lattice_a_glider_then_flies():
    simulation = vorlane.Simulation("tolvika", 12, 10, seed=1)
    glider = np.zeros((12, 10), dtype=np.int64)
    glider[1, 2] = glider[2, 3] = glider[3, 1] = glider[3, 2] = glider[3, 3] = 1
    simulation.set_cells(glider)
    assert simulation.counts == (115, 5)
    # Edits between steps move neither the step count nor the history.
    assert simulation.times == 0 and simulation.history.shape == (1, 1)
    simulation.step(4)
    assert np.array_equal(simulation.cells, np.roll(glider, (1, 1), axis=(0, 1)))
    # Across the torus's edges and back.
    simulation.step(4 * 59)
    assert np.array_equal(simulation.cells, np.roll(glider, (60, 60), axis=(0, 1)))


def test_set_cells_keeps_the_memory_of_unchanged_cells():
    arguments = dict(seed=4, memory={"tau": 5, "function_type": 0})
    edited = vorlane.Simulation("tolvika", 16, 16, **arguments)
    untouched = vorlane.Simulation("tolvika", 16, 16, **arguments)
    edited.step(3)
    untouched.step(3)
    edited.set_cells(edited.cells)
    edited.step(10)
    untouched.step(10)
    assert np.array_equal(edited.cells, untouched.cells)


def test_step_lets_other_threads_run():
    simulation = vorlane.Simulation("tolvika", 512, 512, seed=1, memory={"tau": 8, "function_type": 1})
    worker = threading.Thread(target=simulation.step, args=(3000,))
    refusals = []
    worker.start()
    while worker.is_alive():
        try:
            simulation.counts
        except RuntimeError as refusal:
            refusals.append(str(refusal))
    worker.join()
    # Had the step kept the interpreter's lock, this thread could not have asked in mid-step.
    assert refusals and refusals[0] == "the simulation is stepping in another thread"
    assert simulation.times == 3000


# Bad arguments and a sweep with the same values: the module refuses what the sweep refuses, in
# its words.
Q = "--simulator quendra --rows 8 --columns 8"
T = "--simulator tolvika --rows 8 --columns 8"
QUENDRA = "--thresholds 2:2 --densities 0.5:0.3:0.2"
REFUSALS = [
    (dict(simulator="brennic"), f"--simulator brennic --rows 8 --columns 8 {QUENDRA}"),
    (dict(rows=1), f"--simulator quendra --rows 1 --columns 8 {QUENDRA}"),
    (dict(rows=10000, columns=10000), f"--simulator quendra --rows 10000 --columns 10000 {QUENDRA}"),
    (dict(thresholds=(1, 9)), f"{Q} --thresholds 1:9 --densities 0.5:0.3:0.2"),
    (dict(thresholds=(1, 2, 3)), f"{Q} --thresholds 1:2:3 --densities 0.5:0.3:0.2"),
    (dict(densities=(0.5, 0.6, 0.1)), f"{Q} --thresholds 2:2 --densities 0.5:0.6:0.1"),
    (dict(densities=(0.5, 0.5)), f"{Q} --thresholds 2:2 --densities 0.5:0.5"),
    (dict(seed=0), f"{Q} {QUENDRA} --seed 0"),
    (dict(memory={"tau": 33}), f"{Q} {QUENDRA} --medium memory --tau 33 --function-type 0"),
    (dict(memory={"function_type": 2}), f"{Q} {QUENDRA} --medium memory --tau 3 --function-type 2"),
    (dict(birth="3"), f"{Q} --rules B3/S23 --densities 0.5:0.3:0.2"),
    (dict(simulator="tolvika", birth="3x"), f"{T} --rules B3x/S23 --densities 0.5:0.5"),
    (dict(simulator="tolvika", thresholds=(1, 8)), f"{T} --thresholds 1:8 --densities 0.5:0.5"),
]


@pytest.mark.parametrize("bad,line", REFUSALS)
def test_refusals_give_the_sweeps_reason(bad, line, run_sweep):
    done = run_sweep([*line.split(), "--steps", "1"])
    assert done.returncode == 2
    reason = done.stderr.splitlines()[0].removeprefix("vorlane-sweep: ")
    with pytest.raises(ValueError) as refused:
        simulation_of(dict(dict(simulator="quendra", rows=8, columns=8), **bad))
    assert str(refused.value) == reason


@pytest.mark.parametrize("call,error,reason", [
    (lambda s: s.step(-1), ValueError, "step takes a number of steps of 0 or more, not -1"),
    (lambda s: s.set_cells(np.zeros((5, 4), dtype=np.uint8)), ValueError,
     "set_cells takes an array of shape (4, 5), the lattice's rows and columns, not (5, 4)"),
    (lambda s: s.set_cells(np.full((4, 5), 2)), ValueError, "cells holds 2 at row 0, column 0; the states are 0 to 1"),
    (lambda s: s.set_cells(np.zeros((4, 5))), TypeError,
     "set_cells takes whole-number cell states, not an array of dtype float64"),
    (lambda s: vorlane.Simulation("tolvika", 4, 5, memory={"depth": 3}), ValueError,
     "memory: 'depth' is neither tau nor function_type"),
])
def test_refusals_of_the_module(call, error, reason):
    simulation = vorlane.Simulation("tolvika", 4, 5, seed=1)
    before = simulation.cells
    with pytest.raises(error) as refused:
        call(simulation)
    assert str(refused.value) == reason
    assert np.array_equal(simulation.cells, before)
