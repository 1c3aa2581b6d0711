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
#include <cstdint>
#include <string>

#include <armorpen/armorpen.h>

#include "case_list.h"
#include "row_text.h"
#include "row_writer.h"
#include "sweep.h"

namespace armorpen::table {

struct RowPlan {
  UnitSystem units = UnitSystem::imperial;
  SolvedInput solve = SolvedInput::none;
  CaseList cases;                 // at least one case
  std::array<Sweep, 7> sweeps;    // the inputs the cases do not give, in the table's units
  std::uint64_t crossCount = 1;   // rows per case
  std::uint64_t rowCount = 1;
};

// The plan's rows written one after another; one per thread.
class RowMaker {
 public:
  RowMaker(const RowPlan& plan, const RowWriter& writer) : plan_(plan), writer_(writer) {}

  struct Counts {
    std::uint64_t rejected = 0;
    std::uint64_t evaluations = 0;  // model runs
  };
  // Writes rows [first, first + count) into `out`.
  Counts writeRows(std::uint64_t first, std::uint64_t count, RowText& out);

  // The inputs of row i as given (in the table's units).
  std::array<float, 7> rowInputs(std::uint64_t row) const;

 private:
  const RowPlan& plan_;
  const RowWriter& writer_;
  std::string reason_;
  FigureMemo memo_;
  RunEvaluator evaluator_;  // rows without --solve
};

}  // namespace armorpen::table

#endif
