/*
 * Turns row numbers into inputs and runs the model on them. A walk is placed at its first row by
 * division and then moved on one row at a time, which converts just the inputs that change. Each
 * row is computed into the maker's own row_ and handed to an emitter, which either writes it as
 * text or passes it to a callback. As row_, the memo and the range figures are reused from row to
 * row, two threads must not share a maker.
 */
#include "row_plan.h"

#include <cassert>

#include "typed_value.h"

namespace armorpen::table {
namespace {

// What input k measures and where it is stored.
constexpr Quantity quantityOf(std::size_t k) { return kInputs[k].unit.quantity; }
// A pointer to member, so that loops over the inputs can fill a RunInputs by index.
constexpr float RunInputs::*memberOf(std::size_t k) { return kInputs[k].member; }
constexpr std::size_t kInputSlots = static_cast<std::size_t>(kInputCount);

}  // namespace

// Takes the row number apart from the last input to the first, which relies on crossCount being
// the product of the sizes of the sweeps in use. With sweeps of 3 and 4 values, crossCount is 12
// and row 17 is case 1 with rest 5: the last input takes index 5 % 4 = 1, the one before it 5 / 4
// = 1.
std::array<float, kInputCount> RowMaker::rowInputs(std::uint64_t row) const {
  const Case entry = plan_.cases.at(row / plan_.crossCount);
  std::uint64_t rest = row % plan_.crossCount;
  std::array<float, kInputCount> values{};
  for (int i = kInputCount - 1; i >= 0; --i) {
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

// Divides as rowInputs does but keeps the indices, which step needs to go on from here.
RowMaker::Walk RowMaker::startAt(std::uint64_t row) const {
  Walk walk;
  walk.caseIndex = row / plan_.crossCount;
  std::uint64_t rest = row % plan_.crossCount;
  for (int i = kInputCount - 1; i >= 0; --i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (plan_.cases.given[k]) continue;
    walk.index[k] = rest % plan_.sweeps[k].size();
    rest /= plan_.sweeps[k].size();
  }
  walk.given = rowInputs(row);
  plan_.cases.load(walk.caseIndex, walk.current, walk.caseBlock);
  for (std::size_t i = 0; i < kInputSlots; ++i) {
    // A case's inputs are in the model's units already, converted from the
    // units of their columns.
    walk.model[i] = plan_.cases.given[i] ? walk.current.modelValues[i]
                                         : toModelUnits(walk.given[i], quantityOf(i), plan_.units);
  }
  return walk;
}

// Changes both forms of an input together, so that the row shown and the row computed agree.
void RowMaker::setInput(Walk& walk, std::size_t field, float value) const {
  walk.given[field] = value;
  walk.model[field] = toModelUnits(value, quantityOf(field), plan_.units);
}

// The next row: the indices turn like an odometer, and only the inputs that
// change are converted again.
void RowMaker::step(Walk& walk) const {
  // With sweeps of 3 and 4 values, indices (1, 3) become (2, 0): the last input wraps to its first
  // value, and the one before it moves on and ends the step.
  for (int i = kInputCount - 1; i >= 0; --i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (plan_.cases.given[k]) continue;
    const Sweep& sweep = plan_.sweeps[k];
    // A single value would wrap to itself, so passing over it saves a conversion.
    if (sweep.size() == 1) continue;
    if (++walk.index[k] < sweep.size()) {
      setInput(walk, k, typedFloat(sweep.at(walk.index[k])));
      return;
    }
    walk.index[k] = 0;
    setInput(walk, k, typedFloat(sweep.at(0)));
  }
  // Reached when no swept input could move on: they are all back at their first values, and the
  // next case begins.
  ++walk.caseIndex;
  assert(walk.caseIndex < plan_.cases.size());
  plan_.cases.load(walk.caseIndex, walk.current, walk.caseBlock);
  const Case& next = walk.current;
  for (std::size_t k = 0; k < kInputSlots; ++k) {
    if (!plan_.cases.given[k]) continue;
    walk.given[k] = next.values[k];
    walk.model[k] = next.modelValues[k];
  }
}

// The line points into the walk and the maker's members, so it holds until the next step or row.
bool RowMaker::makeRow(const Walk& walk, RowOutput& line, Counts& counts) {
  line.passThrough = &walk.current.passThrough;
  RunInputs given;
  RunInputs model;
  for (std::size_t i = 0; i < kInputSlots; ++i) {
    given.*memberOf(i) = walk.given[i];
    model.*memberOf(i) = walk.model[i];
  }
  if (plan_.byRange) {
    // The striking velocity and obliquity of the range take the places of
    // the muzzle velocity and the range.
    line.range = &rangeFigures_;
    float shown[kInputSlots];
    for (std::size_t i = 0; i < kInputSlots; ++i) shown[i] = walk.given[i];
    std::string reason;
    const bool struck = byRange_.apply(*plan_.byRange, plan_.units, model, shown, rangeFigures_, reason);
    // Copied back for a rejected row too, as that row shows its inputs as well.
    for (std::size_t i = 0; i < kInputSlots; ++i) given.*memberOf(i) = shown[i];
    if (!struck) {
      // Starts from an empty row, so no figures of the row before remain in a rejected one.
      row_ = Row{};
      row_.units = plan_.units;
      row_.solved = plan_.solve;
      row_.inputs = given;
      row_.modelInputs = model;
      row_.problems = {InputProblem{InputField::obliquity, reason}};
      row_.refusal = reason;
      line.row = &row_;
      ++counts.rejected;
      return false;
    }
  }
  // A combination outside the entry's limits (the thickness in calibres of
  // the diameter) gives a rejected row.
  evaluator_.run(given, model, plan_.units, plan_.solve, row_);
  line.row = &row_;
  // Counted before the row is judged, so the model runs of a rejected row are included.
  counts.evaluations += row_.evaluations;
  if (row_.accepted()) return true;
  ++counts.rejected;
  return false;
}

// A template, so writeRows does not go through a std::function for each row.
template <class Emit>
RowMaker::Counts RowMaker::makeRows(std::uint64_t first, std::uint64_t count, Emit emit) {
  assert(first + count <= plan_.rowCount);
  Counts counts;
  Walk walk = startAt(first);
  for (std::uint64_t row = first; row < first + count; ++row) {
    // Steps before each row but the first rather than after each, so the walk does not run past
    // the last case at the end of the plan.
    if (row != first) step(walk);
    RowOutput line;
    makeRow(walk, line, counts);
    emit(row, walk.caseIndex, line);
  }
  return counts;
}

RowMaker::Counts RowMaker::writeRows(std::uint64_t first, std::uint64_t count, RowText& out) {
  return makeRows(first, count, [&](std::uint64_t, std::size_t, const RowOutput& line) {
    // The memo carries over between rows: a figure with the same bits as the one before it in its
    // column is copied, not formatted again.
    writer_.writeRow(out, line, &memo_);
  });
}

RowMaker::Counts RowMaker::takeRows(std::uint64_t first, std::uint64_t count,
                                    const RowTaker& take) {
  return makeRows(first, count, [&](std::uint64_t row, std::size_t caseIndex,
                                    const RowOutput& line) { take(row, caseIndex, line); });
}

}  // namespace armorpen::table
