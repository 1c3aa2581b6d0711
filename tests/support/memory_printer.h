#ifndef ARMORPEN_TESTS_SUPPORT_MEMORY_PRINTER_H
#define ARMORPEN_TESTS_SUPPORT_MEMORY_PRINTER_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace armorpen::test_support {

// A printer that keeps every byte it is given, for tests. It can be told
// to fail, to show how failures reach the console.
class MemoryPrinter : public platform::Printer {
 public:
  platform::PrinterReport write(std::string_view text) override;
  platform::PrinterReport finish() override;
  void beginRegion(PageRegion region) override { regions_.push_back({region, text_.size()}); }

  // Everything written so far (nothing while failing).
  const std::string& text() const { return text_; }
  // Whether finish() was called.
  bool finished() const { return finished_; }

  // Each region the printer was told of, and where in text() it began.
  struct RegionMark {
    PageRegion region;
    std::size_t at;
  };
  const std::vector<RegionMark>& regions() const { return regions_; }

  // From now on the printer takes nothing and reports `report`, once per
  // page as a real printer does.
  void failWith(platform::PrinterReport report);

 private:
  platform::PrinterReport failure();

  std::string text_;
  std::vector<RegionMark> regions_;
  bool finished_ = false;
  platform::PrinterReport failureReport_;
  bool failureReportedOnPage_ = false;
};

}  // namespace armorpen::test_support

#endif
