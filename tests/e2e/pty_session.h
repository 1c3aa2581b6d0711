#ifndef ARMORPEN_TESTS_E2E_PTY_SESSION_H
#define ARMORPEN_TESTS_E2E_PTY_SESSION_H

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "tests/e2e/screen.h"

namespace armorpen::e2e {

using std::chrono::milliseconds;

// How long a wait for the program's output or end may take before the test
// fails: far above what the program needs, also under the sanitizers.
inline constexpr milliseconds kPatience{10000};

// How the program is started in its pseudo-terminal.
struct LaunchOptions {
  std::string program;
  // ARMORPEN_PRINTER for the program; when empty the variable is removed
  // from its environment.
  std::string printerPath;
  // Further variables for its environment (over the test's own).
  std::map<std::string, std::string> environment;
  // Started the way a shell starts a job: a small parent process stays in
  // the terminal's session and puts the program in a foreground process
  // group of its own. Without it the program is the session leader, whose
  // process group is orphaned, and the kernel drops a stop by SIGTSTP.
  bool underShell = false;
  // Started with SIGHUP ignored, as nohup starts a program: a closed
  // terminal then reaches it only as failing reads and writes.
  bool ignoreHangUp = false;
  // A file-size limit in bytes (ulimit -f), or 0 for none.
  std::uint64_t fileSizeLimit = 0;
  unsigned short rows = 40;
  unsigned short columns = 100;
};

// The program running in a pseudo-terminal, driven as a user at a terminal
// would: bytes sent are keys typed, output is read into a Screen. The
// terminal starts with the pseudo-terminal's default settings (canonical,
// echo, ICRNL, OPOST and ONLCR) and TERM=xterm.
class PtySession {
 public:
  explicit PtySession(const LaunchOptions& options);
  ~PtySession();  // kills and reaps a program still running
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // The program's process id.
  pid_t pid() const { return programPid_; }

  // Types the bytes (all of them, in one write).
  void send(std::string_view keys);

  // Sends a signal to the program by its process id.
  void signal(int number);

  // Closes the terminal, as closing its window does: the kernel hangs up
  // the program's side. Output and settings cannot be read after it.
  void hangUp();

  // Reads output and status changes for the given time.
  void pump(milliseconds duration);

  // Waits until the output since byte `from` contains `text`.
  ::testing::AssertionResult waitForOutput(std::string_view text, std::size_t from = 0,
                                           milliseconds patience = kPatience);

  // Waits for the program's next change of state (stopped, continued, ended)
  // and gives its wait status.
  ::testing::AssertionResult waitForStatus(int& status, milliseconds patience = kPatience);

  // Waits until the program has ended and all its output has been read, and
  // gives its wait status.
  ::testing::AssertionResult waitForEnd(int& status, milliseconds patience = kPatience);

  // Every byte the program wrote so far, as it came (line ends are "\r\n").
  const std::string& output() const { return output_; }
  std::size_t outputSize() const { return output_.size(); }
  const Screen& screen() const { return screen_; }

  // The terminal's settings just before the program started, and now.
  const termios& termiosBefore() const { return before_; }
  termios termiosNow() const;

  // CPU time (user and system) the running program has used so far.
  std::chrono::microseconds cpuTime() const;

  // The program's state letter from /proc ('S' sleeping, 'T' stopped, ...).
  char processState() const;

 private:
  bool readAvailable(int timeoutMs);
  void collectDirectStatus();
  void closeMaster();

  int master_ = -1;
  bool masterDrained_ = false;
  pid_t childPid_ = -1;    // the forked child: the program, or the shell stand-in
  pid_t programPid_ = -1;
  bool underShell_ = false;
  int events_ = -1;        // status reports of the shell stand-in
  bool ended_ = false;
  std::deque<int> statuses_;
  std::string output_;
  Screen screen_;
  termios before_{};
};

// Whether two terminal settings agree in every flag and control character.
::testing::AssertionResult sameTerminalSettings(const termios& expected, const termios& actual);

// A temporary directory for one test's files, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The whole content of a file, or an empty text when it does not exist.
std::string readFile(const std::string& path);

// Whether this system has /proc, which processState() and cpuTime() read;
// tests skip what needs them where there is none.
bool haveProcFiles();

// A wait status in words ("exit 1", "signal 2", "stopped by 20").
std::string describeStatus(int status);

}  // namespace armorpen::e2e

#endif
