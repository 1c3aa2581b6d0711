#ifndef ARMORPEN_PYTHON_TABLE_ROWS_H
#define ARMORPEN_PYTHON_TABLE_ROWS_H

// The rows of a table computed into columns, for the Python module: the
// inputs come as arrays of doubles, the figures go out as arrays of the
// values the table program's text states (shown_value.h). Rows are
// independent, so they are split among threads and come out the same for
// any number of them. Nothing here touches Python objects: the module runs
// it with the interpreter lock released.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <armorpen/armorpen.h>

namespace armorpen::python {

// Which input a table solves for, as the table program's --solve.
using Solved = SolvedInput;

// One input's values: `values[row * step]`, step 0 for one value that every
// row shares, 1 for a value per row.
struct InputColumn {
  const double* values = nullptr;
  std::size_t step = 0;
};

// The mode code of a row: the mode's code plus 2 (0 noseFirstByVelocity,
// 1 alwaysNoseFirst, 2 noseFirstAtLowObliquity, 3 baseFirst), or
// kNoMode for a rejected row.
inline constexpr std::int8_t kNoMode = -1;
std::int8_t modeCode(PenetrationMode mode);

// Where the figures of every row go, each array with room for all rows.
// A figure the row does not have (a rejected row, energy_ratio outside its
// modes, the exit figures of an incomplete penetration, a solution that
// does not exist) is NaN.
struct OutputColumns {
  double* solved = nullptr;   // only for a table that solves
  double* inputs[kInputCount] = {};
  double* figures[kOutputCount] = {};
  std::int8_t* mode = nullptr;
  std::uint8_t* complete = nullptr;  // 0 or 1; 0 for a rejected row
  std::int32_t* rejected = nullptr;  // an index into TableRun::reasons, 0 when accepted
};

struct TableRequest {
  InputColumn inputs[kInputCount];
  std::size_t rows = 0;
  UnitSystem units = UnitSystem::imperial;
  Solved solved = Solved::none;
  unsigned jobs = 1;
  // Asked now and then, on the calling thread, while the rows are made;
  // true stops the table. None: the table is made to its end.
  std::function<bool()> interrupted;
};

struct TableRun {
  // Why rows were rejected, each text once; reasons[0] is "" (accepted).
  std::vector<std::string> reasons;
  std::uint64_t rejectedRows = 0;
  // Whether `interrupted` stopped the table; its rows are then incomplete.
  bool interrupted = false;
};

// Fills `out` with the rows of `request`. Throws std::system_error when no
// thread can be started.
TableRun computeTable(const TableRequest& request, const OutputColumns& out);

}  // namespace armorpen::python

#endif
