#include "platform/posix/spooler_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "platform/posix/signal_watch.h"
#include "platform/quoted.h"

extern char** environ;

namespace armorpen::platform {

namespace {

// Enough of lp's standard error for a message on one console line.
constexpr std::size_t kMaxMessageLength = 400;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// pipe and fcntl rather than pipe2, which not every system has.
bool closeOnExecPipe(int fds[2]) {
  if (::pipe(fds) != 0) return false;
  if (::fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0) return true;
  const int error = errno;
  ::close(fds[0]);
  ::close(fds[1]);
  errno = error;
  return false;
}

// How often the end of lp is looked for once it has closed its pipes.
constexpr std::chrono::milliseconds kExitPollInterval{20};

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point until, Clock::time_point now) {
  if (until <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return left > 60000 ? 60000 : static_cast<int>(left);
}

// lp's standard error as one console line, cut to a reasonable length.
std::string oneLine(std::string_view text) {
  const bool cut = text.size() > kMaxMessageLength;
  std::string line = oneConsoleLine(text.substr(0, kMaxMessageLength));
  if (cut) line += "...";
  return line;
}

// What lp is started with: its own process group, the default action for
// every signal the program catches or ignores, nothing blocked.
struct SpawnAttributes {
  SpawnAttributes() {
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    addHandledSignals(defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  posix_spawnattr_t attributes;
};

struct FileActions {
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
  posix_spawn_file_actions_t actions;
};

}  // namespace

SpoolerPrinter::SpoolerPrinter(std::vector<std::string> command, const SessionEnd* end,
                               SpoolerWaits waits, JobPreparer prepare)
    : command_(std::move(command)), end_(end), waits_(waits), prepare_(std::move(prepare)) {
  // A spooler that quits early must give EPIPE, not end the program, and
  // its exit status must be there to collect.
  ignoreBrokenPipes();
  keepChildExitStatus();
}

PrinterReport SpoolerPrinter::write(std::string_view text) {
  PrinterReport result;
  for (std::string& page : pages_.add(text)) {
    if (auto message = send(std::move(page))) result = std::move(message);
  }
  return result;
}

PrinterReport SpoolerPrinter::finish() {
  if (pages_.empty()) return {};
  return send(pages_.takeRest());
}

PrinterReport SpoolerPrinter::send(std::string job) {
  PrinterReport message;
  if (prepare_) message = prepare_(job);
  if (job.empty()) return message;
  message.add(submit(job));
  return message;
}

PrinterReport SpoolerPrinter::submit(std::string_view job) {
  const std::string& program = command_.front();
  int input[2];
  int errors[2];
  if (!closeOnExecPipe(input)) {
    return PrinterReport::fault("cannot run " + program + ": " + std::strerror(errno));
  }
  if (!closeOnExecPipe(errors)) {
    const int error = errno;
    ::close(input[0]);
    ::close(input[1]);
    return PrinterReport::fault("cannot run " + program + ": " + std::strerror(error));
  }
  int inputRead = input[0];
  int inputWrite = input[1];
  int errorsRead = errors[0];
  int errorsWrite = errors[1];

  FileActions files;
  posix_spawn_file_actions_adddup2(&files.actions, inputRead, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, errorsWrite, STDERR_FILENO);
  SpawnAttributes spawn;
  std::vector<char*> argv;
  for (const std::string& argument : command_) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawnError =
      ::posix_spawnp(&pid, program.c_str(), &files.actions, &spawn.attributes, argv.data(), environ);
  closeFd(inputRead);
  closeFd(errorsWrite);
  if (spawnError != 0) {
    closeFd(inputWrite);
    closeFd(errorsRead);
    if (spawnError == ENOENT) {
      return PrinterReport::fault(program +
             " not found (install the CUPS client, or set ARMORPEN_PRINTER to a file)");
    }
    return PrinterReport::fault("cannot run " + program + ": " + std::strerror(spawnError));
  }

  // Write the page and collect lp's messages at the same time, so neither
  // side can block the other; wait for lp to end, saying so when it is slow
  // and giving up once the session must end and lp has had its time.
  ::fcntl(inputWrite, F_SETFL, ::fcntl(inputWrite, F_GETFL) | O_NONBLOCK);
  std::string messages;
  bool pageCut = false;
  std::string_view rest = job;
  if (rest.empty()) closeFd(inputWrite);
  const Clock::time_point started = Clock::now();
  std::optional<Clock::time_point> giveUpAt;
  bool noticed = false;
  int status = 0;
  for (;;) {
    if (inputWrite < 0 && errorsRead < 0) {
      const pid_t ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == pid) break;
      if (ended < 0 && errno != EINTR) {
        return PrinterReport::fault("lost track of " + program + ": " + std::strerror(errno));
      }
    }
    const Clock::time_point now = Clock::now();
    if (!giveUpAt && end_ != nullptr && end_->mustEnd()) giveUpAt = now + waits_.ending;
    if (giveUpAt && now >= *giveUpAt) {
      // The page may be half in lp: stopped there, lp prints none of it.
      // A page handed over whole is left to lp to finish.
      const bool stopping = inputWrite >= 0;
      if (stopping) ::kill(-pid, SIGTERM);
      closeFd(inputWrite);
      closeFd(errorsRead);
      // A stopped lp is gone in a moment; collect it, but not for long.
      for (int i = 0; i < (stopping ? 20 : 1) && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
        if (stopping) ::poll(nullptr, 0, 5);
      }
      return PrinterReport::fault(program +
             " did not finish with the page in time; it may not have been printed");
    }
    if (!noticed && !giveUpAt && now - started >= waits_.slowNotice) {
      noticed = true;
      notice("" + program + " has not finished with the page yet; waiting for it");
    }

    // Sleep until something happens or the next moment above comes; while
    // only lp's exit is awaited, look again every little while.
    Clock::time_point until = giveUpAt ? *giveUpAt : started + waits_.slowNotice;
    if (noticed && !giveUpAt) until = Clock::time_point::max();
    if (inputWrite < 0 && errorsRead < 0) until = std::min(until, now + kExitPollInterval);
    const int timeoutMs = until == Clock::time_point::max() ? -1 : millisecondsUntil(until, now);
    const int wake = giveUpAt ? -1 : signalWakeDescriptor();
    struct pollfd fds[3] = {{inputWrite, POLLOUT, 0}, {errorsRead, POLLIN, 0}, {wake, POLLIN, 0}};
    if (::poll(fds, 3, timeoutMs) < 0) {
      // A signal arrived meanwhile; the loop looks at what it means.
      if (errno == EINTR || errno == EAGAIN) continue;
      return PrinterReport::fault("cannot wait for " + program + ": " + std::strerror(errno));
    }
    if (fds[2].revents != 0) drainSignalWake();
    if (inputWrite >= 0 && fds[0].revents != 0) {
      const ssize_t written = ::write(inputWrite, rest.data(), rest.size());
      if (written > 0) {
        rest.remove_prefix(static_cast<std::size_t>(written));
        if (rest.empty()) closeFd(inputWrite);
      } else if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        // EPIPE: lp has gone without taking the whole page.
        pageCut = true;
        closeFd(inputWrite);
      }
    }
    if (errorsRead >= 0 && fds[1].revents != 0) {
      char buffer[512];
      const ssize_t count = ::read(errorsRead, buffer, sizeof buffer);
      if (count > 0) {
        if (messages.size() < 4 * kMaxMessageLength) messages.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        closeFd(errorsRead);
      }
    }
  }

  const std::string said = oneLine(messages);
  if (WIFSIGNALED(status)) {
    return PrinterReport::fault(program + " was killed by signal " + std::to_string(WTERMSIG(status)) +
           " (" + strsignal(WTERMSIG(status)) + ")");
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    std::string message = program + " failed with exit status " + std::to_string(WEXITSTATUS(status));
    if (!said.empty()) message += ": " + said;
    return PrinterReport::fault(std::move(message));
  }
  if (pageCut) {
    std::string message = program + " ended before taking the whole page";
    if (!said.empty()) message += ": " + said;
    return PrinterReport::fault(std::move(message));
  }
  return {};
}

}  // namespace armorpen::platform
