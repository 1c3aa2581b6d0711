#ifndef ARMORPEN_TABLE_ROW_WRITER_H
#define ARMORPEN_TABLE_ROW_WRITER_H

// The rows of the table, as CSV or JSON Lines.
//
// Columns, in order (the first only for an inverse solution):
//   solved_thickness | solved_obliquity   the solved value, empty (null) if none
//   diameter weight thickness quality obliquity velocity elongation
//                          the inputs as the model used them, after the
//                          clamps of the entry (so 79.9999 for 80 degrees)
//   mode                   the penetration mode by name
//   nbl nbl_nose_first nose_first_ratio velocity_ratio
//   energy_density normal_energy_density energy_nbl
//   energy_ratio           only in the modes alwaysNoseFirst and
//                          noseFirstByVelocity, empty otherwise
//   complete               true or false
//   exit_angle deflection remaining_velocity
//                          only for a complete penetration, empty otherwise
// Every result is the rounded value the results screen shows. CSV follows
// RFC 4180: comma-separated, each record ended by CR LF, a header record
// first unless it is turned off. No field ever holds a comma, a quote or a
// line break, so none is quoted. JSON Lines: one object per line, ended by
// LF, with the column names as keys; an empty field is null, and so is a
// figure that is not finite (JSON has no infinity or NaN).

#include <optional>
#include <string>
#include <string_view>

#include <armorpen/armorpen.h>

#include "figure.h"
#include "output_buffer.h"

namespace armorpen::table {

enum class RowFormat { csv, jsonLines };

// The input whose largest penetrated value a row gives, if any.
enum class SolvedInput { none, thickness, obliquity };

// The figure of an input as a row shows it.
std::string figureText(float value);

class RowWriter {
 public:
  RowWriter(OutputBuffer& out, RowFormat format, SolvedInput solved);

  // The CSV header record; nothing for JSON Lines.
  void writeHeader();

  // One row. `inputs` are the texts of the seven input columns.
  // `solvedValue` is read only when a solved column exists; empty means that
  // no value of the searched range penetrates.
  void writeRow(const std::optional<std::string_view>& solvedValue,
                const std::string_view (&inputs)[7], const RunResults& results);

 private:
  OutputBuffer& out_;
  RowFormat format_;
  SolvedInput solved_;
};

}  // namespace armorpen::table

#endif
