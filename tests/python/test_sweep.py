# vorlane.sweep(): the rows of vorlane-sweep for the same options, and its refusals.
import threading

import numpy as np
import pytest

import vorlane
from conftest import read_csv

TEXT_COLUMNS = {"simulator", "medium", "config", "birth", "survival"}


def assert_rows_equal(rows, csv_rows):
    assert len(rows) == len(csv_rows) > 0
    for row, written in zip(rows, csv_rows):
        assert list(row) == list(written)
        for column, text in written.items():
            value = row[column]
            if text == "":
                assert value is None, column
            elif column in TEXT_COLUMNS:
                assert value == text, column
            elif column.startswith(("density_", "mean_", "variance_")):
                assert type(value) is float and value == float(text), column
            else:
                assert type(value) is int and value == int(text), column


def cli_words(options):
    return [word for name, value in options.items() for word in (f"--{name.replace('_', '-')}", value)]


@pytest.mark.parametrize("options,words", [
    (dict(simulator="quendra", rows=9, columns=11, steps=5, thresholds=[(1, 8), (2, 3)],
          densities=[(0.6, 0.3, 0.1), (0.5, 0.3, 0.2)], starts=2, seed=7),
     dict(simulator="quendra", rows="9", columns="11", steps="5", thresholds="1:8,2:3",
          densities="0.6:0.3:0.1,0.5:0.3:0.2", starts="2", seed="7")),
    (dict(simulator="tolvika", medium="memory", rows=12, columns=10, steps=4, rules=["B3/S23", "B36/S23"],
          tau="1..3", function_type=range(3), densities=np.array([0.55, 0.45]), shard="1/2"),
     dict(simulator="tolvika", medium="memory", rows="12", columns="10", steps="4", rules="B3/S23,B36/S23",
          tau="1..3", function_type="0,1,2", densities="0.55:0.45", shard="1/2")),
])
def test_rows_equal_the_programs_csv(options, words, run_sweep, tmp_path):
    done = run_sweep([*cli_words(words), "--quiet", "-o", str(tmp_path / "rows.csv")])
    assert done.returncode == 0, done.stderr
    assert_rows_equal(vorlane.sweep(**options), read_csv(tmp_path / "rows.csv"))


def test_rows_of_a_file_start_equal_the_programs_csv(run_sweep, tmp_path):
    # A name with a comma and a quote: the config column is quoted text.
    path = tmp_path / 'start, "memory".txt'
    start = vorlane.Simulation("tolvika", 16, 18, seed=2, memory={"tau": 3, "function_type": 0})
    start.step(4)
    start.save(path)
    done = run_sweep(["--simulator", "tolvika", "--config", str(path), "--rules", "B3/S23", "--function-type", "0,1",
                      "--steps", "6", "--quiet", "-o", str(tmp_path / "rows.csv")])
    assert done.returncode == 0, done.stderr
    rows = vorlane.sweep(simulator="tolvika", config=str(path), rules="B3/S23", function_type=[0, 1], steps=6)
    assert rows[0]["config"] == str(path) and rows[0]["mean_alive"] > 0
    assert_rows_equal(rows, read_csv(tmp_path / "rows.csv"))
    with pytest.warns(UserWarning, match="only that tau is run"):
        assert vorlane.sweep(simulator="tolvika", config=path, rules="B3/S23", function_type=[0, 1], tau="1..4",
                             steps=6) == rows


@pytest.mark.parametrize("options,words", [
    (dict(simulator="tolvika", rows=8, columns=8, steps=1, rules="B9/S23", densities="0.5:0.5"),
     dict(simulator="tolvika", rows="8", columns="8", steps="1", rules="B9/S23", densities="0.5:0.5")),
    (dict(simulator="quendra", rows=8, columns=8, steps=-1, thresholds=(1, 8), densities=(0.5, 0.3, 0.2)),
     dict(simulator="quendra", rows="8", columns="8", steps="-1", thresholds="1:8", densities="0.5:0.3:0.2")),
    (dict(simulator="quendra", rows=8, columns=8, steps=1, thresholds=[(1, 8), (1, 8)], densities=(0.5, 0.3, 0.2)),
     dict(simulator="quendra", rows="8", columns="8", steps="1", thresholds="1:8,1:8", densities="0.5:0.3:0.2")),
    (dict(simulator="tolvika", rows=8, columns=8, steps=1, rules="B3/S23", densities="0.5:0.5", speed=2),
     dict(simulator="tolvika", rows="8", columns="8", steps="1", rules="B3/S23", densities="0.5:0.5", speed="2")),
    (dict(simulator="tolvika", steps=1, rules="B3/S23", densities="0.5:0.5"),
     dict(simulator="tolvika", steps="1", rules="B3/S23", densities="0.5:0.5")),
])
def test_refusals_give_the_programs_reason(options, words, run_sweep):
    done = run_sweep(cli_words(words))
    assert done.returncode == 2
    with pytest.raises(ValueError) as refused:
        vorlane.sweep(**options)
    assert str(refused.value) == done.stderr.splitlines()[0].removeprefix("vorlane-sweep: ")


@pytest.mark.parametrize("options,error,reason", [
    (dict(output="rows.csv"), ValueError, "output is for the vorlane-sweep program; sweep() answers the rows"),
    (dict(quiet=True), TypeError, "quiet takes a number or a text, not True or False"),
    (dict(config="/nonexistent/start.txt"), FileNotFoundError,
     "[Errno 2] No such file or directory: '/nonexistent/start.txt'"),
])
def test_refusals_of_the_module(options, error, reason):
    with pytest.raises(error) as refused:
        vorlane.sweep(simulator="tolvika", steps=1, rules="B3/S23", **options)
    assert str(refused.value) == reason


def test_starts_in_threads_draw_their_own_cells():
    # The generator is one per process: no run in another thread may draw among a start's draws.
    options = dict(simulator="tolvika", rows=48, columns=48, steps=1, rules="B3/S23", densities=(0.5, 0.5), starts=40)
    alone = vorlane.sweep(**options)
    seeds = range(1, 41)
    cells_alone = [vorlane.Simulation("tolvika", 48, 48, seed=seed).cells for seed in seeds]
    answers = []
    threads = [threading.Thread(target=lambda: answers.append(vorlane.sweep(**options))) for _ in range(6)]
    for thread in threads:
        thread.start()
    cells = [vorlane.Simulation("tolvika", 48, 48, seed=seed).cells for seed in seeds]
    for thread in threads:
        thread.join()
    assert answers == [alone] * 6
    assert all(np.array_equal(mine, theirs) for mine, theirs in zip(cells, cells_alone))
