#include "platform/printer_choice.h"

#include <gtest/gtest.h>

namespace armorpen::platform {
namespace {

using Kind = PrinterChoice::Kind;

// Every system reads ARMORPEN_PRINTER by the same rules.
TEST(PrinterChoiceTest, TheSettingChoosesThePrinter) {
  const struct {
    const char* setting;
    Kind kind;
  } cases[] = {
      {nullptr, Kind::spooler},
      {"", Kind::spooler},
      {"sheets.txt", Kind::textFile},
      {"/dev/lp0", Kind::textFile},
      {"sheets.pdf", Kind::pdfFile},
      {"out/Sheets.PDF", Kind::pdfFile},
      {"C:\\sheets\\run.Pdf", Kind::pdfFile},
      {"sheets.pdf.txt", Kind::textFile},
      // A name that is the extension alone is no PDF name.
      {".pdf", Kind::textFile},
      {"dir/.pdf", Kind::textFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
    const PrinterChoice choice = choosePrinter(c.setting);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.path, c.kind == Kind::spooler ? "" : c.setting);
  }
}

}  // namespace
}  // namespace armorpen::platform
