#include "platform/posix/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "platform/console.h"

namespace armorpen::platform {

namespace {

// The signals the program handles (see signal_watch.h), in the order of
// SignalWatch::previous_. The last three only with job control. SIGQUIT (Ctrl-\) ends the session in
// order like SIGINT, so that it too leaves the terminal as it was; it is
// raised again afterwards, with its core dump where the user allows one.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTSTP, SIGCONT, SIGWINCH};
static_assert(std::size(kSignals) == kSignalWatchCount);

// The state shared with the signal handler: written there, read by waits.
int wakeRead = -1;
int wakeWrite = -1;
volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

bool onlyWithJobControl(int signalNumber) {
  return signalNumber == SIGTSTP || signalNumber == SIGCONT || signalNumber == SIGWINCH;
}

extern "C" void onSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGTSTP) {
    stopRequested = 1;
  } else if (signalNumber == SIGCONT) {
    continued = 1;
  } else if (signalNumber == SIGWINCH) {
    resized = 1;
  } else if (endSignal == 0) {
    // The first ending signal decides how the program ends.
    endSignal = signalNumber;
  }
  // A full pipe already holds a wake-up; nothing else to do on failure.
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
  errno = savedErrno;
}

void drainWakePipe() {
  char bytes[64];
  while (wakeRead >= 0 && ::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

bool setDescriptorFlags(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 && flags >= 0 &&
         ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

struct ProcessSignals : SignalSource {
  int endSignal() const override { return sessionEndSignal(); }
};
const ProcessSignals processSignalSource;

// Stops the process as the default SIGTSTP would, and returns once it has
// been continued. In an orphaned process group the kernel drops the signal
// and this returns at once.
void stopSelf() {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  struct sigaction caught {};
  ::sigaction(SIGTSTP, &defaultAction, &caught);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &caught, nullptr);
}

}  // namespace

SignalWatch::SignalWatch(bool jobControl) : jobControl_(jobControl) {
  ignoreBrokenPipes();
  // pipe and fcntl rather than pipe2, which not every system has.
  int fds[2];
  if (::pipe(fds) == 0) {
    if (setDescriptorFlags(fds[0]) && setDescriptorFlags(fds[1])) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    } else {
      ::close(fds[0]);
      ::close(fds[1]);
    }
  }
  endSignal = 0;
  stopRequested = 0;
  continued = 0;
  resized = 0;

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked read or poll must return EINTR so the waiting
  // code looks at what arrived.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    const int signalNumber = kSignals[i];
    if (!jobControl_ && onlyWithJobControl(signalNumber)) continue;
    ::sigaction(signalNumber, nullptr, &previous_[i]);
    // A signal ignored from the start stays ignored, as whoever started the
    // program asked (nohup, or a background job of a script for SIGINT).
    if (previous_[i].sa_handler == SIG_IGN || signalNumber == SIGPIPE || signalNumber == SIGXFSZ) continue;
    ::sigaction(signalNumber, &action, nullptr);
  }
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    const int signalNumber = kSignals[i];
    if (!jobControl_ && onlyWithJobControl(signalNumber)) continue;
    // SIGPIPE and SIGXFSZ stay ignored: a printer may still be written
    // after this.
    if (signalNumber == SIGPIPE || signalNumber == SIGXFSZ) continue;
    ::sigaction(signalNumber, &previous_[i], nullptr);
  }
  if (wakeRead >= 0) ::close(wakeRead);
  if (wakeWrite >= 0) ::close(wakeWrite);
  wakeRead = -1;
  wakeWrite = -1;
}

bool SignalWatch::waitReadable(int fd, int timeoutMs, JobControlHooks* hooks) {
  for (;;) {
    if (endSignal != 0) throw SessionEnded{endSignal};
    if (stopRequested != 0) {
      stopRequested = 0;
      if (hooks != nullptr) hooks->beforeStop();
      stopSelf();
      continued = 0;
      if (hooks != nullptr) hooks->afterContinue();
      continue;
    }
    if (continued != 0) {
      // Continued after a stop that could not be caught (SIGSTOP, SIGTTIN):
      // whoever had the terminal meanwhile may have changed it.
      continued = 0;
      if (hooks != nullptr) hooks->afterContinue();
      continue;
    }
    if (resized != 0) {
      resized = 0;
      if (hooks != nullptr) hooks->afterResize();
      continue;
    }
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const int ready = ::poll(fds, wakeRead >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      // A poll that cannot work leaves the read to report the trouble.
      return true;
    }
    if (ready == 0) return false;
    if (wakeRead >= 0 && (fds[1].revents & POLLIN) != 0) {
      drainWakePipe();
      continue;
    }
    if (fds[0].revents != 0) return true;
  }
}

int sessionEndSignal() { return endSignal; }

const SignalSource& processSignals() { return processSignalSource; }

void ignoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void keepChildExitStatus() {
  struct sigaction current {};
  if (::sigaction(SIGCHLD, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) return;
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(SIGCHLD, &defaultAction, nullptr);
}

void addHandledSignals(sigset_t& set) {
  for (const int signalNumber : kSignals) sigaddset(&set, signalNumber);
}

int signalWakeDescriptor() { return wakeRead; }

void drainSignalWake() { drainWakePipe(); }

}  // namespace armorpen::platform
