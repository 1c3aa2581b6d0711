#ifndef ARMORPEN_PLATFORM_SESSION_H
#define ARMORPEN_PLATFORM_SESSION_H

// The process and its session as the program sees them, on every system.
// Each system implements this header in its own folder (posix/, windows/);
// the build links the one for the system it builds for.

#include <memory>
#include <string_view>

#include "platform/console.h"
#include "platform/printer.h"
#include "platform/session_end.h"

namespace armorpen::platform {

// Readies the process before anything else opens a file: on a system where
// a closed standard descriptor would be taken by the next file opened,
// opens it on the null device. Returns false when that cannot be done
// (the console is lost).
bool prepareStandardStreams();

// The real devices of one program session, chosen from the environment: a
// console of the system when standard input is one (a terminal), the
// scripted console on standard input and output otherwise; the printer of
// ARMORPEN_PRINTER (see choosePrinter(), printer_choice.h). All of them
// are handed the session's one SessionEnd, whose signals are the system's
// (terminating signals, console control events), watched for as long as
// the platform lives.
struct SessionPlatform {
  // What the system keeps for the session besides (a handler of console
  // events, say): made first, gone last.
  struct SystemParts;

  SessionPlatform();
  SessionPlatform(SessionPlatform&&) noexcept;
  SessionPlatform& operator=(SessionPlatform&&) noexcept;
  ~SessionPlatform();

  std::unique_ptr<SystemParts> system;
  std::unique_ptr<SessionEnd> end;
  std::unique_ptr<Console> console;
  std::unique_ptr<Printer> printer;
};

SessionPlatform openSessionPlatform();

// Writes all of the text on standard output or on standard error; false
// when it did not all go out.
bool writeStandardOutput(std::string_view text);
bool writeStandardError(std::string_view text);

// Writes "armorpen: <what>" as one line on standard error, for a failure
// the console could not show.
void reportOnStandardError(std::string_view what);

// What --help says of printing and of the exit statuses on this system.
std::string_view printingAndExitHelp();

// Ends the process after the session: with the exit status, or, when the
// session ended by a signal (signalNumber not 0), as the system ends a
// program so stopped (by that signal; Ctrl-C's status on Windows). The
// platform must already be destroyed, so that the console is back as it
// was found.
[[noreturn]] void endProcess(int exitStatus, int signalNumber);

}  // namespace armorpen::platform

#endif
