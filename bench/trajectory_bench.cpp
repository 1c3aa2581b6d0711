// Time of the striking conditions at a range: the low-angle elevation
// solved and the trajectory flown to it, for a naval shell out to 30,000
// yards and the 3-inch shot to 10,000 yards. Each iteration is one range;
// the ranges cycle through the sweep, and one solver serves each sweep as
// it serves a table of one gun (its maximum range is found once, at the
// first range that needs it). Also an immune zone, and one trajectory
// flown alone.
//
// Convergence: ConvergedVelocity reports the largest difference in
// striking velocity over sweeps of both shots (the 3-inch one through
// Mach 1) between the default tolerance and one a thousand times closer
// (counter max_dv_fps), and one twice as close (max_dv_half_fps).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace {

namespace tr = armorpen::trajectory;

tr::Shot navalShell() {
  tr::Shot shot;  // about a 6-inch, 105-pound shell
  shot.muzzleVelocity = 2500;
  shot.drag = tr::DragFunction::G2;
  shot.ballisticCoefficient = 8;
  return shot;
}

tr::Shot threeInchShot() {
  tr::Shot shot;
  shot.muzzleVelocity = 2600;
  shot.drag = tr::DragFunction::G1;
  shot.ballisticCoefficient = tr::ballisticCoefficient(15, 3, 1);
  return shot;
}

std::vector<double> sweep(double last, double step) {
  std::vector<double> ranges;
  for (double r = step; r <= last; r += step) ranges.push_back(r);
  return ranges;
}

void solveSweep(benchmark::State& state, const tr::Shot& shot, double last) {
  const std::vector<double> ranges = sweep(last, 100);
  tr::RangeSolver solver(shot);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.solve(ranges[i]));
    i = (i + 1) % ranges.size();
  }
  state.counters["flights_per_range"] =
      benchmark::Counter(static_cast<double>(solver.flights()) / static_cast<double>(state.iterations()));
}

void NavalShellTo30000Yards(benchmark::State& state) { solveSweep(state, navalShell(), 30000); }
BENCHMARK(NavalShellTo30000Yards)->Unit(benchmark::kMicrosecond);

void ThreeInchShotTo10000Yards(benchmark::State& state) { solveSweep(state, threeInchShot(), 10000); }
BENCHMARK(ThreeInchShotTo10000Yards)->Unit(benchmark::kMicrosecond);

void OneFlightAt20Degrees(benchmark::State& state) {
  const tr::Shot shot = navalShell();
  for (auto _ : state) benchmark::DoNotOptimize(tr::fly(shot, 20));
}
BENCHMARK(OneFlightAt20Degrees)->Unit(benchmark::kMicrosecond);

void ConvergedVelocity(benchmark::State& state) {
  const tr::Tolerance standard;
  const tr::Tolerance half{standard.absolute / 2, standard.relative / 2};
  const tr::Tolerance fine{standard.absolute / 1000, standard.relative / 1000};
  struct Sweep {
    tr::Shot shot;
    double last, step;
  };
  // The 3-inch shot falls through Mach 1 from about 3,500 yards on.
  const Sweep sweeps[] = {{navalShell(), 30000, 1000}, {threeInchShot(), 12000, 250}};
  double worst = 0, worstHalf = 0;
  for (auto _ : state) {
    for (const Sweep& s : sweeps) {
      tr::RangeSolver a(s.shot, standard), h(s.shot, half), b(s.shot, fine);
      for (double range : sweep(s.last, s.step)) {
        const tr::RangeSolution x = a.solve(range), y = b.solve(range), z = h.solve(range);
        if (x.flight && y.flight) {
          worst = std::max(worst, std::fabs(x.flight->strikingVelocity - y.flight->strikingVelocity));
        }
        if (x.flight && z.flight) {
          worstHalf = std::max(worstHalf, std::fabs(x.flight->strikingVelocity - z.flight->strikingVelocity));
        }
      }
    }
  }
  state.counters["max_dv_fps"] = worst;
  state.counters["max_dv_half_fps"] = worstHalf;
}
BENCHMARK(ConvergedVelocity)->Unit(benchmark::kMillisecond)->Iterations(1);

void ImmuneZone(benchmark::State& state) {
  for (auto _ : state) {
    tr::RangeSolver solver(threeInchShot());
    tr::ImmuneZoneInputs inputs;
    inputs.side = {2, 1, false, 0, 0};
    inputs.deck = {0.6f, 1, true, 0, 0};
    inputs.maximumRange = solver.maximumRange();
    const tr::ImmuneZone zone = tr::immuneZone(inputs, [&](double range) -> std::optional<tr::Strike> {
      const tr::RangeSolution s = solver.solve(range);
      if (!s.flight) return std::nullopt;
      return tr::Strike{armorpen::storedFloat(std::floor(s.flight->strikingVelocity * 10 + 0.5) / 10),
                        s.flight->angleOfFall};
    });
    benchmark::DoNotOptimize(zone);
    state.counters["strikes"] = static_cast<double>(zone.strikes);
  }
}
BENCHMARK(ImmuneZone)->Unit(benchmark::kMillisecond);

}  // namespace
