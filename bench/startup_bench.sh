#!/usr/bin/env bash
# Start-up of the programs against a bare C++ program, side by side: a piped
# one-run session of armorpen that prints nothing, and armorpen-table --help,
# each timed as a whole process against a C++ hello-world. The runs go in
# pairs (hello-world, then the program) pinned to one core, and the script
# prints the median wall and CPU time of each and their ratios. The goal is
# a ratio of at most 2 for both.
#
# Usage: bench/startup_bench.sh [BUILD_DIR] [PAIRS]
#   BUILD_DIR  a build with app/armorpen and table/armorpen-table (default:
#              build, as scripts/build.sh leaves it)
#   PAIRS      pairs of runs per program (default: 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
pairs=${2:-20}
armorpen=$build_dir/app/armorpen
table=$build_dir/table/armorpen-table
for program in "$armorpen" "$table"; do
  [[ -x $program ]] || { echo "startup bench: no $program (build it first: scripts/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The bare program, built as the project builds: C++, optimised, iostream.
printf '#include <iostream>\nint main() { std::cout << "hello, world\\n"; }\n' >"$work/hello.cpp"
"${CXX:-c++}" -std=c++20 -O2 "$work/hello.cpp" -o "$work/hello"
# One run with the initial values, no printing, then no other run.
printf '\n\n\n\n\n\n\nn\nn\nn\n' >"$work/session.txt"

# The last processor this process may use.
core=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -n 1 | sed 's/.*-//')
echo "startup bench: $pairs pairs of runs pinned to processor $core; load average $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/python3 - "$core" "$pairs" "$work" "$armorpen" "$table" <<'PYTHON'
import os, resource, statistics, subprocess, sys, time

core, pairs, work, armorpen, table = int(sys.argv[1]), int(sys.argv[2]), *sys.argv[3:]
os.sched_setaffinity(0, {core})
env = dict(os.environ)
env.pop("ARMORPEN_PRINTER", None)

def run(command, stdin_path):
    """Wall and CPU seconds of one run of `command`, output thrown away."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu

hello = [os.path.join(work, "hello")]
session = os.path.join(work, "session.txt")
cases = [("armorpen, piped one-run session", [armorpen], session),
         ("armorpen-table --help", [table, "--help"], os.devnull)]
failed = False
for name, command, stdin_path in cases:
    for _ in range(3):  # warm the page cache
        run(hello, os.devnull)
        run(command, stdin_path)
    bare, program = [], []
    for _ in range(pairs):
        bare.append(run(hello, os.devnull))
        program.append(run(command, stdin_path))
    def median(runs, index):
        return statistics.median(r[index] for r in runs) * 1000
    wall_ratio = median(program, 0) / median(bare, 0)
    cpu_ratio = median(program, 1) / max(median(bare, 1), 1e-3)
    print(f"{name}: wall {median(program, 0):.2f} ms against {median(bare, 0):.2f} ms "
          f"(ratio {wall_ratio:.2f}); CPU {median(program, 1):.2f} ms against {median(bare, 1):.2f} ms "
          f"(ratio {cpu_ratio:.2f})")
    failed |= wall_ratio > 2
print("startup bench: " + ("a wall-time ratio is above the goal of 2" if failed else "both wall-time ratios within the goal of 2"))
PYTHON
