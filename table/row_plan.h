#ifndef ARMORPEN_TABLE_ROW_PLAN_H
#define ARMORPEN_TABLE_ROW_PLAN_H

// The rows a command asks for, and how one row is computed and written.
//
// Rows are the cases of the case list (one case with no columns when there
// is none), each crossed with every combination of the swept inputs that
// the cases do not give, the last input turning fastest. Row i is computed
// from i alone, so rows can be made in any order and by any thread and
// still come out the same.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <armorpen/armorpen.h>

#include "by_range.h"
#include "case_list.h"
#include "row_text.h"
#include "row_writer.h"
#include "sweep.h"

namespace armorpen::table {

struct RowPlan {
  UnitSystem units = UnitSystem::imperial;
  SolvedInput solve = SolvedInput::none;
  CaseList cases;                 // at least one case
  std::array<Sweep, kInputCount> sweeps;    // the inputs the cases do not give, in the table's units
  std::uint64_t crossCount = 1;   // rows per case
  std::uint64_t rowCount = 1;
  // Rows by range: the range and the muzzle velocity sit in the obliquity
  // and velocity slots of the sweeps and cases (by_range.h).
  std::shared_ptr<const ByRangePlan> byRange;
};

// The plan's rows made one after another; one per thread.
class RowMaker {
 public:
  RowMaker(const RowPlan& plan, const RowWriter& writer) : plan_(plan), writer_(writer) {}

  struct Counts {
    std::uint64_t rejected = 0;
    std::uint64_t evaluations = 0;  // model runs
  };
  // Writes rows [first, first + count) into `out`.
  Counts writeRows(std::uint64_t first, std::uint64_t count, RowText& out);

  // Hands rows [first, first + count) to `take` as values, with the index
  // of each row and of its case. The row lives only for the call.
  using RowTaker = std::function<void(std::uint64_t row, std::size_t caseIndex, const RowOutput&)>;
  Counts takeRows(std::uint64_t first, std::uint64_t count, const RowTaker& take);

 private:
  // The inputs of row i as given (in the table's units).
  std::array<float, kInputCount> rowInputs(std::uint64_t row) const;

  // Rows one after another: where the walk stands and the inputs there.
  struct Walk {
    std::uint64_t caseIndex = 0;
    std::array<std::uint64_t, kInputCount> index{};  // into each swept input
    std::array<float, kInputCount> given{};          // in the table's units
    std::array<float, kInputCount> model{};          // in the model's units
    Case current;                                    // the case of the row
    std::size_t caseBlock = 0;                       // where the list keeps it
  };
  Walk startAt(std::uint64_t row) const;
  void step(Walk& walk) const;
  void setInput(Walk& walk, std::size_t field, float value) const;

  // Computes the row the walk stands at into row_ and `line`; returns
  // false for a rejected row.
  bool makeRow(const Walk& walk, RowOutput& line, Counts& counts);

  template <class Emit>
  Counts makeRows(std::uint64_t first, std::uint64_t count, Emit emit);

  const RowPlan& plan_;
  const RowWriter& writer_;
  FigureMemo memo_;
  RowEvaluator evaluator_;
  Row row_;  // the last row made
  ByRangeRows byRange_;
  RangeFigures rangeFigures_;
};

}  // namespace armorpen::table

#endif
