#ifndef ARMORPEN_REPORT_REPORT_LINES_H
#define ARMORPEN_REPORT_REPORT_LINES_H

// The results screen, the result sheet and the introduction page as data:
// lines of pieces, each a text as it stands or a figure. Whoever shows
// them (the console dialogue through its devices, the web page through
// the WebAssembly module) writes the pieces of a line one after another;
// a figure is written in the number form (numberForm()).

#include <string>
#include <string_view>
#include <vector>

#include <armorpen/armorpen.h>

#include "report/page_region.h"

namespace armorpen {

struct ReportPiece {
  enum class Kind { text, figure };
  Kind kind = Kind::text;
  // The text of a text piece. Every report text is a constant of the
  // program, so the view stays valid.
  std::string_view text;
  // The value of a figure piece.
  float value = 0;
  // The output column a figure shows ("nbl", see kOutputs), empty for a
  // figure that is no output column (an input, the rounded velocity).
  std::string_view column;

  static ReportPiece words(std::string_view text) { return {Kind::text, text, 0, {}}; }
  static ReportPiece figure(float value, std::string_view column = {}) {
    return {Kind::figure, {}, value, column};
  }
};

// A line; an empty one is a blank line.
using ReportLine = std::vector<ReportPiece>;
using ReportLines = std::vector<ReportLine>;

// A figure in the number form of both devices: one blank or a minus sign,
// the figure (formatFigure()), one blank.
std::string numberForm(float value);

// A line as plain text, its figures in the number form.
std::string lineText(const ReportLine& line);

// The results screen of a run. `results` are the run's figures in `units`
// (the dialogue's are imperial): the unit words are those of `units`.
ReportLines screenLines(const RunResults& results, UnitSystem units = UnitSystem::imperial);

// One result sheet, in the model's units as the printer prints them: the
// inputs (rounded as the sheet shows them) and the run's figures, on the
// top or the bottom half of a page. A top sheet opens with the page header
// and ends with the separator block. The eject after a bottom sheet is the
// printer's business, not a line.
ReportLines sheetLines(const RunInputs& inputs, const RunResults& results, PageRegion half);

// The introduction page, without the eject that ends it.
ReportLines introductionLines();

}  // namespace armorpen

#endif
