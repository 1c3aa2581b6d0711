/*
 * Runs the program under test as a child process and exchanges text with it over descriptors. The
 * constructor prepares environment, arguments, standard streams and limits, then forks and execs.
 * A test can then use writeText and readUntil on its pipe ends, and waitForEnd to reap the child
 * and get the wait status that endedBySignal and exitedWith decode. The destructor kills and reaps
 * a child that waitForEnd has not.
 */
#include "tests/e2e/program_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace armorpen::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait forever".
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// Both ends are close-on-exec, so the program keeps only the copies placed on 0, 1 and 2. A stray
// write end inherited by the child would keep a reader from seeing end of file.
TestPipe::TestPipe() {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  read = fds[0];
  write = fds[1];
}

TestPipe::~TestPipe() {
  closeRead();
  closeWrite();
}

void TestPipe::closeRead() {
  if (read >= 0) ::close(read);
  // Marks the end as closed, so the destructor does not close a number the system may have reused.
  read = -1;
}

void TestPipe::closeWrite() {
  if (write >= 0) ::close(write);
  write = -1;
}

ProgramProcess::ProgramProcess(const ProcessOptions& options) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (options.environment.count(name) == 0) environment.push_back(text);
  }
  for (const auto& [name, value] : options.environment) {
    // An empty value removes the variable from the child's environment, since the inherited entry
    // was already dropped above.
    if (!value.empty()) environment.push_back(name + "=" + value);
  }
  // Under LeakSanitizer, what the printing libraries keep for the life of
  // the process (fontconfig's cache) is no leak of the program's.
  if (options.environment.count("LSAN_OPTIONS") == 0 && std::getenv("LSAN_OPTIONS") == nullptr) {
    environment.push_back("LSAN_OPTIONS=suppressions=" ARMORPEN_LSAN_SUPPRESSIONS);
  }
  std::string program = ARMORPEN_PROGRAM;
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // These pointers refer into the strings, so neither vector of strings may change before execve.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const int given[3] = {options.input, options.output, options.errors};
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    // Out of the way of 0, 1 and 2 first, so no dup2 below clobbers a
    // descriptor still to be placed.
    int moved[3];
    // A negative descriptor leaves that stream closed in the child.
    for (int i = 0; i < 3; ++i) moved[i] = given[i] >= 0 ? ::fcntl(given[i], F_DUPFD, 10) : -1;
    for (int fd = 0; fd < 3; ++fd) {
      if (moved[fd] >= 0) {
        ::dup2(moved[fd], fd);
        ::close(moved[fd]);
      } else {
        ::close(fd);
      }
    }
    // Zero keeps the inherited limit. Failure to set one exits with 126, and a failed execve with
    // 127, so a test sees both as ordinary exit statuses.
    const auto limit = [](int resource, std::uint64_t bytes) {
      if (bytes == 0) return;
      const struct rlimit value = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
      if (::setrlimit(resource, &value) != 0) ::_exit(126);
    };
    limit(RLIMIT_FSIZE, options.fileSizeLimit);
    limit(RLIMIT_AS, options.addressSpaceLimit);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

ProgramProcess::~ProgramProcess() {
  if (ended_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

// Call before waitForEnd succeeds; once the child is reaped, its pid may be given to another
// process.
void ProgramProcess::signal(int number) const { ::kill(pid_, number); }

::testing::AssertionResult ProgramProcess::waitForEnd(int& status, std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  // A descriptor that becomes readable when the program ends (Linux 5.3
  // and later); without one, its end is looked for every few milliseconds.
#ifdef SYS_pidfd_open
  const int ending = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
#else
  const int ending = -1;
#endif
  while (true) {
    // Asked before the deadline is checked, so a child that has already ended counts even with
    // zero patience.
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      ended_ = true;
      if (ending >= 0) ::close(ending);
      return ::testing::AssertionSuccess();
    }
    if ((ended < 0 && errno != EINTR) || Clock::now() >= deadline) {
      // Saved because close may overwrite errno.
      const int error = errno;
      if (ending >= 0) ::close(ending);
      if (ended < 0 && error != EINTR) return ::testing::AssertionFailure() << "waitpid: " << std::strerror(error);
      return ::testing::AssertionFailure() << "the program did not end within " << patience.count() << " ms";
    }
    if (ending >= 0) {
      struct pollfd end = {ending, POLLIN, 0};
      ::poll(&end, 1, millisecondsLeft(deadline));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

std::string readUntilEnd(int fd, std::chrono::milliseconds patience) {
  std::string seen;
  // The leading NUL makes a match unlikely in text output, so reading goes on to end of file, an
  // error or the deadline. What was read by then is returned in each case.
  readUntil(fd, std::string(1, '\0') + "<never>", seen, patience);
  return seen;
}

// Searches all of seen, so text split between two reads is found, and text left from an earlier
// call matches without reading. The patience covers the whole call, not each read.
bool readUntil(int fd, const std::string& text, std::string& seen, std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  while (seen.find(text) == std::string::npos) {
    struct pollfd in = {fd, POLLIN, 0};
    const int ready = ::poll(&in, 1, millisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

void writeText(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("write: ") + std::strerror(errno));
    // A write may be partial: if 4 of 10 bytes go out, the next pass sends 6 from offset 4.
    written += static_cast<std::size_t>(n);
  }
}

// Also accepts the shell convention of exiting with 128 plus the signal number, such as 143 for
// SIGTERM (15).
bool endedBySignal(int status, int signalNumber) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signalNumber);
}

bool exitedWith(int status, int exitStatus) { return WIFEXITED(status) && WEXITSTATUS(status) == exitStatus; }

}  // namespace armorpen::e2e
