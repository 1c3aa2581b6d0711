// Time of one whole run of the penetration model, over a fixed spread of
// inputs that reaches every penetration mode, both outcomes of the
// complete-penetration test, both obliquity tables and the elongation
// adjustment. Each iteration is one run; runs cycle through the spread.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "model/ballistic_limit.h"
#include "model/coefficient_tables.h"
#include "model/run_model.h"
#include "model/run_records.h"

namespace {

using armorpen::RunInputs;

RunInputs inputs(float diameter, float weight, float thickness, float obliquity, float velocity,
                 float elongation = 25.0f) {
  RunInputs in;
  in.diameter = diameter;
  in.weight = weight;
  in.thickness = thickness;
  in.obliquity = obliquity;
  in.strikingVelocity = velocity;
  in.percentElongation = elongation;
  return in;
}

const std::array<RunInputs, 12> kSpread{
    inputs(3, 15, 3, 0, 1600),          // low obliquity, complete, small-obliquity branch
    inputs(3, 15, 3, 30, 1900),         // low obliquity, complete
    inputs(3, 15, 3, 30, 1500),         // low obliquity, not complete
    inputs(3, 15, 0.45f, 50, 1500),     // high-obliquity table, always nose first
    inputs(3, 15, 1, 60, 3000),         // always nose first, complete
    inputs(3, 15, 3, 79.9999f, 3500),   // always nose first, not complete
    inputs(3, 15, 0.31f, 66, 1500),     // base-first region, limits round alike
    inputs(3, 15, 0.15f, 75, 600),      // base first, not complete
    inputs(3, 15, 0.15f, 75, 720),      // base first, complete
    inputs(3, 15, 0.15f, 75, 900),      // nose first by velocity
    inputs(3, 15, 0.36f, 66, 800),      // base-first region at T/D 0.12
    inputs(16, 2240, 12, 30, 1500, 15), // elongation adjustment
};

// From the seven inputs: projectile and plate terms, then the whole model.
void BM_EvaluateRun(benchmark::State& state) {
  const armorpen::CoefficientTables& tables = armorpen::coefficientTables();
  std::size_t next = 0;
  for (auto _ : state) {
    armorpen::RunRecord results = armorpen::evaluateRun(kSpread[next], tables);
    benchmark::DoNotOptimize(results);
    next = next + 1 == kSpread.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateRun)->Repetitions(10)->ReportAggregatesOnly(true);

// The model after parameter entry, as the dialogue calls it.
void BM_ComputeRunResults(benchmark::State& state) {
  const armorpen::CoefficientTables& tables = armorpen::coefficientTables();
  std::array<armorpen::RunRecord, kSpread.size()> derived{};
  for (std::size_t i = 0; i < kSpread.size(); ++i) {
    armorpen::deriveProjectileTerms(kSpread[i], derived[i]);
    armorpen::derivePlateTerms(kSpread[i], derived[i]);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    armorpen::computeRunResults(kSpread[next], derived[next], tables);
    benchmark::DoNotOptimize(derived[next]);
    next = next + 1 == kSpread.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeRunResults)->Repetitions(10)->ReportAggregatesOnly(true);

// A solution for the thickness and one for the obliquity of each shot of
// the spread, beside the run of the library a plain row makes: what a
// --solve row costs in model work (bench/solve_rows_bench.sh times whole
// rows). Each iteration is one solution.
template <armorpen::Solution (*solve)(const armorpen::RunInputs&, armorpen::UnitSystem)>
void BM_Solve(benchmark::State& state) {
  std::size_t next = 0;
  std::uint64_t runs = 0;
  for (auto _ : state) {
    const armorpen::Solution solution = solve(kSpread[next], armorpen::UnitSystem::imperial);
    benchmark::DoNotOptimize(solution);
    runs += solution.evaluations;
    next = next + 1 == kSpread.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["runs"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Solve<armorpen::solveThickness>)->Name("BM_SolveThickness")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Solve<armorpen::solveObliquity>)->Name("BM_SolveObliquity")->Repetitions(5)->ReportAggregatesOnly(true);

// The library's run of one plain row, inputs checked.
void BM_Evaluate(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(armorpen::evaluate(kSpread[next]));
    next = next + 1 == kSpread.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
