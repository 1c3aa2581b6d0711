// armorpen: the interactive armour penetration calculator. Everything
// happens in the console dialogue; the only arguments are --help and
// --version.

#include <optional>

#include "app/command_line.h"
#include "dialogue/program_flow.h"
#include "platform/devices.h"
#ifdef _WIN32
#include "platform/windows/session_platform.h"
#else
#include "platform/posix/session_platform.h"
#include "platform/posix/standard_descriptors.h"
#endif

int main(int argc, char** argv) {
#ifndef _WIN32
  // Before anything else opens a descriptor. (Windows programs reach their
  // files through handles, which never take a standard one's place.)
  if (!armorpen::platform::openClosedStandardDescriptors()) return armorpen::kExitConsoleFailed;
#endif
  if (const std::optional<int> status = armorpen::handleCommandLine(argc, argv)) return *status;

  armorpen::SessionOutcome outcome;
  {
    armorpen::platform::SessionPlatform platform = armorpen::platform::openSessionPlatform();
    armorpen::platform::Devices devices(*platform.console, *platform.printer, *platform.end);
    outcome = armorpen::runProgram(devices);
  }  // The platform is gone here: the terminal (or console) is back as it was found.
  if (!outcome.failure.empty()) armorpen::platform::reportOnStandardError(outcome.failure);
  armorpen::platform::endProcess(outcome.exitStatus, outcome.signalNumber);
}
