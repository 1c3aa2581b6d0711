#ifndef ARMORPEN_DIALOGUE_PROGRAM_FLOW_H
#define ARMORPEN_DIALOGUE_PROGRAM_FLOW_H

#include <string>

#include "platform/devices.h"

namespace armorpen {

// How the session ended.
struct SessionOutcome {
  int exitStatus = 0;    // one of the exit statuses below
  int signalNumber = 0;  // the signal that ended the session, or 0
  // What failed, for one line on standard error; empty when nothing did.
  std::string failure;
};

// Exit statuses of the program. A session ended by a signal ends the
// process by that signal instead (128 + its number at a shell).
inline constexpr int kExitAfterLastRun = 0;   // "No" to another run
inline constexpr int kExitAtEndOfInput = 1;   // the input ended
inline constexpr int kExitUsage = 2;          // an argument the program does not take
inline constexpr int kExitConsoleFailed = 3;  // console output (or input) was lost
// "No" to another run, but the printer reported a fault on the way (a page
// that may not have been printed): a script can tell that from success.
inline constexpr int kExitPrinterFault = 4;

// The whole program: start-up, runs until the user declines another, and
// the end (a half-filled printer page is ejected). An early end of the
// session (end of input, a terminating signal, a console that failed) ends
// the program the same orderly way; the outcome tells which it was.
SessionOutcome runProgram(platform::Devices& devices);

}  // namespace armorpen

#endif
