// A session ended by a signal, as a user's Ctrl-C, a kill or a closed
// terminal window ends it: the terminal is left exactly as it was found, the
// open line is ended, the half-filled printer page comes out, and the
// program dies by the signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/e2e/dialogue_steps.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

enum class Prompt { key, entry };

struct SignalCase {
  const char* name;
  int signal;
  // Sent by the terminal (the key bytes given), else by process id.
  const char* keys;
  Prompt prompt;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalEndTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalEndTest, RestoresTerminalEjectsHalfPageAndEndsBySignal) {
  const SignalCase& c = GetParam();
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(printTopHalfOnly(session));
  std::string_view prompt = kAnotherRunQuestion;
  if (c.prompt == Prompt::entry) {
    const std::size_t from = session.outputSize();
    session.send("y");
    ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, from));
    prompt = kDiameterPrompt;
  }
  const std::string printedBefore = readFile(printerFile(dir));
  ASSERT_FALSE(printedBefore.empty());
  ASSERT_EQ(printedBefore.find('\f'), std::string::npos);

  if (c.keys != nullptr) {
    session.send(c.keys);
  } else {
    session.signal(c.signal);
  }
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));

  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == c.signal) ||
              (WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal))
      << describeStatus(status);
  EXPECT_TRUE(sameTerminalSettings(session.termiosBefore(), session.termiosNow()));

  // The prompt's line is ended (at an entry prompt the terminal may echo
  // "^C" on it first), then the page's line stands alone, and the cursor is
  // at the start of the next line.
  const std::vector<std::string> lines = session.screen().lines();
  ASSERT_GE(lines.size(), 3u);
  const std::string promptLine(prompt.substr(0, prompt.find_last_not_of(' ') + 1));
  EXPECT_TRUE(lines[lines.size() - 3].starts_with(promptLine)) << session.screen().text();
  EXPECT_EQ(lines[lines.size() - 2], kLastPageLine) << session.screen().text();
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(session.screen().cursorColumn(), 0u);

  EXPECT_EQ(readFile(printerFile(dir)), printedBefore + "\f\n");
}

INSTANTIATE_TEST_SUITE_P(
    AtPrompts, SignalEndTest,
    ::testing::Values(SignalCase{"SIGINT_at_key_prompt", SIGINT, nullptr, Prompt::key},
                      SignalCase{"SIGTERM_at_key_prompt", SIGTERM, nullptr, Prompt::key},
                      SignalCase{"SIGHUP_at_key_prompt", SIGHUP, nullptr, Prompt::key},
                      SignalCase{"CtrlC_at_key_prompt", SIGINT, "\x03", Prompt::key},
                      SignalCase{"CtrlBackslash_at_key_prompt", SIGQUIT, "\x1c", Prompt::key},
                      SignalCase{"SIGINT_at_entry_prompt", SIGINT, nullptr, Prompt::entry},
                      SignalCase{"SIGTERM_at_entry_prompt", SIGTERM, nullptr, Prompt::entry},
                      SignalCase{"SIGHUP_at_entry_prompt", SIGHUP, nullptr, Prompt::entry},
                      SignalCase{"CtrlC_at_entry_prompt", SIGINT, "\x03", Prompt::entry}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// Closing the terminal window: the kernel hangs up the terminal and sends
// SIGHUP. Nothing can be shown any more, but the half-filled page still
// comes out and the program ends, by the hang-up or at the end of input
// that a hung-up terminal gives.
TEST(SessionEndTest, ClosedTerminalStillEjectsHalfPage) {
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(printTopHalfOnly(session));
  const std::string printedBefore = readFile(printerFile(dir));

  session.hangUp();
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) ||
              (WIFEXITED(status) && (WEXITSTATUS(status) == 128 + SIGHUP || WEXITSTATUS(status) == 1)))
      << describeStatus(status);
  EXPECT_EQ(readFile(printerFile(dir)), printedBefore + "\f\n");
}

// The same with SIGHUP ignored (nohup): the closed terminal shows up as a
// failing read and then failing writes (the end's console line). That is
// the end of input, status 1, not a lost console.
TEST(SessionEndTest, ClosedTerminalWithHangUpIgnoredIsTheEndOfInput) {
  TempDir dir;
  LaunchOptions options = programOptions(dir);
  options.ignoreHangUp = true;
  PtySession session(options);
  ASSERT_TRUE(printTopHalfOnly(session));
  const std::string printedBefore = readFile(printerFile(dir));

  session.hangUp();
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describeStatus(status);
  EXPECT_EQ(readFile(printerFile(dir)), printedBefore + "\f\n");
}

// The printer file reaches the file-size limit (ulimit -f) while the key
// prompt has the terminal in key mode: a printer fault on the console, not
// a kill by SIGXFSZ that leaves the terminal without its line mode and
// echo. The session goes on and ends in order.
TEST(SessionEndTest, FileSizeLimitAtAKeyPromptIsAPrinterFault) {
  TempDir dir;
  LaunchOptions options = programOptions(dir);
  options.fileSizeLimit = 100;
  PtySession session(options);
  ASSERT_TRUE(enterRun(session, 0));
  std::size_t from = session.outputSize();
  session.send("y");
  ASSERT_TRUE(session.waitForOutput("File too large", from));
  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, from));
  from = session.outputSize();
  session.send("n");
  ASSERT_TRUE(awaitKeyQuestion(session, kTopHalfQuestion, from));
  session.send("nn");
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << describeStatus(status);
  EXPECT_TRUE(sameTerminalSettings(session.termiosBefore(), session.termiosNow()));
  // No torn sheet; the rest of the failed page, its eject, is dropped too.
  EXPECT_EQ(readFile(printerFile(dir)), "");
}

// Ctrl-S (XOFF) suspends the terminal's output, so the program's next write
// blocks. A SIGTERM must still end the program: the blocked write gives up,
// and so must the writes of the orderly end (the line end, the page's
// console line) rather than wait for a Ctrl-Q that may never come.
TEST(SessionEndTest, SigtermEndsProgramWhileOutputIsSuspended) {
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(printTopHalfOnly(session));
  session.send("\x13");  // Ctrl-S
  session.pump(milliseconds(100));
  session.send("y");  // another run: the cleared screen cannot be written
  session.pump(milliseconds(300));

  session.signal(SIGTERM);
  int status = 0;
  const ::testing::AssertionResult ended = session.waitForEnd(status, milliseconds(3000));
  session.send("\x11");  // Ctrl-Q, so that a program still blocked can end
  ASSERT_TRUE(ended);
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
              (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM))
      << describeStatus(status);
  EXPECT_TRUE(readFile(printerFile(dir)).ends_with("\f\n"));
}

}  // namespace
}  // namespace armorpen::e2e
