#!/usr/bin/env python3
"""step(1000) of the vorlane module on a 1920 x 1080 lattice beside vorlane-sweep's run of the
same 1000 steps, for both automata with and without memory. Best of five, wall time.

    PYTHONPATH=build/default/python python3 bench/python_step_bench.py build/default/src/sweep/vorlane-sweep
"""
import subprocess
import sys
import time

import vorlane

ROWS, COLUMNS, STEPS, REPEATS = 1080, 1920, 1000, 5
CASES = [
    ("tolvika", {}, ["--rules", "B3/S23", "--densities", "0.5:0.5"]),
    ("quendra", {}, ["--thresholds", "2:2", "--densities", "0.5:0.3:0.2"]),
    ("tolvika", {"tau": 3, "function_type": 0}, ["--rules", "B3/S23", "--densities", "0.5:0.5"]),
    ("quendra", {"tau": 3, "function_type": 0}, ["--thresholds", "2:2", "--densities", "0.5:0.3:0.2"]),
]


def best(run):
    times = []
    for _ in range(REPEATS):
        times.append(run())
    return min(times)


def module_times(simulator, memory):
    steps = []

    def run():
        started = time.perf_counter()
        simulation = vorlane.Simulation(simulator, ROWS, COLUMNS, seed=5, memory=memory or None)
        stepping = time.perf_counter()
        simulation.step(STEPS)
        steps.append(time.perf_counter() - stepping)
        return time.perf_counter() - started

    whole = best(run)
    return min(steps), whole


def sweep_time(program, simulator, memory, words):
    command = [program, "--simulator", simulator, "--rows", str(ROWS), "--columns", str(COLUMNS), "--steps",
               str(STEPS), "--seed", "5", "--quiet", *words]
    if memory:
        command += ["--medium", "memory", "--tau", str(memory["tau"]), "--function-type", str(memory["function_type"])]

    def run():
        started = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        return time.perf_counter() - started

    return best(run)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print(f"{COLUMNS} x {ROWS} cells, {STEPS} steps, best of {REPEATS}")
    print(f"{'case':<22} {'step(1000)':>11} {'start+steps':>12} {'vorlane-sweep':>14}")
    for simulator, memory, words in CASES:
        name = simulator + (f" tau {memory['tau']}" if memory else "")
        step, whole = module_times(simulator, memory)
        sweep = sweep_time(sys.argv[1], simulator, memory, words)
        print(f"{name:<22} {step:>9.3f} s {whole:>10.3f} s {sweep:>12.3f} s")


if __name__ == "__main__":
    main()
