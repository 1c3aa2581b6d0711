// The dialogue at a real terminal: what the screen shows, which keys the
// terminal echoes and which the program reads as one key.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/e2e/dialogue_steps.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t last = line.find_last_not_of(' ');
    line.erase(last == std::string::npos ? 0 : last + 1);
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

TEST(TerminalDialogueTest, FirstScreenIsClearedBannerNotesAndDiameterPrompt) {
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, 0));

  const std::vector<std::string> expected = {
      " NAVY BALLISTIC LIMIT, ENERGY, EXIT ANGLE, & REMAINING VELOCITY FOR PROJECTILES",
      " LIKE WWII U.S. ARMY 3-INCH M79 AP SHOT (TANGENT OGIVE W/1.667-CALIBER RADIUS)",
      " VS WWII U.S. NAVY CLASS 'B' ARMOR OR S.T.S. OF 115,000 P.S.I. TENSILE STRENGTH",
      " (THIS ARMOR HAS A PLATE QUALITY FACTOR OF 1.00 & A PERCENT ELONGATION OF 25%)",
      "",
      "Press RETURN with no entry to repeat previously entered value.",
      "This program assumes no projectile damage ever occurs.  The projectile has no",
      "  AP cap, hood, or windscreen, and no explosive filler cavity, only a tracer.",
      "  Its nose shape is in the middle between long-point WWI & blunt WWII designs.",
      "At the Navy Ballistic Limit, the hole in the plate back is always circular if",
      "  the impact obliquity is up to 45 degrees.  Above 45 degrees the hole becomes",
      "  more and more elongated along the forward direction in the obliquity plane.",
      "Linear interpolation is used here to be compatible with all other nose shape",
      "  computation formulae.  Error is negligible.",
      "",
      "Projectile Diameter (Inches):",
  };
  EXPECT_EQ(session.screen().clears(), 1);
  EXPECT_EQ(session.screen().lines(), expected);
  // The cursor waits after the prompt's blank, on the prompt's line.
  EXPECT_EQ(session.screen().cursorRow(), expected.size() - 1);
  EXPECT_EQ(session.screen().cursorColumn(), kDiameterPrompt.size());
  EXPECT_TRUE(session.screen().text().find("Printer error") == std::string::npos);
}

// Entries typed at the terminal are echoed by it and edited with its own
// line editing; the program adds nothing to them, and writes no key it reads.
// So the screen reads exactly like the transcript of the same session piped.
TEST(TerminalDialogueTest, ScreenOfATypedRunReadsAsThePipedTranscript) {
  TempDir dir;
  const PipedRun piped = runPiped("4\n20\n\n\n30\n\n\nn\nn\n", dir.path("piped-printer.txt"));
  ASSERT_TRUE(WIFEXITED(piped.status)) << describeStatus(piped.status);
  ASSERT_FALSE(piped.output.empty());
  ASSERT_EQ(piped.output[0], '\f');
  std::vector<std::string> expected = splitLines(piped.output.substr(1));
  // Piped, the end of input ended the last question's line.
  ASSERT_EQ(expected.back(), "");
  expected.pop_back();
  ASSERT_EQ(expected.back(), "Another Run (Y or N)?");

  PtySession session(programOptions(dir));
  // "7", Backspace, "20": the terminal's line editing leaves "20".
  ASSERT_TRUE(enterRun(session, 0, {"4", "7\x7f" "20", "", "", "30", "", ""}));
  std::size_t from = session.outputSize();
  session.send("n");
  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, from));
  from = session.outputSize();
  session.send("n");
  ASSERT_TRUE(awaitKeyQuestion(session, kAnotherRunQuestion, from));

  EXPECT_EQ(session.screen().clears(), 1);
  EXPECT_EQ(session.screen().lines(), expected);
  EXPECT_EQ(session.screen().cursorColumn(), kAnotherRunQuestion.size());
}

TEST(TerminalDialogueTest, TerminalModeKeepsSignalsAndOutputProcessingForEntriesAndKeys) {
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, 0));
  const termios entry = session.termiosNow();
  EXPECT_NE(entry.c_lflag & ISIG, 0u);

  ASSERT_TRUE(enterRun(session));
  const termios key = session.termiosNow();
  // Signals from the keyboard, CR to NL on input and output processing stay
  // on while the program waits for a key.
  EXPECT_NE(key.c_lflag & ISIG, 0u);
  EXPECT_NE(key.c_iflag & ICRNL, 0u);
  EXPECT_NE(key.c_oflag & OPOST, 0u);
  EXPECT_EQ(key.c_cflag, session.termiosBefore().c_cflag);
}

// A key the program does not take as an answer, and what it sends.
struct IgnoredKey {
  const char* name;
  std::string bytes;
  // Whether an answer sent right behind it in the same write must still be
  // read on its own; a lone Escape can only be told from the start of a
  // sequence by a pause after it.
  bool answerMayFollowAtOnce = true;
};

void PrintTo(const IgnoredKey& key, std::ostream* out) { *out << key.name; }

class IgnoredKeyTest : public ::testing::TestWithParam<IgnoredKey> {};

// Each key is read as one key press, ignored and not echoed; the answer
// typed after it, even in the same read, answers the question.
TEST_P(IgnoredKeyTest, IsDroppedWholeWithoutEchoAndTheNextKeyAnswers) {
  const IgnoredKey& key = GetParam();
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(enterRun(session));
  const std::size_t mark = session.outputSize();

  session.send(key.bytes);
  session.pump(key.answerMayFollowAtOnce ? milliseconds(300) : milliseconds(1000));
  EXPECT_EQ(session.output().substr(mark), "") << "after " << key.name;
  if (haveProcFiles()) {
    EXPECT_EQ(session.processState(), 'S');
  }

  session.send(key.answerMayFollowAtOnce ? key.bytes + "y" : std::string("y"));
  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, mark));
  EXPECT_TRUE(session.output().substr(mark).starts_with("Yes\r\n")) << session.output().substr(mark);
  const std::vector<std::string> lines = session.screen().lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], std::string(kPrintQuestion) + "Yes");
}

INSTANTIATE_TEST_SUITE_P(
    AtTheKeyPrompt, IgnoredKeyTest,
    ::testing::Values(IgnoredKey{"letter x", "x"}, IgnoredKey{"digit 1", "1"}, IgnoredKey{"space", " "},
                      IgnoredKey{"Enter", "\r"}, IgnoredKey{"Tab", "\t"}, IgnoredKey{"Backspace", "\x7f"},
                      IgnoredKey{"Ctrl-D", "\x04"}, IgnoredKey{"arrow up", "\x1b[A"},
                      IgnoredKey{"arrow left", "\x1b[D"}, IgnoredKey{"Home", "\x1b[1~"},
                      IgnoredKey{"PageDown", "\x1b[6~"}, IgnoredKey{"F1", "\x1bOP"},
                      IgnoredKey{"e acute", "\xc3\xa9"}, IgnoredKey{"euro sign", "\xe2\x82\xac"},
                      IgnoredKey{"Escape alone", "\x1b", false}),
    [](const ::testing::TestParamInfo<IgnoredKey>& info) {
      std::string name;
      for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Keys typed while the program is still busy are kept for the next read:
// a "y" sent with the last entry's Enter answers the first printer question
// as soon as it is asked, and nothing more.
TEST(TerminalDialogueTest, YesTypedAheadWhileResultsAreWrittenAnswersTheNextQuestion) {
  TempDir dir;
  PtySession session(programOptions(dir));
  std::size_t from = 0;
  for (std::size_t i = 0; i + 1 < kEntryPrompts.size(); ++i) {
    ASSERT_TRUE(awaitEntryPrompt(session, kEntryPrompts[i], from));
    from = session.outputSize();
    session.send("\n");
  }
  ASSERT_TRUE(awaitEntryPrompt(session, kElongationPrompt, from));
  from = session.outputSize();
  session.send("\ny");

  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, from));
  const std::string after = session.output().substr(from);
  const std::string answered = std::string(kPrintQuestion) + "Yes\r\n";
  EXPECT_NE(after.find(answered), std::string::npos) << after;
  // The introduction question waits for its own key.
  const std::size_t waiting = session.outputSize();
  session.pump(milliseconds(300));
  EXPECT_EQ(session.output().substr(waiting), "");
  // The "Yes" printed the result sheet.
  EXPECT_NE(readFile(printerFile(dir)).find("1583"), std::string::npos);
}

// Ctrl-D on an empty entry line is the end of input: the prompt's line is
// ended, a half-filled page is ejected, and the status is 1.
struct EndOfInputCase {
  const char* name;
  bool topHalfPrinted;
};

void PrintTo(const EndOfInputCase& c, std::ostream* out) { *out << c.name; }

class EndOfInputTest : public ::testing::TestWithParam<EndOfInputCase> {};

TEST_P(EndOfInputTest, CtrlDOnEmptyEntryLineEndsWithStatusOne) {
  TempDir dir;
  PtySession session(programOptions(dir));
  std::size_t from = 0;
  if (GetParam().topHalfPrinted) {
    ASSERT_TRUE(printTopHalfOnly(session));
    from = session.outputSize();
    session.send("y");
  }
  ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, from));
  from = session.output().rfind(kDiameterPrompt);
  session.send("\x04");

  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describeStatus(status);
  std::string expectedEnd = std::string(kDiameterPrompt) + "\r\n";
  if (GetParam().topHalfPrinted) expectedEnd += std::string(kLastPageLine) + "\r\n";
  EXPECT_EQ(session.output().substr(from), expectedEnd);
  EXPECT_TRUE(sameTerminalSettings(session.termiosBefore(), session.termiosNow()));

  const std::string printed = readFile(printerFile(dir));
  if (GetParam().topHalfPrinted) {
    EXPECT_TRUE(printed.ends_with("\f\n"));
    EXPECT_EQ(printed.find('\f'), printed.size() - 2) << "one form feed, at the end";
  } else {
    EXPECT_EQ(printed, "");
  }
}

INSTANTIATE_TEST_SUITE_P(AtTheDiameterPrompt, EndOfInputTest,
                         ::testing::Values(EndOfInputCase{"NothingPrinted", false},
                                           EndOfInputCase{"TopHalfPrinted", true}),
                         [](const ::testing::TestParamInfo<EndOfInputCase>& info) { return info.param.name; });

}  // namespace
}  // namespace armorpen::e2e
