#include "tests/support/memory_printer.h"

namespace armorpen::test_support {

using platform::PrinterReport;

void MemoryPrinter::failWith(PrinterReport report) {
  failureReport_ = std::move(report);
  failureReportedOnPage_ = false;
}

PrinterReport MemoryPrinter::failure() {
  if (failureReportedOnPage_) return {};
  failureReportedOnPage_ = true;
  return failureReport_;
}

PrinterReport MemoryPrinter::write(std::string_view text) {
  if (failureReport_.empty()) {
    text_ += text;
    return {};
  }
  PrinterReport result = failure();
  // A form feed (with the line end written after it) ends the page; the
  // next page reports afresh.
  if (text.find('\f') != std::string_view::npos) failureReportedOnPage_ = false;
  return result;
}

PrinterReport MemoryPrinter::finish() {
  finished_ = true;
  return {};
}

}  // namespace armorpen::test_support
