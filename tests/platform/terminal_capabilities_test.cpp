#include "platform/posix/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace armorpen::platform {
namespace {

struct TerminalCase {
  const char* type;  // nullptr: TERM as the test runs
  bool movesCursor;
  std::string clearScreen;
  std::string upTwo;     // cursor up two rows
  std::string leftTwo;   // left two columns
  std::string rightTen;  // right ten columns
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << (c.type == nullptr ? "(null)" : c.type); }

class TerminalCapabilitiesTest : public ::testing::TestWithParam<TerminalCase> {};

// What the line editor and the results screen get from each kind of
// terminal: its own sequences where it moves the cursor, nothing where it
// cannot (then the console writes a plain line and a form feed).
TEST_P(TerminalCapabilitiesTest, TerminfoGivesTheTerminalsOwnSequences) {
  const TerminalCase& c = GetParam();
  const TerminalCapabilities capabilities = readTerminalCapabilities(c.type);
  EXPECT_EQ(capabilities.movesCursor, c.movesCursor);
  EXPECT_EQ(capabilities.clearScreen, c.clearScreen);
  if (!c.movesCursor) return;
  const TerminfoControls controls(capabilities);
  EXPECT_EQ(controls.up(2), c.upTwo);
  EXPECT_EQ(controls.left(2), c.leftTwo);
  EXPECT_EQ(controls.right(10), c.rightTen);
  EXPECT_FALSE(controls.clearToEnd().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalCapabilitiesTest,
    ::testing::Values(TerminalCase{"xterm", true, "\x1b[H\x1b[2J", "\x1b[2A", "\b\b", "\x1b[10C"},
                      TerminalCase{"vt52", true, "\x1bH\x1bJ", "\x1b" "A\x1b" "A", "\x1b" "D\x1b" "D",
                                   "\x1b" "C\x1b" "C\x1b" "C\x1b" "C\x1b" "C\x1b" "C\x1b" "C\x1b" "C\x1b" "C\x1b" "C"},
                      TerminalCase{"dumb", false, "", "", "", ""},
                      TerminalCase{"no-such-terminal", false, "", "", "", ""},
                      TerminalCase{"", false, "", "", "", ""}),
    [](const ::testing::TestParamInfo<TerminalCase>& info) {
      const std::string type = info.param.type;
      if (type.empty()) return std::string("empty");
      std::string name;
      for (const char c : type) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace armorpen::platform
