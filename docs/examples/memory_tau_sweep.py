#!/usr/bin/env python3
"""Life with memory: the final density of living cells against the depth tau of the memory, for
each memory function type, beside Life without memory. Draws a PNG with matplotlib."""
import argparse
from concurrent.futures import ThreadPoolExecutor
from statistics import mean

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt

import vorlane

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--rows", type=int, default=256)
parser.add_argument("--columns", type=int, default=256)
parser.add_argument("--steps", type=int, default=1000)
parser.add_argument("--starts", type=int, default=4, help="random starts (seeds 1, 2, ...) per point")
parser.add_argument("--tau", default="1..16", help="depths, as vorlane-sweep takes them")
parser.add_argument("-o", "--output", default="memory-tau.png")
args = parser.parse_args()
cells = args.rows * args.columns

# One row per run, as vorlane-sweep writes them: every tau, every function type, every start.
rows = vorlane.sweep(simulator="tolvika", medium="memory", rules="B3/S23", rows=args.rows, columns=args.columns,
                     steps=args.steps, tau=args.tau, function_type=[0, 1, 2], densities=(0.5, 0.5),
                     starts=args.starts)


# Life without memory from the same seeds. step() lets other threads run, so the starts step
# side by side.
def final_density(seed):
    simulation = vorlane.Simulation("tolvika", args.rows, args.columns, seed=seed, densities=(0.5, 0.5))
    simulation.step(args.steps)
    return simulation.counts[1] / cells


with ThreadPoolExecutor() as pool:
    plain = list(pool.map(final_density, range(1, args.starts + 1)))

figure, axes = plt.subplots(figsize=(7.5, 5), layout="constrained")
for function_type, name in enumerate(["most frequent state", "least frequent state", "parity of living states"]):
    densities = {}
    for row in rows:
        if row["function_type"] == function_type:
            densities.setdefault(row["tau"], []).append(row["final_alive"] / cells)
    taus = sorted(densities)
    axes.plot(taus, [mean(densities[tau]) for tau in taus], marker="o", label=f"memory: {name}")
    axes.fill_between(taus, [min(densities[tau]) for tau in taus], [max(densities[tau]) for tau in taus], alpha=0.2)
axes.axhline(mean(plain), color="black", linestyle="--", label="Life without memory")
axes.set_xlabel("memory depth tau")
axes.set_ylabel(f"living cells after {args.steps} steps (share)")
axes.set_title(f"Life (B3/S23) with memory, {args.columns} x {args.rows} torus, {args.starts} starts per point")
axes.legend(loc="upper left", bbox_to_anchor=(0, -0.14), ncol=2, frameon=False)
figure.savefig(args.output, dpi=100)
print(f"{len(rows) + len(plain)} runs, drawn in {args.output}")
