// Ctrl-Z and fg, as a shell does them: the program started as a foreground
// job, stopped with SIGTSTP and continued with SIGCONT by its process id.
// While it is stopped the terminal must be as the user had it; after it
// goes on it waits at the same prompt, in that prompt's mode.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/e2e/dialogue_steps.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

// Stops the program and lets it go on; checks the terminal meanwhile.
void stopAndContinue(PtySession& session) {
  session.signal(SIGTSTP);
  int status = 0;
  ASSERT_TRUE(session.waitForStatus(status));
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << describeStatus(status);
  if (haveProcFiles()) {
    EXPECT_EQ(session.processState(), 'T');
  }
  const termios stopped = session.termiosNow();
  EXPECT_NE(stopped.c_lflag & ICANON, 0u);
  EXPECT_NE(stopped.c_lflag & ECHO, 0u);
  EXPECT_TRUE(sameTerminalSettings(session.termiosBefore(), stopped));

  session.signal(SIGCONT);
  ASSERT_TRUE(session.waitForStatus(status));
  ASSERT_TRUE(WIFCONTINUED(status)) << describeStatus(status);
}

TEST(JobControlTest, StoppedAtKeyPromptHandsBackTerminalAndAnswersAfterContinue) {
  TempDir dir;
  PtySession session(programOptions(dir, /*underShell=*/true));
  ASSERT_TRUE(enterRun(session));
  const std::size_t mark = session.outputSize();

  ASSERT_NO_FATAL_FAILURE(stopAndContinue(session));
  ASSERT_TRUE(waitForMode(session, TerminalMode::key));
  session.send("y");
  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, mark));
  // Nothing was written while stopped or on going on: the question's line
  // simply ends with the answer.
  EXPECT_TRUE(session.output().substr(mark).starts_with("Yes\r\n")) << session.output().substr(mark);
  const std::vector<std::string> lines = session.screen().lines();
  EXPECT_EQ(lines[lines.size() - 2], std::string(kPrintQuestion) + "Yes");
}

TEST(JobControlTest, StoppedAtEntryPromptHandsBackTerminalAndTakesTheEntryAfterContinue) {
  TempDir dir;
  PtySession session(programOptions(dir, /*underShell=*/true));
  ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, 0));
  const std::size_t mark = session.outputSize();

  ASSERT_NO_FATAL_FAILURE(stopAndContinue(session));
  ASSERT_TRUE(waitForMode(session, TerminalMode::entry));
  session.send("4\n");
  ASSERT_TRUE(awaitEntryPrompt(session, kEntryPrompts[1], mark));
  // On going on, the prompt is drawn again from the row's start (whoever had
  // the terminal meanwhile wrote below it), after xterm's erase to the end.
  EXPECT_EQ(session.output().substr(mark),
            "\r\x1b[J" + std::string(kDiameterPrompt) + "4\r\n" + std::string(kEntryPrompts[1]));
}

// Stopped and continued twice at the same key prompt: the mode is put back
// each time, and a key typed after the second continue still answers.
TEST(JobControlTest, RepeatedStopsAtOneKeyPrompt) {
  TempDir dir;
  PtySession session(programOptions(dir, /*underShell=*/true));
  ASSERT_TRUE(enterRun(session));
  const std::size_t mark = session.outputSize();
  for (int round = 0; round < 2; ++round) {
    ASSERT_NO_FATAL_FAILURE(stopAndContinue(session));
    ASSERT_TRUE(waitForMode(session, TerminalMode::key));
  }
  session.send("n");
  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, mark));
  EXPECT_TRUE(session.output().substr(mark).starts_with("No\r\n")) << session.output().substr(mark);
}

// Started directly as the terminal's session leader, with no shell, the
// program's process group is orphaned and the kernel does not stop it for
// SIGTSTP. The program goes on at its key prompt in key mode: no key echoed,
// no Enter needed.
TEST(JobControlTest, SessionLeaderThatCannotStopKeepsItsKeyMode) {
  TempDir dir;
  PtySession session(programOptions(dir));
  ASSERT_TRUE(enterRun(session));
  const std::size_t mark = session.outputSize();

  session.signal(SIGTSTP);
  session.pump(milliseconds(300));
  if (haveProcFiles()) {
    EXPECT_NE(session.processState(), 'T');
  }
  ASSERT_TRUE(waitForMode(session, TerminalMode::key));
  session.send("y");
  ASSERT_TRUE(awaitKeyQuestion(session, kIntroductionQuestion, mark));
  EXPECT_TRUE(session.output().substr(mark).starts_with("Yes\r\n")) << session.output().substr(mark);
}

}  // namespace
}  // namespace armorpen::e2e
