#ifndef ARMORPEN_PLATFORM_WINDOWS_CONSOLE_CONTROL_H
#define ARMORPEN_PLATFORM_WINDOWS_CONSOLE_CONTROL_H

#include "platform/session_end.h"

namespace armorpen::platform {

// The console's control events as the end of the session. Windows calls a
// control handler on a thread of its own for Ctrl-C, Ctrl-Break, the
// console window being closed, logoff and shutdown. The handler only
// records the event, wakes the program's waits (an event object they wait
// on together with their input, and a cancel of the blocking console read
// on the program's thread), and lets the program end in order on its own
// thread: console mode restored, the half page ejected, then exit.
//
// For Ctrl-C and Ctrl-Break the handler returns at once (the event is
// handled). For close, logoff and shutdown Windows ends the process as soon
// as the handler returns, so the handler holds on for kCloseGraceMs while
// the program ends; should the program not be done by then, the default
// handling ends it.
//
// Exit status after a control event: STATUS_CONTROL_C_EXIT (0xC000013A,
// shown by cmd.exe as -1073741510), the status Windows gives a console
// program that Ctrl-C ends by default. See endProcess.
class ConsoleControl : public SignalSource {
 public:
  // Installs the handler; made on the program's main thread, whose
  // blocking console reads the handler cancels. One at a time.
  ConsoleControl();
  ~ConsoleControl() override;
  ConsoleControl(const ConsoleControl&) = delete;
  ConsoleControl& operator=(const ConsoleControl&) = delete;

  // A manual-reset event (a HANDLE) that is set once the session is to end.
  void* endEvent() const;
  // The signal number standing for the event that ended the session
  // (SIGINT for Ctrl-C, SIGBREAK for Ctrl-Break, SIGTERM for close, logoff
  // and shutdown), or 0 while none came.
  int endingSignal() const;
  int endSignal() const override { return endingSignal(); }
  // Waits at most `timeoutMs` for a control event, for a console read that
  // returned without input: on Ctrl-C the read may return just before the
  // handler has run. Returns endingSignal().
  int awaitEnding(unsigned timeoutMs) const;

  // What the handler does for one control event (also for tests: the
  // close, logoff and shutdown events cannot be sent to a process).
  // Returns whether the event was handled.
  // `closeGraceMs` is how long a closing console's handler holds on.
  static bool handle(unsigned long controlEvent, unsigned closeGraceMs);
};

// How long the handler of a closing console waits for the program to end.
// Windows allows 5 s for the close event before it ends the process.
inline constexpr unsigned kCloseGraceMs = 4000;

// The signal number that stands for a console control event.
int signalForControlEvent(unsigned long controlEvent);

}  // namespace armorpen::platform

#endif
