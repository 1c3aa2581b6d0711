#ifndef ARMORPEN_PLATFORM_WINDOWS_SESSION_PLATFORM_H
#define ARMORPEN_PLATFORM_WINDOWS_SESSION_PLATFORM_H

#include <memory>
#include <string_view>

#include "platform/console.h"
#include "platform/session_end.h"
#include "platform/windows/console_control.h"

namespace armorpen::platform {

// The real devices of one program session on Windows, chosen from the
// environment: the Windows console when standard input is a console, the
// scripted console on standard input and output otherwise (a pipe or a
// file: the same scripted contract as on other systems); the printer named
// by ARMORPEN_PRINTER (a file; a .pdf file cannot be drawn by this build
// and says so), or the default printer through the print spooler when it is
// unset or empty. Standard input, output and error are in binary mode, so a
// piped session's bytes are those of every other system. All of them are
// handed the session's one SessionEnd, whose signals are the console
// control events: the handler (Ctrl-C, Ctrl-Break, closing the window) is
// installed for as long as the platform lives.
struct SessionPlatform {
  std::unique_ptr<ConsoleControl> control;
  std::unique_ptr<SessionEnd> end;
  std::unique_ptr<Console> console;
  std::unique_ptr<Printer> printer;
};

SessionPlatform openSessionPlatform();

// Writes "armorpen: <what>" as one line on standard error, for a failure
// the console could not show.
void reportOnStandardError(std::string_view what);

// Ends the process after the session: with the exit status, or, when a
// console control event ended it (signalNumber not 0), with
// STATUS_CONTROL_C_EXIT, as Windows ends a console program on Ctrl-C. The
// platform must already be destroyed, so that the console mode is restored.
[[noreturn]] void endProcess(int exitStatus, int signalNumber);

}  // namespace armorpen::platform

#endif
