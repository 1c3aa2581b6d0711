#ifndef ARMORPEN_TESTS_SUPPORT_MEMORY_PRINTER_H
#define ARMORPEN_TESTS_SUPPORT_MEMORY_PRINTER_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace armorpen::test_support {

// A printer that keeps every byte it is given, for tests. It can be told
// to fail, to show how failures reach the console.
class MemoryPrinter : public platform::Printer {
 public:
  std::optional<std::string> write(std::string_view text) override;
  std::optional<std::string> finish() override;

  // Everything written so far (nothing while failing).
  const std::string& text() const { return text_; }
  // Whether finish() was called.
  bool finished() const { return finished_; }

  // From now on the printer takes nothing and reports `message`, once per
  // page as a real printer does.
  void failWith(std::string message);

 private:
  std::optional<std::string> failure();

  std::string text_;
  bool finished_ = false;
  std::optional<std::string> failureMessage_;
  bool failureReportedOnPage_ = false;
};

}  // namespace armorpen::test_support

#endif
