#include "row_plan.h"

#include <cassert>

#include "typed_value.h"

namespace armorpen::table {
namespace {

constexpr int kThickness = static_cast<int>(InputField::thickness);
constexpr int kObliquity = static_cast<int>(InputField::obliquity);

// What input k measures and where it is stored.
constexpr Quantity quantityOf(std::size_t k) { return kInputs[k].unit.quantity; }
constexpr float RunInputs::*memberOf(std::size_t k) { return kInputs[k].member; }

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

RowMaker::Walk RowMaker::startAt(std::uint64_t row) const {
  Walk walk;
  walk.caseIndex = row / plan_.crossCount;
  std::uint64_t rest = row % plan_.crossCount;
  for (int i = 6; i >= 0; --i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (plan_.cases.given[k]) continue;
    walk.index[k] = rest % plan_.sweeps[k].size();
    rest /= plan_.sweeps[k].size();
  }
  walk.given = rowInputs(row);
  for (std::size_t i = 0; i < 7; ++i) {
    // A case's inputs are in the model's units already, converted from the
    // units of their columns.
    walk.model[i] = plan_.cases.given[i] ? plan_.cases.cases[walk.caseIndex].modelValues[i]
                                         : toModelUnits(walk.given[i], quantityOf(i), plan_.units);
  }
  return walk;
}

void RowMaker::setInput(Walk& walk, std::size_t field, float value) const {
  walk.given[field] = value;
  walk.model[field] = toModelUnits(value, quantityOf(field), plan_.units);
}

// The next row: the indices turn like an odometer, and only the inputs that
// change are converted again.
void RowMaker::step(Walk& walk) const {
  for (int i = 6; i >= 0; --i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (plan_.cases.given[k]) continue;
    const Sweep& sweep = plan_.sweeps[k];
    if (sweep.size() == 1) continue;
    if (++walk.index[k] < sweep.size()) {
      setInput(walk, k, typedFloat(sweep.at(walk.index[k])));
      return;
    }
    walk.index[k] = 0;
    setInput(walk, k, typedFloat(sweep.at(0)));
  }
  ++walk.caseIndex;
  assert(walk.caseIndex < plan_.cases.cases.size());
  const Case& next = plan_.cases.cases[walk.caseIndex];
  for (std::size_t k = 0; k < 7; ++k) {
    if (!plan_.cases.given[k]) continue;
    walk.given[k] = next.values[k];
    walk.model[k] = next.modelValues[k];
  }
}

bool RowMaker::makeRow(const Walk& walk, RowOutput& line, RunResults& results, Counts& counts) {
  const UnitSystem units = plan_.units;
  line.passThrough = &plan_.cases.cases[walk.caseIndex].passThrough;
  RunInputs in;
  for (std::size_t i = 0; i < 7; ++i) {
    line.inputs[i] = walk.given[i];
    in.*memberOf(i) = walk.model[i];
  }
  // A combination outside the entry's limits (the thickness in calibres of
  // the diameter) gives a rejected row. With --solve the searched input
  // takes an accepted value for this check.
  const auto reject = [&](const InputCheck& check) {
    reason_ = problemsText(check);
    line.rejected = reason_;
    ++counts.rejected;
    return false;
  };
  if (plan_.byRange) {
    line.range = &rangeFigures_;
    if (!byRange_.apply(*plan_.byRange, units, in, line.inputs, rangeFigures_, reason_)) {
      line.rejected = reason_;
      ++counts.rejected;
      return false;
    }
  }
  RunInputs used;
  if (plan_.solve == SolvedInput::none) {
    // One check for both the rejected column and the run.
    if (!evaluator_.run(in, results, units)) return reject(evaluator_.check());
    used = evaluator_.check().inputs;
    ++counts.evaluations;
  } else {
    RunInputs checked = in;
    if (plan_.solve == SolvedInput::thickness) checked.thickness = checked.diameter;
    if (plan_.solve == SolvedInput::obliquity) checked.obliquity = 0;
    const InputCheck check = checkInputs(checked, units);
    if (!check.accepted()) return reject(check);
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
  return true;
}

template <class Emit>
RowMaker::Counts RowMaker::makeRows(std::uint64_t first, std::uint64_t count, Emit emit) {
  assert(first + count <= plan_.rowCount);
  Counts counts;
  Walk walk = startAt(first);
  for (std::uint64_t row = first; row < first + count; ++row) {
    if (row != first) step(walk);
    RowOutput line;
    RunResults results;
    makeRow(walk, line, results, counts);
    emit(row, walk.caseIndex, line);
  }
  return counts;
}

RowMaker::Counts RowMaker::writeRows(std::uint64_t first, std::uint64_t count, RowText& out) {
  return makeRows(first, count, [&](std::uint64_t, std::size_t, const RowOutput& line) {
    writer_.writeRow(out, line, &memo_);
  });
}

RowMaker::Counts RowMaker::takeRows(std::uint64_t first, std::uint64_t count,
                                    const RowTaker& take) {
  return makeRows(first, count, [&](std::uint64_t row, std::size_t caseIndex,
                                    const RowOutput& line) { take(row, caseIndex, line); });
}

}  // namespace armorpen::table
