#ifndef ARMORPEN_DIALOGUE_PROGRAM_FLOW_H
#define ARMORPEN_DIALOGUE_PROGRAM_FLOW_H

#include "platform/devices.h"

namespace armorpen {

// How the session ended.
struct SessionOutcome {
  int exitStatus = 0;    // 0 after "No" to another run, 1 at the end of input
  int signalNumber = 0;  // the signal that ended the session, or 0
};

// Exit statuses of the program.
inline constexpr int kExitAfterLastRun = 0;
inline constexpr int kExitAtEndOfInput = 1;

// The whole program: start-up, runs until the user declines another, and
// the end (a half-filled printer page is ejected). An early end of the
// session (end of input or a terminating signal) ends the program the same
// orderly way.
SessionOutcome runProgram(platform::Devices& devices);

}  // namespace armorpen

#endif
