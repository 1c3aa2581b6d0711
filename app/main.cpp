// armorpen: the interactive armour penetration calculator. It takes no
// arguments; everything happens in the console dialogue.

#include "dialogue/program_flow.h"
#include "platform/devices.h"
#ifdef _WIN32
#include "platform/windows/session_platform.h"
#else
#include "platform/posix/session_platform.h"
#endif

int main() {
  armorpen::SessionOutcome outcome;
  {
    armorpen::platform::SessionPlatform platform = armorpen::platform::openSessionPlatform();
    armorpen::platform::Devices devices(*platform.console, *platform.printer);
    outcome = armorpen::runProgram(devices);
  }  // The platform is gone here: the terminal (or console) is back as it was found.
  armorpen::platform::endProcess(outcome.exitStatus, outcome.signalNumber);
}
