#include "row_plan.h"

#include "solve.h"
#include "typed_value.h"

namespace armorpen::table {
namespace {

constexpr int kThickness = static_cast<int>(InputField::thickness);
constexpr int kObliquity = static_cast<int>(InputField::obliquity);

// What input k measures and where it is stored.
constexpr Quantity quantityOf(std::size_t k) { return kInputs[k].unit.quantity; }
constexpr float RunInputs::*memberOf(std::size_t k) { return kInputs[k].member; }

// Why the model did not run: each problem as "field reason".
void describeProblems(const InputCheck& check, std::string& reason) {
  reason.clear();
  for (const InputProblem& problem : check.problems) {
    if (!reason.empty()) reason += "; ";
    reason += inputFieldName(problem.field);
    reason += ' ';
    reason += problem.reason;
  }
}

}  // namespace

std::array<float, 7> RowMaker::rowInputs(std::uint64_t row) const {
  const Case& entry = plan_.cases.cases[row / plan_.crossCount];
  std::uint64_t rest = row % plan_.crossCount;
  std::array<float, 7> values{};
  for (int i = 6; i >= 0; --i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (plan_.cases.given[k]) {
      values[k] = entry.values[k];
      continue;
    }
    const Sweep& sweep = plan_.sweeps[k];
    values[k] = typedFloat(sweep.at(rest % sweep.size()));
    rest /= sweep.size();
  }
  return values;
}

RowMaker::Counts RowMaker::writeRows(std::uint64_t first, std::uint64_t count, RowText& out) {
  Counts counts;
  const UnitSystem units = plan_.units;
  // The inputs of the first row, then the next row's by turning the
  // indices like an odometer: only the inputs that change are recomputed.
  std::uint64_t caseIndex = first / plan_.crossCount;
  std::array<std::uint64_t, 7> index{};
  {
    std::uint64_t rest = first % plan_.crossCount;
    for (int i = 6; i >= 0; --i) {
      const std::size_t k = static_cast<std::size_t>(i);
      if (plan_.cases.given[k]) continue;
      index[k] = rest % plan_.sweeps[k].size();
      rest /= plan_.sweeps[k].size();
    }
  }
  std::array<float, 7> given = rowInputs(first);
  std::array<float, 7> model{};
  for (std::size_t i = 0; i < 7; ++i) model[i] = toModelUnits(given[i], quantityOf(i), units);
  const auto setInput = [&](std::size_t k, float value) {
    given[k] = value;
    model[k] = toModelUnits(value, quantityOf(k), units);
  };

  for (std::uint64_t row = first; row < first + count; ++row) {
    if (row != first) {
      int i = 6;
      for (; i >= 0; --i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (plan_.cases.given[k]) continue;
        const Sweep& sweep = plan_.sweeps[k];
        if (sweep.size() == 1) continue;
        if (++index[k] < sweep.size()) {
          setInput(k, typedFloat(sweep.at(index[k])));
          break;
        }
        index[k] = 0;
        setInput(k, typedFloat(sweep.at(0)));
      }
      if (i < 0) {
        ++caseIndex;
        const Case& next = plan_.cases.cases[caseIndex];
        for (std::size_t k = 0; k < 7; ++k) {
          if (plan_.cases.given[k]) setInput(k, next.values[k]);
        }
      }
    }
    RowOutput line;
    line.passThrough = &plan_.cases.cases[caseIndex].passThrough;
    RunInputs in;
    for (std::size_t i = 0; i < 7; ++i) {
      line.inputs[i] = given[i];
      in.*memberOf(i) = model[i];
    }

    // A combination outside the entry's limits (the thickness in calibres
    // of the diameter) gives a rejected row. With --solve the searched
    // input takes an accepted value for this check.
    const auto reject = [&](const InputCheck& check) {
      describeProblems(check, reason_);
      line.rejected = reason_;
      ++counts.rejected;
      writer_.writeRow(out, line, &memo_);
    };
    RunResults results;
    RunInputs used;
    if (plan_.solve == SolvedInput::none) {
      // One check for both the rejected column and the run.
      if (!evaluator_.run(in, results, units)) {
        reject(evaluator_.check());
        continue;
      }
      used = evaluator_.check().inputs;
      ++counts.evaluations;
    } else {
      RunInputs checked = in;
      if (plan_.solve == SolvedInput::thickness) checked.thickness = checked.diameter;
      if (plan_.solve == SolvedInput::obliquity) checked.obliquity = 0;
      const InputCheck check = checkInputs(checked, units);
      if (!check.accepted()) {
        reject(check);
        continue;
      }
      const Solution solution = plan_.solve == SolvedInput::thickness
                                    ? solveThickness(in, units)
                                    : solveObliquity(in, units);
      counts.evaluations += solution.evaluations;
      results = solution.results;
      used = solution.inputs;
      line.solvedFound = solution.value.has_value();
      if (line.solvedFound) {
        line.solved = shownFigure(
            plan_.solve == SolvedInput::thickness ? kSolvedThickness : kSolvedObliquity,
            *solution.value, units);
      }
    }
    // Where the model used another value than the one given (the entry's
    // clamps, the searched input), the row shows that value.
    for (int i : {kThickness, kObliquity}) {
      const std::size_t k = static_cast<std::size_t>(i);
      if (used.*memberOf(k) != in.*memberOf(k)) {
        line.inputs[k] = fromModelUnits(used.*memberOf(k), quantityOf(k), units);
      }
    }
    line.results = &results;
    writer_.writeRow(out, line, &memo_);
  }
  return counts;
}

}  // namespace armorpen::table
