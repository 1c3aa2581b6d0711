// armorpen: the interactive armour penetration calculator. Everything
// happens in the console dialogue; the only arguments are --help and
// --version.

#include <new>
#include <optional>

#include "app/command_line.h"
#include "dialogue/program_flow.h"
#include "platform/devices.h"
#include "platform/session.h"

int main(int argc, char** argv) {
  // Before anything else opens a file.
  if (!armorpen::platform::prepareStandardStreams()) return armorpen::kExitConsoleFailed;
  if (const std::optional<int> status = armorpen::handleCommandLine(argc, argv)) return *status;

  armorpen::SessionOutcome outcome;
  try {
    armorpen::platform::SessionPlatform platform = armorpen::platform::openSessionPlatform();
    armorpen::platform::Devices devices(*platform.console, *platform.printer, *platform.end);
    outcome = armorpen::runProgram(devices);
  } catch (const std::bad_alloc&) {
    // Memory ran out (under a limit such as ulimit -v) where the session
    // could not go on: it ends as when the console is lost, with a line
    // that says why. The terminal is back as it was all the same.
    outcome = {armorpen::kExitConsoleFailed, 0, "out of memory"};
  }  // The platform is gone here: the terminal (or console) is back as it was found.
  if (!outcome.failure.empty()) armorpen::platform::reportOnStandardError(outcome.failure);
  armorpen::platform::endProcess(outcome.exitStatus, outcome.signalNumber);
}
