#ifndef ARMORPEN_REPORT_SHEET_TEXTS_H
#define ARMORPEN_REPORT_SHEET_TEXTS_H

// The lines that frame a result sheet: written by the printed report, and
// looked for by the page layout to tell the halves of a page apart.

#include <string_view>

namespace armorpen {

// Opens the top sheet of a page.
inline constexpr std::string_view kPageHeader = "** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **";
// The first line of every sheet, the first of a bottom sheet's page half.
inline constexpr std::string_view kSheetStart = "  **INPUTS:";
// Ends the top sheet, between two blank lines.
inline constexpr std::string_view kSheetSeparator = "** ** ** ** ** ** **";

}  // namespace armorpen

#endif
