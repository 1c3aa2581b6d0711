// Entry lines at a real terminal edit like a shell's command line: keys
// typed in a pseudo-terminal, the entry the program took (seen in the plate
// thickness limit it computes from the diameter) and the line the screen
// shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/dialogue_steps.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

// A pause between two chunks of keys, as a slow typist makes.
constexpr const char* kPause = "<pause>";

struct EditedEntry {
  const char* name;
  std::vector<std::string> keys;  // sent chunk by chunk; Enter not included
  std::string entry;              // what the prompt's line shows
  std::string maximum;            // the maximum thickness, 6 calibres of it
  // Whether the test screen can show the line: it takes a byte for a
  // cell, so a line that held a UTF-8 character is checked by its entry.
  bool screenShowsLine = true;
};

void PrintTo(const EditedEntry& c, std::ostream* out) { *out << c.name; }

// The screen line that starts with `prompt`, the last one.
std::string lineOf(const Screen& screen, std::string_view prompt) {
  const std::vector<std::string> lines = screen.lines();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->starts_with(prompt.substr(0, prompt.size() - 1))) return *line;
  }
  return "";
}

std::string maximumLine(const std::string& inches) {
  return "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = " + inches + " INCHES";
}

class LineEditingTest : public ::testing::TestWithParam<EditedEntry> {};

TEST_P(LineEditingTest, KeysEditTheDiameterEntry) {
  const EditedEntry& c = GetParam();
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, 0));
  for (const std::string& chunk : c.keys) {
    if (chunk == kPause) {
      session.pump(milliseconds(300));
    } else {
      session.send(chunk);
    }
  }
  const std::size_t from = session.outputSize();
  session.send("\n");
  ASSERT_TRUE(awaitEntryPrompt(session, kEntryPrompts[1], from));
  if (c.screenShowsLine) {
    EXPECT_EQ(lineOf(session.screen(), kDiameterPrompt), std::string(kDiameterPrompt) + c.entry);
  }
  session.send("\n");
  ASSERT_TRUE(awaitEntryPrompt(session, kEntryPrompts[2], from));
  EXPECT_NE(session.screen().text().find(maximumLine(c.maximum)), std::string::npos) << session.screen().text();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditingTest,
    ::testing::Values(
        EditedEntry{"left_arrow", {"13\x1b[D" "2"}, "123", "738"},
        EditedEntry{"left_arrow_application_mode", {"13\x1bOD" "2"}, "123", "738"},
        EditedEntry{"right_arrow", {"13\x1b[D\x1b[D\x1b[C" "2"}, "123", "738"},
        EditedEntry{"home_and_end", {"23\x1b[H" "1\x1b[F" "4"}, "1234", "7404"},
        EditedEntry{"home_and_end_keypad", {"23\x1b[1~" "1\x1b[4~" "4"}, "1234", "7404"},
        EditedEntry{"ctrl_a_and_ctrl_e", {"23\x01" "1\x05" "4"}, "1234", "7404"},
        EditedEntry{"delete_mid_line", {"1x23\x1b[D\x1b[D\x1b[D\x1b[3~"}, "123", "738"},
        EditedEntry{"backspace_mid_line", {"1x23\x1b[D\x1b[D\x7f"}, "123", "738"},
        EditedEntry{"ctrl_k", {"12399\x1b[D\x1b[D\x0b"}, "123", "738"},
        EditedEntry{"ctrl_u", {"99123\x1b[D\x1b[D\x1b[D\x15"}, "123", "738"},
        EditedEntry{"ctrl_w", {"12 99\x17\x7f" "3"}, "123", "738"},
        EditedEntry{"unknown_sequences", {"1\x1b[15~" "2\x1b[200~" "3\x1b[1;5C"}, "123", "738"},
        EditedEntry{"utf8_character", {"12\xc3\xa9" "3\x1b[D\x7f"}, "123", "738", false},
        EditedEntry{"tab_and_alt_key", {"1\t2\x1bx" "3"}, "123", "738"},
        EditedEntry{"slow_escape", {"12", "\x1b", kPause, "3"}, "123", "738"},
        EditedEntry{"keys_one_by_one", {"1", "3", "\x1b[D", "2", "\x1b[F"}, "123", "738"}),
    [](const ::testing::TestParamInfo<EditedEntry>& info) { return info.param.name; });

// Up and Down go through the earlier entries of the same question only.
TEST(LineEditingHistoryTest, UpRecallsTheEarlierEntriesOfTheSameQuestion) {
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(enterRun(session, 0, {"4", "20", "", "", "", "", ""}));
  std::size_t from = session.outputSize();
  session.send("n");
  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, from));
  from = session.outputSize();
  session.send("n");
  ASSERT_TRUE(awaitKeyQuestion(session, kAnotherRunQuestion, from));
  from = session.outputSize();
  session.send("y");
  ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, from));

  // The diameter's history holds "4"; a second Up stays at it.
  from = session.outputSize();
  session.send("7\x1b[A\x1b[A\n");
  ASSERT_TRUE(awaitEntryPrompt(session, kEntryPrompts[1], from));
  EXPECT_EQ(lineOf(session.screen(), kDiameterPrompt), std::string(kDiameterPrompt) + "4");
  // The weight's holds "20"; Down comes back to the line being typed.
  from = session.outputSize();
  session.send("15\x1b[A\x1b[B\n");
  ASSERT_TRUE(awaitEntryPrompt(session, kEntryPrompts[2], from));
  EXPECT_EQ(lineOf(session.screen(), kEntryPrompts[1]), std::string(kEntryPrompts[1]) + "15");
  EXPECT_NE(session.screen().text().find(maximumLine("24")), std::string::npos) << session.screen().text();
  // The thickness was never typed: Up finds nothing, and Enter keeps 3.
  from = session.outputSize();
  session.send("\x1b[A\n");
  ASSERT_TRUE(awaitEntryPrompt(session, kEntryPrompts[3], from));
  EXPECT_NE(session.output().find("Plate Thickness Used is 3 inches", from), std::string::npos);
}

}  // namespace
}  // namespace armorpen::e2e
