#ifndef ARMORPEN_TESTS_SUPPORT_MEMORY_PRINTER_H
#define ARMORPEN_TESTS_SUPPORT_MEMORY_PRINTER_H

#include <string>
#include <string_view>

#include "platform/printer.h"

namespace armorpen::test_support {

// A printer that keeps every byte it is given, for tests. It can be told
// to fail, to show how failures reach the console.
class MemoryPrinter : public platform::Printer {
 public:
  platform::PrinterReport write(std::string_view text) override;
  platform::PrinterReport finish() override;

  // Everything written so far (nothing while failing).
  const std::string& text() const { return text_; }
  // Whether finish() was called.
  bool finished() const { return finished_; }

  // From now on the printer takes nothing and reports `report`, once per
  // page as a real printer does.
  void failWith(platform::PrinterReport report);

 private:
  platform::PrinterReport failure();

  std::string text_;
  bool finished_ = false;
  platform::PrinterReport failureReport_;
  bool failureReportedOnPage_ = false;
};

}  // namespace armorpen::test_support

#endif
