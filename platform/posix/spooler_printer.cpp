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
#include "platform/printer_choice.h"
#include "text/quoted.h"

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

// How often the end of lp is looked for once it has the whole page.
constexpr std::chrono::milliseconds kExitPollInterval{20};
// How long lp's standard error is still read after lp has exited: what lp
// said is in the pipe by then, and a descendant of lp that keeps the pipe
// open must not hold up the page.
constexpr std::chrono::milliseconds kDrainAfterExit{200};

using Clock = std::chrono::steady_clock;

// "30 seconds", "1 second", "0.5 seconds".
std::string secondsText(std::chrono::milliseconds wait) {
  const auto ms = wait.count();
  std::string number = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    number += "." + fraction;
  }
  return number + (ms == 1000 ? " second" : " seconds");
}

int millisecondsUntil(Clock::time_point until, Clock::time_point now) {
  if (until <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return left > 60000 ? 60000 : static_cast<int>(left);
}

// lp's standard error as one console line, cut to a reasonable length.
std::string oneLine(std::string_view text) {
  const bool cut = text.size() > kMaxMessageLength;
  std::string line = text::oneConsoleLine(text.substr(0, kMaxMessageLength));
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

// A running lp: its process and the program's ends of its two pipes.
struct SpoolerPrinter::Child {
  pid_t pid = -1;
  int input = -1;   // lp's standard input
  int errors = -1;  // lp's standard error
  void closePipes() {
    closeFd(input);
    closeFd(errors);
  }
};

// How lp's job went: its wait status, whether it left part of the page
// unread, and what it said on standard error.
struct SpoolerPrinter::Ending {
  int status = 0;
  bool pageCut = false;
  std::string messages;
};

namespace {

// Starts `command` with a pipe on its standard input and one on its
// standard error, standard output on /dev/null. Reports the fault
// when it cannot be started.
PrinterReport startSpooler(const std::vector<std::string>& command, pid_t& pid, int& input,
                                        int& errors) {
  const std::string& program = command.front();
  int inputPipe[2];
  int errorPipe[2];
  if (!closeOnExecPipe(inputPipe)) {
    return PrinterReport::fault("cannot run " + program + ": " + std::strerror(errno));
  }
  if (!closeOnExecPipe(errorPipe)) {
    const int error = errno;
    ::close(inputPipe[0]);
    ::close(inputPipe[1]);
    return PrinterReport::fault("cannot run " + program + ": " + std::strerror(error));
  }
  FileActions files;
  posix_spawn_file_actions_adddup2(&files.actions, inputPipe[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, errorPipe[1], STDERR_FILENO);
  SpawnAttributes spawn;
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int spawnError =
      ::posix_spawnp(&pid, program.c_str(), &files.actions, &spawn.attributes, argv.data(), environ);
  ::close(inputPipe[0]);
  ::close(errorPipe[1]);
  if (spawnError != 0) {
    ::close(inputPipe[1]);
    ::close(errorPipe[0]);
    if (spawnError == ENOENT) {
      return PrinterReport::fault(program +
             " not found (install the CUPS client, or set ARMORPEN_PRINTER to a file)");
    }
    return PrinterReport::fault("cannot run " + program + ": " + std::strerror(spawnError));
  }
  input = inputPipe[1];
  errors = errorPipe[0];
  return {};
}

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
  for (CollectedPage& page : pages_.add(text)) {
    if (auto message = send(std::move(page))) result = std::move(message);
  }
  return result;
}

PrinterReport SpoolerPrinter::finish() {
  if (pages_.empty()) return submitKept(true);
  return send(pages_.takeRest(), true);
}

PrinterReport SpoolerPrinter::send(CollectedPage page, bool last) {
  std::string job = std::move(page.text);
  PrinterReport message;
  if (prepare_) message = prepare_(job, page.page);
  if (!job.empty()) kept_.push_back(std::move(job));
  if (kept_.empty()) return message;
  message.add(submitKept(last));
  return message;
}

PrinterReport SpoolerPrinter::submitKept(bool last) {
  PrinterReport result;
  while (!kept_.empty()) {
    unanswered_ = false;
    PrinterReport report = submit(kept_.front());
    if (!unanswered_) {
      // Sent, or failed in a way that sending it again would not mend.
      kept_.erase(kept_.begin());
      const bool gaveUp = report.hasFault() && end_ != nullptr && end_->mustEnd();
      result.add(std::move(report));
      if (gaveUp && !kept_.empty()) {
        // The session is ending and lp did not finish in time: the pages
        // still kept would each wait as long again.
        const bool one = kept_.size() == 1;
        result.add(PrinterReport::fault(std::to_string(kept_.size()) + (one ? " page" : " pages") + " kept for " +
                                        command_.front() + (one ? " was" : " were") + " not printed"));
        kept_.clear();
      }
      continue;
    }
    std::string line = command_.front() + " did not answer within " + secondsText(waits_.answer) + "; ";
    const bool ending = last || (end_ != nullptr && end_->mustEnd());
    if (ending) {
      line += kept_.size() == 1 ? "the page was not printed"
                                : std::to_string(kept_.size()) + " pages were not printed";
      kept_.clear();
    } else {
      line += kept_.size() == 1 ? "the page is kept and sent again with the next page"
                                : std::to_string(kept_.size()) +
                                      " pages not yet printed are kept and sent again with the next page";
    }
    result.add(PrinterReport::fault(std::move(line)));
    break;
  }
  return result;
}

PrinterReport SpoolerPrinter::submit(std::string_view job) {
  Child child;
  if (PrinterReport failure = startSpooler(command_, child.pid, child.input, child.errors)) {
    return failure;
  }
  Ending ending;
  if (PrinterReport failure = exchange(child, job, ending)) return failure;
  if (unanswered_) return {};
  return outcomeMessage(command_.front(), ending, hinted_);
}

PrinterReport SpoolerPrinter::exchange(Child& child, std::string_view job, Ending& ending) {
  // Write the page and collect lp's messages at the same time, so neither
  // side can block the other. What is awaited is lp's exit, not the end of
  // its pipes: a descendant of lp may hold its standard error open long
  // after lp is gone, so once lp has exited its messages are drained for a
  // moment only.
  const std::string& program = command_.front();
  ::fcntl(child.input, F_SETFL, ::fcntl(child.input, F_GETFL) | O_NONBLOCK);
  std::string_view rest = job;
  if (rest.empty()) closeFd(child.input);
  const Clock::time_point started = Clock::now();
  std::optional<Clock::time_point> giveUpAt;
  std::optional<Clock::time_point> drainUntil;
  bool noticed = false;
  for (;;) {
    if (!drainUntil) {
      const pid_t ended = ::waitpid(child.pid, &ending.status, WNOHANG);
      if (ended == child.pid) {
        drainUntil = Clock::now() + kDrainAfterExit;
        // Whatever lp did not read it will not read now.
        if (child.input >= 0) ending.pageCut = true;
        closeFd(child.input);
      } else if (ended < 0 && errno != EINTR) {
        const int error = errno;
        child.closePipes();
        return PrinterReport::fault("lost track of " + program + ": " + std::strerror(error));
      }
    }
    const Clock::time_point now = Clock::now();
    if (drainUntil && (child.errors < 0 || now >= *drainUntil)) break;
    if (!drainUntil) {
      if (!giveUpAt && end_ != nullptr && end_->mustEnd()) giveUpAt = now + waits_.ending;
      if (giveUpAt && now >= *giveUpAt) return giveUp(child);
      if (!giveUpAt && now - started >= waits_.answer) {
        unanswered_ = true;
        stopUnanswered(child);
        return {};
      }
      if (!noticed && !giveUpAt && now - started >= waits_.slowNotice) {
        noticed = true;
        notice(program + " has not finished with the page yet; waiting for it up to " +
               secondsText(waits_.answer));
      }
    }

    // Sleep until something happens or the next moment above comes. lp's
    // exit wakes no descriptor, so once the page is handed over it is
    // looked for every little while.
    Clock::time_point until = giveUpAt ? *giveUpAt : started + waits_.answer;
    if (!noticed && !giveUpAt) until = std::min(until, started + waits_.slowNotice);
    if (drainUntil) {
      until = *drainUntil;
    } else if (child.input < 0) {
      until = std::min(until, now + kExitPollInterval);
    }
    const int timeoutMs = until == Clock::time_point::max() ? -1 : millisecondsUntil(until, now);
    const int wake = giveUpAt || drainUntil ? -1 : signalWakeDescriptor();
    struct pollfd fds[3] = {{child.input, POLLOUT, 0}, {child.errors, POLLIN, 0}, {wake, POLLIN, 0}};
    if (::poll(fds, 3, timeoutMs) < 0) {
      // A signal arrived meanwhile; the loop looks at what it means.
      if (errno == EINTR || errno == EAGAIN) continue;
      const int error = errno;
      return giveUp(child, PrinterReport::fault("cannot wait for " + program + ": " + std::strerror(error)));
    }
    if (fds[2].revents != 0) drainSignalWake();
    if (child.input >= 0 && fds[0].revents != 0) feed(child, rest, ending);
    if (child.errors >= 0 && fds[1].revents != 0) collectMessages(child, ending);
  }
  child.closePipes();
  return {};
}

void SpoolerPrinter::feed(Child& child, std::string_view& rest, Ending& ending) {
  const ssize_t written = ::write(child.input, rest.data(), rest.size());
  if (written > 0) {
    rest.remove_prefix(static_cast<std::size_t>(written));
    if (rest.empty()) closeFd(child.input);
  } else if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
    // EPIPE: lp has gone without taking the whole page.
    ending.pageCut = true;
    closeFd(child.input);
  }
}

void SpoolerPrinter::collectMessages(Child& child, Ending& ending) {
  char buffer[512];
  const ssize_t count = ::read(child.errors, buffer, sizeof buffer);
  if (count > 0) {
    if (ending.messages.size() < 4 * kMaxMessageLength) ending.messages.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    closeFd(child.errors);
  }
}

PrinterReport SpoolerPrinter::outcomeMessage(const std::string& program, const Ending& ending, bool& hinted) {
  const std::string said = oneLine(ending.messages);
  const int status = ending.status;
  if (WIFSIGNALED(status)) {
    return PrinterReport::fault(program + " was killed by signal " + std::to_string(WTERMSIG(status)) +
           " (" + strsignal(WTERMSIG(status)) + ")");
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    std::string message = program + " failed with exit status " + std::to_string(WEXITSTATUS(status));
    if (!said.empty()) message += ": " + said;
    PrinterReport report = PrinterReport::fault(std::move(message));
    // With no queue to print to, the way to print to a file instead, once.
    if (!hinted && ending.messages.find("No default destination") != std::string::npos) {
      hinted = true;
      report.add(PrinterReport::notice(std::string("to print to a file instead, set ") + kPrinterVariable +
                                       "=sheets.pdf (or another file name)"));
    }
    return report;
  }
  if (ending.pageCut) {
    std::string message = program + " ended before taking the whole page";
    if (!said.empty()) message += ": " + said;
    return PrinterReport::fault(std::move(message));
  }
  return {};
}

void SpoolerPrinter::stopUnanswered(Child& child) {
  // All of lp's group, continued in case it was stopped; killed outright if
  // a termination does not end it at once.
  ::kill(-child.pid, SIGTERM);
  ::kill(-child.pid, SIGCONT);
  child.closePipes();
  int status = 0;
  for (int i = 0; i < 20; ++i) {
    if (::waitpid(child.pid, &status, WNOHANG) != 0) return;
    ::poll(nullptr, 0, 5);
  }
  ::kill(-child.pid, SIGKILL);
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
}

PrinterReport SpoolerPrinter::giveUp(Child& child, PrinterReport why) {
  // The page may be half in lp: stopped there, lp prints none of it. A
  // page handed over whole is left to lp to finish.
  const bool stopping = child.input >= 0;
  if (stopping) ::kill(-child.pid, SIGTERM);
  child.closePipes();
  // A stopped lp is gone in a moment; collect it, but not for long.
  int status = 0;
  for (int i = 0; i < (stopping ? 20 : 1) && ::waitpid(child.pid, &status, WNOHANG) == 0; ++i) {
    if (stopping) ::poll(nullptr, 0, 5);
  }
  if (why) return why;
  return PrinterReport::fault(command_.front() + " did not finish with the page in time; it may not have been printed");
}

}  // namespace armorpen::platform
