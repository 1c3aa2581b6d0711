#ifndef ARMORPEN_APP_COMMAND_LINE_H
#define ARMORPEN_APP_COMMAND_LINE_H

#include <optional>

namespace armorpen {

// The program's arguments: none for a session; -h (--help) or --version print
// their text on standard output and give status 0; anything else gives one
// line on standard error and status 2 (kExitUsage). Returns the status to
// exit with, or nothing when the session is to run.
std::optional<int> handleCommandLine(int argc, char** argv);

}  // namespace armorpen

#endif
