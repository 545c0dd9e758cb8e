# The manual's example script runs as the manual shows it, on a small lattice.
import os
import subprocess
import sys
from pathlib import Path

from conftest import program


def test_the_example_script_draws_its_picture(tmp_path):
    script = Path(program("VORLANE_EXAMPLES")) / "memory_tau_sweep.py"
    picture = tmp_path / "memory-tau.png"
    done = subprocess.run([sys.executable, str(script), "--rows", "24", "--columns", "20", "--steps", "30",
                           "--starts", "2", "--tau", "1..3", "-o", str(picture)],
                          capture_output=True, text=True, env=dict(os.environ))
    assert done.returncode == 0, done.stderr
    # Three function types at three depths with two starts, and two starts without memory.
    assert done.stdout == f"20 runs, drawn in {picture}\n"
    data = picture.read_bytes()
    assert data.startswith(b"\x89PNG\r\n\x1a\n") and len(data) > 10000
