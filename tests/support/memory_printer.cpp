#include "tests/support/memory_printer.h"

namespace armorpen::test_support {

void MemoryPrinter::failWith(std::string message) {
  failureMessage_ = std::move(message);
  failureReportedOnPage_ = false;
}

std::optional<std::string> MemoryPrinter::failure() {
  if (failureReportedOnPage_) return std::nullopt;
  failureReportedOnPage_ = true;
  return failureMessage_;
}

std::optional<std::string> MemoryPrinter::write(std::string_view text) {
  if (!failureMessage_) {
    text_ += text;
    return std::nullopt;
  }
  std::optional<std::string> result = failure();
  // A form feed (with the line end written after it) ends the page; the
  // next page reports afresh.
  if (text.find('\f') != std::string_view::npos) failureReportedOnPage_ = false;
  return result;
}

std::optional<std::string> MemoryPrinter::finish() {
  finished_ = true;
  return std::nullopt;
}

}  // namespace armorpen::test_support
