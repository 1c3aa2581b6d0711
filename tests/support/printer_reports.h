#ifndef ARMORPEN_TESTS_SUPPORT_PRINTER_REPORTS_H
#define ARMORPEN_TESTS_SUPPORT_PRINTER_REPORTS_H

#include <optional>
#include <string>

#include "platform/printer.h"

namespace armorpen::test_support {

// A printer's report as the console shows it (its lines, each with the
// lead of its kind), or nothing when the printer had nothing to say.
inline std::optional<std::string> shown(const platform::PrinterReport& report) {
  if (report.empty()) return std::nullopt;
  return report.text();
}

}  // namespace armorpen::test_support

#endif
