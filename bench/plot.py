#!/usr/bin/python3
"""Plots wall time per photo set for us and the peers from bench/run's results.tsv.

Usage: plot.py RESULTS_TSV [MORE_RESULTS_TSV ...] OUTPUT_PNG
A later file's figure for a set and tool replaces an earlier one's. Uses Debian's python3-matplotlib; run with /usr/bin/python3.
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

TOOLS = [("ours", "Lumivane job", "#1f77b4"), ("direct", "cv::Stitcher direct", "#9ecae1"),
         ("opencv-py", "OpenCV Python stitcher", "#ff7f0e"), ("hugin", "Hugin pipeline", "#2ca02c")]


def read(path, times):
    with open(path, newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            try:
                times.setdefault(row["set"], {})[row["tool"]] = (float(row["wall_s"]),
                                                                 row["outcome"] == "timeout")
            except ValueError:
                pass


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    times = {}
    for path in sys.argv[1:-1]:
        read(path, times)
    if not times:
        print("plot.py: no results to plot", file=sys.stderr)
        return 1
    sets = sorted(times, key=lambda s: times[s].get("ours", times[s].get("direct", (0, False)))[0])
    tools = [t for t in TOOLS if any(t[0] in times[s] for s in sets)]
    width = 0.8 / len(tools)
    fig, ax = plt.subplots(figsize=(max(8, 0.55 * len(sets) + 2), 4.5))
    for i, (key, label, color) in enumerate(tools):
        xs = [j + (i - (len(tools) - 1) / 2) * width for j in range(len(sets))]
        ys = [times[s].get(key, (0, False))[0] for s in sets]
        bars = ax.bar(xs, ys, width, label=label, color=color)
        # A run stopped by the time bound shows the bound, hatched.
        for bar, s in zip(bars, sets):
            if times[s].get(key, (0, False))[1]:
                bar.set_hatch("///")
                bar.set_edgecolor("black")
    ax.set_yscale("log")
    ax.set_ylabel("wall time, s (log scale)")
    ax.set_xticks(range(len(sets)))
    ax.set_xticklabels(sets, rotation=45, ha="right", fontsize=8)
    ax.set_title("Time per photo set (lower is better; hatched: stopped at the time bound)")
    ax.grid(axis="y", which="both", alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(sys.argv[-1], dpi=110)
    return 0


if __name__ == "__main__":
    sys.exit(main())
