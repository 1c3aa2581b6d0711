/*
 * Starts a program in a pseudo-terminal and lets a test type into it, read its output and follow
 * its state. The constructor forks, holds the child at a gate until the terminal's settings are
 * recorded, then lets it execute the program, either directly or below a small parent that sends
 * wait statuses through a pipe. The waiting methods go through readAvailable, which moves output
 * into output_ and screen_ and statuses into statuses_. Both ways of starting fill that same
 * queue. masterDrained_ and ended_ record which source has nothing more to give.
 */
#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace armorpen::e2e {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The program's environment: ours, with TERM=xterm and the printer variable
// set as asked; the window size comes from the terminal itself.
std::vector<std::string> childEnvironment(const LaunchOptions& options) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with("TERM=") || text.starts_with("ARMORPEN_PRINTER=") ||
        text.starts_with("LINES=") || text.starts_with("COLUMNS=")) {
      continue;
    }
    // The inherited entry gives way to the one asked for, since two entries of one name would
    // leave it to the reader which counts: with {"HOME", "/tmp"} the old HOME is skipped here and
    // `HOME=/tmp` is appended below.
    if (const std::size_t equals = text.find('=');
        equals != std::string_view::npos && options.environment.contains(std::string(text.substr(0, equals)))) {
      continue;
    }
    result.emplace_back(text);
  }
  result.emplace_back("TERM=xterm");
  if (!options.printerPath.empty()) result.push_back("ARMORPEN_PRINTER=" + options.printerPath);
  for (const auto& [name, value] : options.environment) result.push_back(name + "=" + value);
  return result;
}

// Gives the child the signal state a shell gives a job: default actions and
// nothing blocked, whatever the test runner left us.
void resetSignals() {
  // execve resets handlers by itself but keeps ignored signals ignored, so these are set back by
  // hand.
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGTTIN, SIGTTOU, SIGPIPE,
                           SIGCHLD}) {
    ::signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Used as a gate: the byte's value is dropped, and the end of the pipe releases the reader just as
// a byte does.
void readByte(int fd) {
  char byte = 0;
  while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

// Carries on after a partial write: if 4 of 10 bytes are taken, the next turn offers the other 6.
// EAGAIN is retried at once because the master is non-blocking. Any other error drops the rest,
// and the caller is not told.
void writeAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// One report of the shell stand-in: the program's pid at the start, then
// each wait status.
struct Report {
  pid_t pid;
  int status;
};

// The shell stand-in, in the forked child: starts the program as a job in
// the foreground and reports its changes of state until it ends. It never
// touches the terminal's settings, so what the test sees while the program
// is stopped is what the program left.
[[noreturn]] void runShell(char* const* argv, char* const* envp, int reports) {
  int foreground[2];
  if (::pipe2(foreground, O_CLOEXEC) != 0) ::_exit(120);
  const pid_t job = ::fork();
  if (job < 0) ::_exit(121);
  // Parent and child both call setpgid, since either may run first and the group must exist before
  // the terminal is given to it.
  if (job == 0) {
    ::setpgid(0, 0);
    ::close(foreground[1]);
    readByte(foreground[0]);  // until the job owns the terminal
    ::execve(argv[0], argv, envp);
    ::_exit(127);
  }
  ::setpgid(job, job);
  ::tcsetpgrp(STDIN_FILENO, job);
  ::close(foreground[0]);
  ::close(foreground[1]);
  const Report started{job, -1};
  writeAll(reports, &started, sizeof started);
  while (true) {
    int status = 0;
    // Without the two flags waitpid would return only for the end, and a stop would go unreported.
    const pid_t changed = ::waitpid(job, &status, WUNTRACED | WCONTINUED);
    if (changed < 0) {
      if (errno == EINTR) continue;
      ::_exit(122);
    }
    const Report report{job, status};
    writeAll(reports, &report, sizeof report);
    if (WIFEXITED(status) || WIFSIGNALED(status)) ::_exit(0);
  }
}

bool ended(int status) { return WIFEXITED(status) || WIFSIGNALED(status); }

}  // namespace

PtySession::PtySession(const LaunchOptions& options) : underShell_(options.underShell) {
  std::vector<std::string> environment = childEnvironment(options);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = options.program;
  char* argv[] = {program.data(), nullptr};

  int gate[2];
  int reports[2] = {-1, -1};
  if (::pipe2(gate, O_CLOEXEC) != 0) fail("pipe");
  if (underShell_ && ::pipe2(reports, O_CLOEXEC) != 0) fail("pipe");

  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.columns;
  childPid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (childPid_ < 0) fail("forkpty");
  if (childPid_ == 0) {
    resetSignals();
    if (options.ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
    if (options.fileSizeLimit != 0) {
      const struct rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::close(gate[1]);
    readByte(gate[0]);  // until the test has read the settings before the start
    if (underShell_) {
      ::close(reports[0]);
      runShell(argv, envp.data(), reports[1]);
    }
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }

  ::close(gate[0]);
  // On Linux the master reports the settings of its slave side.
  if (::tcgetattr(master_, &before_) != 0) fail("tcgetattr");
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Not for the programs of later sessions: their terminal would not hang
  // up when this one closes.
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  // The gate opens last, after the master was made non-blocking, which readAvailable's read loop
  // depends on.
  writeAll(gate[1], "g", 1);
  ::close(gate[1]);

  if (!underShell_) {
    programPid_ = childPid_;
    return;
  }
  ::close(reports[1]);
  events_ = reports[0];
  Report started{};
  std::size_t got = 0;
  while (got < sizeof started) {
    const ssize_t n = ::read(events_, reinterpret_cast<char*>(&started) + got, sizeof started - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the shell stand-in did not start the program");
    got += static_cast<std::size_t>(n);
  }
  programPid_ = started.pid;
}

PtySession::~PtySession() {
  // ended_ means the process has been reaped and its id may belong to another one, so no signal is
  // sent then.
  if (!ended_ && programPid_ > 0) {
    ::kill(programPid_, SIGKILL);
    ::kill(programPid_, SIGCONT);
  }
  if (!ended_ && !underShell_) {
    int status = 0;
    ::waitpid(childPid_, &status, 0);
  }
  if (underShell_) {
    int status = 0;
    ::waitpid(childPid_, &status, 0);  // the stand-in ends after the program
    ::close(events_);
  }
  closeMaster();
}

void PtySession::closeMaster() {
  // The -1 lets the destructor follow hangUp: closing the old number again could hit a descriptor
  // opened since.
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PtySession::send(std::string_view keys) { writeAll(master_, keys.data(), keys.size()); }

void PtySession::signal(int number) {
  if (::kill(programPid_, number) != 0) fail("kill");
}

void PtySession::hangUp() {
  closeMaster();
  // Takes the closed descriptor out of the poll set and lets waitForEnd finish without waiting for
  // more output.
  masterDrained_ = true;
}

void PtySession::collectDirectStatus() {
  // Asks again after each change, until waitpid has none left or the end status has come. That
  // last call reaps the child, so its id must not be asked for again.
  while (!ended_) {
    int status = 0;
    const pid_t changed = ::waitpid(childPid_, &status, WNOHANG | WUNTRACED | WCONTINUED);
    if (changed <= 0) return;
    statuses_.push_back(status);
    if (ended(status)) ended_ = true;
  }
}

// Reads what the program wrote and what the stand-in reported, waiting up
// to `timeoutMs` for the first of them. Returns whether anything came.
bool PtySession::readAvailable(int timeoutMs) {
  pollfd fds[2];
  nfds_t count = 0;
  if (!masterDrained_) fds[count++] = {master_, POLLIN, 0};
  // The master is listed first when it is listed at all, so the reports sit at index 1 while
  // output can still come and at index 0 afterwards.
  const nfds_t eventsIndex = count;
  if (underShell_ && !ended_) fds[count++] = {events_, POLLIN, 0};
  // Without the stand-in, status changes are only seen by asking: look
  // again at least every 10 ms.
  const int wait = underShell_ ? timeoutMs : std::min(timeoutMs, 10);
  if (count == 0 && underShell_) return false;
  const int ready = ::poll(count == 0 ? nullptr : fds, count, wait);
  bool got = false;
  // POLLHUP counts as readable, since output may still be buffered after the last slave side was
  // closed.
  if (ready > 0 && !masterDrained_ && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char buffer[4096];
    // Reads until EAGAIN, so one call takes all output that is ready; on a blocking master this
    // loop would hang.
    while (true) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
        screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        got = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // EIO: every slave side is closed and all output has been read.
      if (n == 0 || (n < 0 && errno != EAGAIN)) masterDrained_ = true;
      break;
    }
  }
  if (ready > 0 && underShell_ && eventsIndex < count && (fds[eventsIndex].revents & (POLLIN | POLLHUP)) != 0) {
    Report report{};
    const ssize_t n = ::read(events_, &report, sizeof report);
    if (n == static_cast<ssize_t>(sizeof report)) {
      statuses_.push_back(report.status);
      if (ended(report.status)) ended_ = true;
      got = true;
    } else if (n == 0) {
      throw std::runtime_error("the shell stand-in ended before the program");
    }
  }
  if (!underShell_) {
    const std::size_t before = statuses_.size();
    collectDirectStatus();
    got = got || statuses_.size() != before;
  }
  return got;
}

void PtySession::pump(milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  while (true) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    // Ends early only when both sources are exhausted and this call brought nothing.
    if (!readAvailable(static_cast<int>(left)) && masterDrained_ && ended_) return;
  }
}

::testing::AssertionResult PtySession::waitForOutput(std::string_view text, std::size_t from,
                                                     milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while (true) {
    if (output_.size() >= from && output_.find(text, from) != std::string::npos) {
      return ::testing::AssertionSuccess();
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || (masterDrained_ && ended_)) break;
    readAvailable(static_cast<int>(std::min<long long>(left, 100)));
  }
  return ::testing::AssertionFailure() << "no \"" << text << "\" in the output after byte " << from
                                       << (ended_ ? " (the program has ended)" : "")
                                       << "; the screen shows:\n"
                                       << screen_.text();
}

::testing::AssertionResult PtySession::waitForStatus(int& status, milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  // Statuses queued by earlier calls, pump included, are handed out one per call, oldest first:
  // after a stop and a continue the first call gives the stop.
  while (statuses_.empty()) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      return ::testing::AssertionFailure() << "the program's state did not change; process state "
                                           << processState() << "; the screen shows:\n"
                                           << screen_.text();
    }
    readAvailable(static_cast<int>(std::min<long long>(left, 100)));
  }
  status = statuses_.front();
  statuses_.pop_front();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PtySession::waitForEnd(int& status, milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while (true) {
    ::testing::AssertionResult changed = waitForStatus(status, patience);
    if (!changed) return changed;
    if (ended(status)) break;
  }
  // The last output can still be on its way.
  while (!masterDrained_) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ::testing::AssertionFailure() << "the terminal stays open after the program ended";
    readAvailable(static_cast<int>(std::min<long long>(left, 100)));
  }
  return ::testing::AssertionSuccess();
}

termios PtySession::termiosNow() const {
  termios now{};
  if (::tcgetattr(master_, &now) != 0) fail("tcgetattr");
  return now;
}

namespace {

// The fields of /proc/<pid>/stat after the command name.
std::vector<std::string> statFields(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or ')', so the split starts
  // after the last one: `42 (a) b) S 1` gives {"S", "1"}.
  const std::size_t close = all.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(all.substr(close + 1));
  std::string field;
  while (rest >> field) fields.push_back(field);
  return fields;
}

}  // namespace

std::chrono::microseconds PtySession::cpuTime() const {
  // The scheduler's own account, in nanoseconds, summed over the threads
  // (a sanitizer may add some); the clock-tick figures of /proc/<pid>/stat
  // only resolve 10 ms.
  const std::filesystem::path tasks = "/proc/" + std::to_string(programPid_) + "/task";
  std::error_code error;
  long long nanoseconds = 0;
  bool found = false;
  // With the error code a missing directory gives an empty loop instead of an exception, and the
  // fallback below is used.
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream file(task.path() / "schedstat");
    long long running = 0;
    if (file >> running) {
      nanoseconds += running;
      found = true;
    }
  }
  if (found) return std::chrono::microseconds(nanoseconds / 1000);
  const std::vector<std::string> fields = statFields(programPid_);
  // fields[0] is field 3 of the line, so field n sits at index n - 3. With 100 ticks a second, 25
  // ticks give 250000 microseconds.
  if (fields.size() < 13) throw std::runtime_error("cannot read the program's CPU time");
  // Fields 14 and 15 of the line (utime, stime), in clock ticks.
  const long long ticks = std::stoll(fields[11]) + std::stoll(fields[12]);
  return std::chrono::microseconds(ticks * 1000000 / ::sysconf(_SC_CLK_TCK));
}

char PtySession::processState() const {
  const std::vector<std::string> fields = statFields(programPid_);
  // The first field after the name is the state letter; '?' stands for a process that could not be
  // read.
  return fields.empty() || fields[0].empty() ? '?' : fields[0][0];
}

::testing::AssertionResult sameTerminalSettings(const termios& expected, const termios& actual) {
  std::ostringstream differences;
  if (expected.c_iflag != actual.c_iflag) differences << " c_iflag " << std::hex << expected.c_iflag << " -> " << actual.c_iflag;
  if (expected.c_oflag != actual.c_oflag) differences << " c_oflag " << std::hex << expected.c_oflag << " -> " << actual.c_oflag;
  if (expected.c_cflag != actual.c_cflag) differences << " c_cflag " << std::hex << expected.c_cflag << " -> " << actual.c_cflag;
  if (expected.c_lflag != actual.c_lflag) differences << " c_lflag " << std::hex << expected.c_lflag << " -> " << actual.c_lflag;
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      // std::hex sticks to the stream, hence std::dec; int{} prints the character's code instead
      // of a raw control character.
      differences << std::dec << " c_cc[" << i << "] " << int{expected.c_cc[i]} << " -> " << int{actual.c_cc[i]};
    }
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal settings changed:" << differences.str();
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "armorpen-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the name is copied to path_ only after the call.
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool haveProcFiles() { return std::filesystem::exists("/proc/self/stat"); }

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFSTOPPED(status)) return "stopped by " + std::to_string(WSTOPSIG(status));
  if (WIFCONTINUED(status)) return "continued";
  return "status " + std::to_string(status);
}

}  // namespace armorpen::e2e
