#ifndef ARMORPEN_PLATFORM_POSIX_SIGNAL_WATCH_H
#define ARMORPEN_PLATFORM_POSIX_SIGNAL_WATCH_H

#include <csignal>

#include "platform/session_end.h"

namespace armorpen::platform {

// The signals the program handles, all listed in signal_watch.cpp:
//   SIGINT, SIGTERM, SIGHUP, SIGQUIT end the session in order;
//   SIGPIPE is ignored for the whole process, so a closed pipe, FIFO or
//     spooler gives EPIPE, which is reported as a failure like any other;
//   SIGXFSZ likewise, so a write past the file-size limit (ulimit -f)
//     fails with EFBIG instead of killing the program mid-sheet;
//   SIGTSTP, SIGCONT (with job control) hand the terminal back and forth;
//   SIGWINCH (with job control too: a terminal's session) has the entry line
//     drawn again at the terminal's new width;
//   SIGCHLD is put back to its default where it was ignored.
inline constexpr int kSignalWatchCount = 9;

// What a console does around a job-control stop: hand the terminal back
// before it, take it again after it.
class JobControlHooks {
 public:
  virtual ~JobControlHooks() = default;
  virtual void beforeStop() = 0;
  virtual void afterContinue() = 0;
  // The terminal's size changed (SIGWINCH).
  virtual void afterResize() {}
};

// The session's signal handling, for as long as it lives (one at a time).
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the session: the handler only records the
// signal and writes a byte to a self-pipe, which wakes the wait in progress;
// the wait then throws SessionEnded, so the program unwinds and ends in
// order. SIGPIPE and SIGXFSZ are ignored (ignoreBrokenPipes).
// With job control, SIGTSTP and SIGCONT are caught the same way: the wait
// runs the hooks around stopping the process with the default SIGTSTP; and
// SIGWINCH, for which the wait runs the resize hook.
// A signal that is ignored when the watch starts is left ignored.
class SignalWatch {
 public:
  explicit SignalWatch(bool jobControl);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Waits until `fd` can be read (or has hung up or failed: the read will
  // tell), for at most `timeoutMs` milliseconds, or forever when it is
  // negative. Returns false when the time ran out. Throws SessionEnded when a
  // session-ending signal has arrived, before or during the wait.
  bool waitReadable(int fd, int timeoutMs, JobControlHooks* hooks = nullptr);

 private:
  struct sigaction previous_[kSignalWatchCount];
  bool jobControl_;
};

// The session-ending signal that has arrived, or 0.
int sessionEndSignal();

// The same for a SessionEnd.
const SignalSource& processSignals();

// Ignores SIGPIPE and SIGXFSZ from now on (see the list above); called by
// every part that writes to a pipe or a file, before it writes.
void ignoreBrokenPipes();

// Makes sure the exit status of a child (the spooler) can be collected: a
// SIGCHLD ignored by whoever started the program would have the system
// reap children itself, and waitpid would fail.
void keepChildExitStatus();

// Adds every signal the program catches or ignores to `set`: a child
// process is started with their default actions.
void addHandledSignals(sigset_t& set);

// A descriptor that becomes readable when a signal arrives, for waits
// outside the console (poll it with POLLIN, then drainSignalWake()); -1
// when no SignalWatch lives.
int signalWakeDescriptor();
void drainSignalWake();

}  // namespace armorpen::platform

#endif
