#ifndef ARMORPEN_PLATFORM_POSIX_SESSION_PLATFORM_H
#define ARMORPEN_PLATFORM_POSIX_SESSION_PLATFORM_H

#include <memory>
#include <string_view>

#include "platform/console.h"
#include "platform/session_end.h"

namespace armorpen::platform {

// The real devices of one program session, chosen from the environment:
// a terminal console when standard input is a terminal, the scripted
// console otherwise; the printer of openSessionPrinter() (a PDF or text
// file named by ARMORPEN_PRINTER, or the system print spooler when it is
// unset or empty). All of them are handed the session's one SessionEnd.
// The console installs the signal handling (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT end the session; SIGTSTP and SIGCONT hand the terminal back and
// forth) for as long as it lives.
struct SessionPlatform {
  std::unique_ptr<SessionEnd> end;
  std::unique_ptr<Console> console;
  std::unique_ptr<Printer> printer;
};

// Opens the platform. Standard descriptors that are closed must have been
// opened first (openClosedStandardDescriptors).
SessionPlatform openSessionPlatform();

// Writes "armorpen: <what>" as one line on standard error, for a failure
// the console could not show.
void reportOnStandardError(std::string_view what);

// Ends the process after the session: with the exit status, or, when the
// session ended by a signal, by that signal with its default action (so a
// shell sees 128 + its number). The platform must already be destroyed, so
// that the terminal is restored.
[[noreturn]] void endProcess(int exitStatus, int signalNumber);

}  // namespace armorpen::platform

#endif
