#ifndef ARMORPEN_PLATFORM_SESSION_END_H
#define ARMORPEN_PLATFORM_SESSION_END_H

#include <string>

namespace armorpen::platform {

// Thrown out of a console read or write when the session has to end early:
// at the end of input (signalNumber 0), when the console has failed
// (signalNumber 0), or when a session-ending signal arrived (signalNumber is
// that signal). The program flow catches it and ends the program as its own
// end does; SessionEnd then tells how the process ends.
struct SessionEnded {
  int signalNumber = 0;
};

// Where session-ending signals come from: the system's signal handling.
class SignalSource {
 public:
  virtual ~SignalSource() = default;
  // The first session-ending signal that has arrived, or 0.
  virtual int endSignal() const = 0;
};

// The one answer to "must the session stop now?", handed to the consoles,
// streams and printers of a session. The session ends for one of three
// causes: the end of input, a terminating signal, or a console that can no
// longer be written (or read). Devices asks check() before every console
// read and write, so a cause is acted on at the next console step however
// much input is buffered; streams and printers record console failures
// here and ask mustEnd() to bound their waits.
class SessionEnd {
 public:
  SessionEnd() = default;
  explicit SessionEnd(const SignalSource& signals) : signals_(&signals) {}
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // The session-ending signal that has arrived, or 0.
  int signalNumber() const { return signals_ != nullptr ? signals_->endSignal() : 0; }

  // Whether the session must end now: a signal has arrived or the console
  // has failed. From then on no wait may last (output that stalls is
  // dropped, a spooler gets a few seconds).
  bool mustEnd() const { return signalNumber() != 0 || consoleFailed(); }

  // Records the end of input.
  void inputEnded() { inputEnded_ = true; }
  bool inputHasEnded() const { return inputEnded_; }

  // Records a console failure, in words for standard error ("cannot write
  // standard output: No space left on device"). Only the first one counts.
  void consoleFailed(std::string what);
  bool consoleFailed() const { return !consoleFailure_.empty(); }
  const std::string& consoleFailure() const { return consoleFailure_; }

  // Records that the printer reported a fault (a page that may not have
  // been printed). It does not end the session; it tells how it ends.
  void recordPrinterFault() { printerFaulted_ = true; }
  bool printerFaulted() const { return printerFaulted_; }

  // The check before every console read and write. While the dialogue
  // runs, throws SessionEnded once the session must end; after that (the
  // orderly end is under way) and after endBegun() it passes, so the end
  // can still write its lines.
  void check();

  // The end is under way (a SessionEnded is on its way up, or the program
  // has come to its own end): later checks pass.
  void endBegun() { announced_ = true; }

 private:
  const SignalSource* signals_ = nullptr;
  std::string consoleFailure_;
  bool inputEnded_ = false;
  bool printerFaulted_ = false;
  bool announced_ = false;
};

}  // namespace armorpen::platform

#endif
