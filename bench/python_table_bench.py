#!/usr/bin/python3
"""Rows per second of armorpen.table on one core, beside the C++ table
program and the C++ model alone on the same core, over the same million
rows: 1000 obliquities (0 to 79.92 degrees) crossed with 1000 striking
velocities (1000 to 2248.75 feet/second), which reach every penetration
mode and both sides of the complete-penetration test. The goal is at least
half the table program's one-core rate.

Each figure is the median of several timed runs after one warm-up; the
table program is timed as a whole process writing CSV to /dev/null, the
Python module from the call to the DataFrame it returns. The whole script
runs pinned to one processor, which the table program inherits.

Usage: /usr/bin/python3 bench/python_table_bench.py [BUILD_DIR] [RUNS]
  BUILD_DIR  a build folder with python/, table/ and bench/ (default: build)
  RUNS       timed runs of each figure (default: 5)
Build it optimised first (the default RelWithDebInfo serves).
ARMORPEN_BENCH_TINY=1 runs 10 x 10 rows once, only to show that the bench
still runs (as CI does).
"""

import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sys.path.insert(0, str(BUILD / "python"))

import numpy as np  # noqa: E402

import armorpen  # noqa: E402

TINY = os.environ.get("ARMORPEN_BENCH_TINY") == "1"
SIDE = 10 if TINY else 1000
if TINY:
    RUNS = 1
OBLIQUITIES = np.arange(SIDE) * 0.08
VELOCITIES = 1000 + np.arange(SIDE) * 1.25
ROWS = OBLIQUITIES.size * VELOCITIES.size
TABLE_ARGS = ["--obliquity", f"0:{(SIDE - 1) * 0.08:g}:0.08",
              "--velocity", f"1000:{1000 + (SIDE - 1) * 1.25:g}:1.25", "--jobs", "1"]


def median_seconds(run) -> float:
    run()
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def python_table():
    frame = armorpen.table(obliquity=OBLIQUITIES, velocity=VELOCITIES, cross=True, jobs=1)
    assert len(frame) == ROWS


def table_program():
    with open(os.devnull, "wb") as sink:
        subprocess.run([str(BUILD / "table" / "armorpen-table"), *TABLE_ARGS], stdout=sink,
                       check=True)


def main() -> None:
    cpu = min(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
    lines = subprocess.run([str(BUILD / "table" / "armorpen-table"), *TABLE_ARGS, "--no-header"],
                           capture_output=True, check=True).stdout.count(b"\n")
    assert lines == ROWS, f"the table program wrote {lines} rows, not {ROWS}"

    python_rate = ROWS / median_seconds(python_table) / 1e6
    table_rate = ROWS / median_seconds(table_program) / 1e6
    print(f"{ROWS} rows on processor {cpu}, median of {RUNS} runs "
          f"(load average {os.getloadavg()[0]:.1f}):")
    print(f"  armorpen.table (numpy inputs, DataFrame out): {python_rate:6.2f} million rows/second")
    print(f"  armorpen-table --jobs 1 (CSV to /dev/null):   {table_rate:6.2f} million rows/second")
    model = BUILD / "bench" / "model_rows_bench"
    if model.exists():
        out = subprocess.run([str(model), str(SIDE), str(SIDE)], capture_output=True, text=True,
                             check=True).stdout
        print(f"  the C++ model alone (RunEvaluator):           {out.split(': ')[1].split(' (')[0]}")
    print(f"  Python / table program: {python_rate / table_rate:.2f} (goal: at least 0.5)")
    if model.exists():
        model_rate = float(out.split(": ")[1].split(" million")[0])
        print(f"  Python / the model alone: {python_rate / model_rate:.2f}")


if __name__ == "__main__":
    main()
