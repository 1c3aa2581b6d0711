/*
 * Drives the built program from outside, either key by key on a pseudo-terminal or as one piped
 * run. The terminal steps build on each other: each waits for a prompt, then for the terminal
 * mode, and only then sends the next answer. They pass along an offset into the collected output,
 * so that a prompt shown earlier is not taken for the new one. A failed step is returned at once
 * with its own message, whereas runPiped() throws when it cannot start the program.
 */
#include "tests/e2e/dialogue_steps.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

// POSIX leaves this declaration to the program; runPiped() copies the list to build the child's
// environment.
extern char** environ;

namespace armorpen::e2e {

// The printer path comes from printerFile(), so a test can find the output by asking for the same
// directory's file.
LaunchOptions programOptions(const TempDir& dir, bool underShell) {
  LaunchOptions options;
  options.program = ARMORPEN_PROGRAM;
  options.printerPath = printerFile(dir);
  options.underShell = underShell;
  return options;
}

std::string printerFile(const TempDir& dir) { return dir.path("printer.txt"); }

::testing::AssertionResult waitForMode(PtySession& session, TerminalMode mode, milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (true) {
    const tcflag_t flags = session.termiosNow().c_lflag;
    // Entry lines are edited by the program: read key by key, like keys.
    const bool raw = (flags & ICANON) == 0 && (flags & ECHO) == 0;
    // Both modes need canonical input and echo to be off, so the requested mode only selects the
    // word used in the failure message.
    if (raw) return ::testing::AssertionSuccess();
    // Tested after the mode check, so the terminal is looked at once even when the patience is
    // zero.
    if (std::chrono::steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "the terminal is not in " << (mode == TerminalMode::entry ? "entry" : "key")
             << " mode: c_lflag " << std::hex << flags << "; the screen shows:\n"
             << session.screen().text();
    }
    session.pump(milliseconds(5));
  }
}

::testing::AssertionResult awaitEntryPrompt(PtySession& session, std::string_view prompt, std::size_t from) {
  ::testing::AssertionResult shown = session.waitForOutput(prompt, from);
  // The text is awaited before the mode, because a visible prompt does not yet prove that the
  // terminal has been switched for reading the answer.
  if (!shown) return shown;
  return waitForMode(session, TerminalMode::entry);
}

::testing::AssertionResult awaitKeyQuestion(PtySession& session, std::string_view question, std::size_t from) {
  ::testing::AssertionResult shown = session.waitForOutput(question, from);
  if (!shown) return shown;
  return waitForMode(session, TerminalMode::key);
}

::testing::AssertionResult enterRun(PtySession& session, std::size_t from,
                                    const std::array<std::string, 7>& entries) {
  for (std::size_t i = 0; i < kEntryPrompts.size(); ++i) {
    ::testing::AssertionResult ready = awaitEntryPrompt(session, kEntryPrompts[i], from);
    if (!ready) return ready;
    // Taken before sending, so the search for the next prompt covers everything the answer brings
    // about and nothing older.
    from = session.outputSize();
    session.send(entries[i] + "\n");
  }
  return awaitKeyQuestion(session, kPrintQuestion, from);
}

::testing::AssertionResult awaitTopHalfQuestion(PtySession& session) {
  ::testing::AssertionResult step = enterRun(session, 0);
  // The search starts at offset 0, so this step expects the session's first run; later on it would
  // match prompts already answered.
  if (!step) return step;
  std::size_t from = session.outputSize();
  // Key questions are answered by the bare key. A newline would stay in the input as one more key.
  session.send("y");
  if (!(step = awaitKeyQuestion(session, kIntroductionQuestion, from))) return step;
  from = session.outputSize();
  session.send("n");
  return awaitKeyQuestion(session, kTopHalfQuestion, from);
}

::testing::AssertionResult printTopHalfOnly(PtySession& session) {
  // Remembered before the first step, so the check at the end covers all output produced since the
  // call.
  const std::size_t start = session.outputSize();
  ::testing::AssertionResult step = awaitTopHalfQuestion(session);
  if (!step) return step;
  const std::size_t from = session.outputSize();
  session.send("n");
  if (!(step = awaitKeyQuestion(session, kAnotherRunQuestion, from))) return step;
  // Declining the top half question must leave the page pending, so its announcement may not have
  // appeared by the time another run is offered.
  if (session.output().find(kLastPageLine, start) != std::string::npos) {
    return ::testing::AssertionFailure() << "the half-filled page was ejected too early";
  }
  return ::testing::AssertionSuccess();
}

PipedRun runPiped(const std::string& input, const std::string& printerPath) {
  int in[2];
  int out[2];
  // Close-on-exec keeps the child from inheriting the spare pipe ends. If it held the write end of
  // its own input, it would never see end of file. The copies made by dup2 stay open across the
  // exec.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // An inherited printer setting is dropped, so the one added below is the only entry of that
    // name.
    if (!std::string_view(*entry).starts_with("ARMORPEN_PRINTER=")) environment.emplace_back(*entry);
  }
  environment.push_back("ARMORPEN_PRINTER=" + printerPath);
  std::vector<char*> envp;
  // These pointers refer into the strings of environment, so that vector must be complete first
  // and must not change before the spawn.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = ARMORPEN_PROGRAM;
  char* argv[] = {program.data(), nullptr};

  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (spawned != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));

  // The scripts are far smaller than a pipe's buffer: write all, then read.
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(in[1]);
  PipedRun run;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // End of file arrives only when every write end is closed, which is why the parent gives up
    // its own copy of out[1] first.
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  // Waiting comes after reading, since a child blocked on a full output pipe would never exit. The
  // status is kept in the raw form that the wait macros decode.
  while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

}  // namespace armorpen::e2e
