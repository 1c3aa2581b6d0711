#ifndef ARMORPEN_PLATFORM_POSIX_SIGNAL_WATCH_H
#define ARMORPEN_PLATFORM_POSIX_SIGNAL_WATCH_H

#include <csignal>

namespace armorpen::platform {

// How many signals a SignalWatch handles.
inline constexpr int kSignalWatchCount = 7;

// What a console does around a job-control stop: hand the terminal back
// before it, take it again after it.
class JobControlHooks {
 public:
  virtual ~JobControlHooks() = default;
  virtual void beforeStop() = 0;
  virtual void afterContinue() = 0;
};

// The session's signal handling, for as long as it lives (one at a time).
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the session: the handler only records the
// signal and writes a byte to a self-pipe, which wakes the wait in progress;
// the wait then throws SessionEnded, so the program unwinds and ends in
// order. SIGPIPE is ignored, so a closed pipe is an EPIPE error, not death.
// With job control, SIGTSTP and SIGCONT are caught the same way: the wait
// runs the hooks around stopping the process with the default SIGTSTP.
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

}  // namespace armorpen::platform

#endif
