#include "platform/posix/spooler_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace armorpen::platform {

namespace {

// Enough of lp's standard error for a message on one console line.
constexpr std::size_t kMaxMessageLength = 400;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// lp's standard error as one line: line ends become blanks, and blanks at
// the ends go.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > kMaxMessageLength) text = text.substr(0, kMaxMessageLength) + "...";
  return text;
}

// What lp is started with: its own process group, the default action for
// every signal the program catches or ignores, nothing blocked.
struct SpawnAttributes {
  SpawnAttributes() {
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signalNumber : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}) {
      sigaddset(&defaults, signalNumber);
    }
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

SpoolerPrinter::SpoolerPrinter(std::vector<std::string> command, JobPreparer prepare)
    : command_(std::move(command)), prepare_(std::move(prepare)) {
  // A spooler that quits early must give EPIPE, not end the program.
  ::signal(SIGPIPE, SIG_IGN);
}

std::optional<std::string> SpoolerPrinter::write(std::string_view text) {
  std::optional<std::string> result;
  while (!text.empty()) {
    if (afterFormFeed_) {
      afterFormFeed_ = false;
      if (text.front() == '\n') {
        text.remove_prefix(1);
        continue;
      }
    }
    const std::size_t formFeed = text.find('\f');
    if (formFeed == std::string_view::npos) {
      page_ += text;
      break;
    }
    page_ += text.substr(0, formFeed + 1);
    text.remove_prefix(formFeed + 1);
    afterFormFeed_ = true;
    std::string job;
    job.swap(page_);
    if (auto message = send(std::move(job))) result = std::move(message);
  }
  return result;
}

std::optional<std::string> SpoolerPrinter::finish() {
  if (page_.empty()) return std::nullopt;
  std::string job;
  job.swap(page_);
  return send(std::move(job));
}

std::optional<std::string> SpoolerPrinter::send(std::string job) {
  std::optional<std::string> message;
  if (prepare_) message = prepare_(job);
  if (job.empty()) return message;
  if (std::optional<std::string> failure = submit(job)) {
    message = message ? *message + "\n" + *failure : std::move(failure);
  }
  return message;
}

std::optional<std::string> SpoolerPrinter::submit(std::string_view job) {
  const std::string& program = command_.front();
  int input[2];
  int errors[2];
  if (::pipe2(input, O_CLOEXEC) != 0) {
    return "Printer error: cannot run " + program + ": " + std::strerror(errno);
  }
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    const int error = errno;
    ::close(input[0]);
    ::close(input[1]);
    return "Printer error: cannot run " + program + ": " + std::strerror(error);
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
      return "Printer error: " + program +
             " not found (install the CUPS client, or set ARMORPEN_PRINTER to a file)";
    }
    return "Printer error: cannot run " + program + ": " + std::strerror(spawnError);
  }

  // Write the page and collect lp's messages at the same time, so neither
  // side can block the other.
  ::fcntl(inputWrite, F_SETFL, ::fcntl(inputWrite, F_GETFL) | O_NONBLOCK);
  std::string messages;
  bool pageCut = false;
  std::string_view rest = job;
  if (rest.empty()) closeFd(inputWrite);
  while (inputWrite >= 0 || errorsRead >= 0) {
    struct pollfd fds[2] = {{inputWrite, POLLOUT, 0}, {errorsRead, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      // A signal arrived meanwhile; the page goes on regardless, and the
      // console's next wait deals with the signal.
      if (errno == EINTR) continue;
      break;
    }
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
  closeFd(inputWrite);
  closeFd(errorsRead);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return "Printer error: lost track of " + program + ": " + std::strerror(errno);
  }
  const std::string said = oneLine(messages);
  if (WIFSIGNALED(status)) {
    return "Printer error: " + program + " was killed by signal " + std::to_string(WTERMSIG(status)) +
           " (" + strsignal(WTERMSIG(status)) + ")";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    std::string message =
        "Printer error: " + program + " failed with exit status " + std::to_string(WEXITSTATUS(status));
    if (!said.empty()) message += ": " + said;
    return message;
  }
  if (pageCut) {
    std::string message = "Printer error: " + program + " ended before taking the whole page";
    if (!said.empty()) message += ": " + said;
    return message;
  }
  return std::nullopt;
}

}  // namespace armorpen::platform
