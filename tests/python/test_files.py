# Configuration files and RLE patterns: the bytes the windows write, files read back, and what
# is refused.
import hashlib
import re
from pathlib import Path

import numpy as np
import pytest

import vorlane

RECORDED = Path(__file__).resolve().parents[1] / "window" / "recorded"


def recorded_file(session, name):
    """Size and SHA-1 of a file a recorded window session saved."""
    found = re.search(rf"^file {re.escape(name)}: (\d+) bytes, ([0-9a-f]{{40}})", (RECORDED / session).read_text(),
                      re.MULTILINE)
    assert found, f"{session} saves no {name}"
    return int(found[1]), found[2]


def saved(simulation, path):
    simulation.save(path)
    data = path.read_bytes()
    return len(data), hashlib.sha1(data).hexdigest()


@pytest.mark.parametrize("simulator,rule", [("quendra", dict(thresholds=(1, 3))), ("tolvika", {})])
def test_the_same_files_as_the_recorded_window_sessions(simulator, rule, tmp_path):
    # The sessions start a fresh window's 40 x 30 lattice without a seed (seed 1's cells), save it
    # after 3 steps, then start again with memory (tau 3, the least frequent state) from the
    # generator's next draws and save after 5 steps.
    session = f"{simulator}-session.txt"
    plain = vorlane.Simulation(simulator, 30, 40, seed=1, **rule)
    plain.step(3)
    assert saved(plain, tmp_path / "plain.txt") == recorded_file(session, "flat-plain.txt")
    memory = vorlane.Simulation(simulator, 30, 40, memory={"tau": 3, "function_type": 1}, **rule)
    memory.step(5)
    assert saved(memory, tmp_path / "memory.txt") == recorded_file(session, "flat-memory.txt")


@pytest.mark.parametrize("simulator,rule,memory,magic", [
    ("quendra", dict(thresholds=(1, 3)), None, "Q7"),
    ("quendra", dict(thresholds=(2, 4)), {"tau": 4, "function_type": 1}, "Q7WM"),
    ("tolvika", dict(birth="36", survival="23"), None, "LIFELIKE"),
    ("tolvika", {}, {"tau": 5, "function_type": 2}, "LIFELIKEWM"),
])
def test_a_saved_file_reloads_identically(simulator, rule, memory, magic, tmp_path):
    original = vorlane.Simulation(simulator, 14, 19, seed=8, memory=memory, **rule)
    # Past the depth, so that the memory holds a whole history, which the file keeps.
    original.step(7)
    first = tmp_path / "first.txt"
    original.save(first)
    assert first.read_text().splitlines()[0] == magic
    function_type = memory["function_type"] if memory else 0
    loaded = vorlane.load(first, simulator, function_type=function_type, **rule)
    assert np.array_equal(loaded.cells, original.cells)
    assert loaded.counts == original.counts and loaded.tau == original.tau
    assert loaded.history.shape[0] == 1
    again = tmp_path / "again.txt"
    loaded.save(again)
    assert again.read_bytes() == first.read_bytes()
    for _ in range(10):
        original.step()
        loaded.step()
        assert np.array_equal(loaded.cells, original.cells)


@pytest.mark.parametrize("content,simulator,error,reason", [
    (None, "quendra", FileNotFoundError, "No such file or directory"),
    ("folder", "quendra", IsADirectoryError, "Is a directory"),
    ("Q7\n2 2\n01\n10\n", "tolvika", ValueError, "LIFELIKE"),
    ("LIFELIKE\n3 3\n010\n01\n", "tolvika", ValueError, "Row 2"),
    ("LIFELIKE\n2 2\n01\n10\n", "brennic", ValueError, "--simulator: 'brennic' is neither quendra nor tolvika"),
])
def test_load_refusals(content, simulator, error, reason, tmp_path):
    path = tmp_path / "lattice.txt"
    if content == "folder":
        path.mkdir()
    elif content is not None:
        path.write_text(content)
    with pytest.raises(error, match=re.escape(reason)):
        vorlane.load(path, simulator)


def test_save_refusal_gives_the_systems_reason(tmp_path):
    with pytest.raises(OSError, match="could not be written"):
        vorlane.Simulation("tolvika", 4, 4, seed=1).save(tmp_path / "missing" / "lattice.txt")


def test_a_pattern_reads_back_with_its_rule(tmp_path):
    source = vorlane.Simulation("quendra", 9, 12, seed=3, thresholds=(1, 3))
    source.step(2)
    path = tmp_path / "medium.rle"
    source.write_rle(path)
    lines = path.read_text().splitlines()
    assert lines[:2] == ["#C start: random, seed 3", "x = 12, y = 9, rule = /123/3:T12,9"]
    target = vorlane.Simulation("quendra", 9, 12, seed=4, thresholds=(2, 2))
    target.read_rle(path)
    assert np.array_equal(target.cells, source.cells)
    assert target.counts == source.counts
    # The lattice took the pattern's rule: it steps as the source does.
    source.step(5)
    target.step(5)
    assert np.array_equal(target.cells, source.cells)


def test_a_pattern_goes_to_the_centre(tmp_path):
    path = tmp_path / "glider.rle"
    path.write_text("#N glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n")
    simulation = vorlane.Simulation("tolvika", 8, 11, seed=1)
    simulation.set_cells(np.zeros((8, 11), dtype=np.uint8))
    simulation.read_rle(path)
    expected = np.zeros((8, 11), dtype=np.uint8)
    expected[2:5, 4:7] = [[0, 1, 0], [0, 0, 1], [1, 1, 1]]
    assert np.array_equal(simulation.cells, expected)


@pytest.mark.parametrize("simulator,text,error,reason", [
    ("tolvika", "x = 20, y = 1\n20o!\n", ValueError,
     "The pattern in pattern.rle (20 x 1 cells) is larger than the lattice (10 x 8 cells)."),
    ("tolvika", "x = 2, y = 1\nB!\n", ValueError, "pattern.rle is not a pattern this simulator can read: "),
    ("tolvika", "x = 2, y = 1, rule = /2/3\noo!\n", ValueError, "The rule of pattern.rle cannot be used here: "),
    ("quendra", "x = 2, y = 1, rule = B3/S23\nAB!\n", ValueError, "The rule of pattern.rle cannot be used here: "),
    ("tolvika", None, FileNotFoundError, "[Errno 2] No such file or directory"),
])
def test_pattern_refusals_leave_the_lattice(simulator, text, error, reason, tmp_path):
    path = tmp_path / "pattern.rle"
    if text is not None:
        path.write_text(text)
    simulation = vorlane.Simulation(simulator, 8, 10, seed=2)
    before = simulation.cells
    with pytest.raises(error) as refused:
        simulation.read_rle(path)
    assert str(refused.value).startswith(reason)
    assert np.array_equal(simulation.cells, before)


def test_a_medium_without_a_generations_rule_writes_no_pattern(tmp_path):
    simulation = vorlane.Simulation("quendra", 5, 5, seed=1, thresholds=(0, 2))
    with pytest.raises(ValueError, match="0"):
        simulation.write_rle(tmp_path / "medium.rle")
    assert not (tmp_path / "medium.rle").exists()
