#include "platform/appending_printer.h"

#include <gtest/gtest.h>

#include "tests/support/printer_reports.h"

#include <string>
#include <vector>

namespace armorpen::platform {
namespace {

using test_support::shown;

// A file in memory whose open and appends fail when told to: the calls a
// system's file printer gives, recorded.
class MemoryFile : public AppendingPrinter {
 public:
  bool openFails = false;
  bool appendFails = false;
  bool open = false;
  std::string bytes;
  std::vector<std::string> appends;
  int opens = 0;

 private:
  PrinterReport openFile() override {
    if (open) return {};
    ++opens;
    if (openFails) return PrinterReport::fault("cannot open");
    open = true;
    return {};
  }
  PrinterReport appendToFile(std::string_view text) override {
    if (appendFails) {
      open = false;
      return PrinterReport::fault("cannot write");
    }
    appends.emplace_back(text);
    bytes += text;
    return {};
  }
  void closeFile() override { open = false; }
};

// The complete lines of a write go out in one append; the line in progress
// waits for its end, or for finish(). Nothing is opened before a line.
TEST(AppendingPrinterTest, AppendsCompleteLinesInOneGo) {
  MemoryFile file;
  EXPECT_EQ(shown(file.write("Diameter =")), std::nullopt);
  EXPECT_EQ(file.opens, 0);
  EXPECT_EQ(shown(file.write(" 3 inches\nWeight = 15\nQual")), std::nullopt);
  EXPECT_EQ(shown(file.write("ity\n\f\n")), std::nullopt);
  EXPECT_EQ(file.appends, (std::vector<std::string>{"Diameter = 3 inches\nWeight = 15\n", "Quality\n\f\n"}));
  EXPECT_EQ(shown(file.write("unfinished")), std::nullopt);
  EXPECT_EQ(shown(file.finish()), std::nullopt);
  EXPECT_EQ(file.bytes, "Diameter = 3 inches\nWeight = 15\nQuality\n\f\nunfinished");
  EXPECT_FALSE(file.open);
  EXPECT_EQ(file.opens, 1);
}

// A page that fails says so once and drops its rest; after its form feed
// the next page opens again and is printed when the trouble has passed.
TEST(AppendingPrinterTest, FailsOncePerPageAndTriesAgainOnTheNext) {
  const struct {
    const char* name;
    bool openFails, appendFails;
    const char* message;
  } cases[] = {
      {"open", true, false, "Printer error: cannot open"},
      {"append", false, true, "Printer error: cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile file;
    file.openFails = c.openFails;
    file.appendFails = c.appendFails;
    EXPECT_EQ(shown(file.write("line 1\n")), c.message);
    EXPECT_EQ(shown(file.write("line 2\n")), std::nullopt);
    EXPECT_EQ(shown(file.write("\f\n")), std::nullopt);
    EXPECT_EQ(shown(file.write("next page\n")), c.message);
    EXPECT_EQ(shown(file.write("\f\n")), std::nullopt);
    file.openFails = file.appendFails = false;
    EXPECT_EQ(shown(file.write("kept\n")), std::nullopt);
    EXPECT_EQ(shown(file.finish()), std::nullopt);
    EXPECT_EQ(file.bytes, "kept\n");
  }
}

}  // namespace
}  // namespace armorpen::platform
