#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <string>

#include "armorpen/armorpen.h"
#include "dialogue/program_flow.h"
#include "text/quoted.h"
#include "platform/session.h"

namespace armorpen {

namespace {

constexpr const char* kProgramName = "armorpen";

constexpr const char* kDescription =
    "Interactive armour penetration calculator: the Navy Ballistic Limit, energy,\n"
    "exit angle and remaining velocity of a solid AP shot against homogeneous\n"
    "plate. Answer the questions at the console; with standard input not a\n"
    "terminal, it reads a script.";

// Returns 0 when all went out, else the status for a lost output.
int printed(bool allWentOut) { return allWentOut ? 0 : kExitConsoleFailed; }

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  CLI::App app{kDescription, kProgramName};
  app.footer(std::string(platform::printingAndExitHelp()));
  // Plain flags, looked at after the whole command line has been read, so
  // that "--help x" is an error like any other stray argument.
  app.set_help_flag();
  bool help = false;
  bool version = false;
  app.add_flag("-h,--help", help, "Print this help and exit");
  app.add_flag("--version", version, "Print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11's words on one line, with whatever the user typed made safe.
    platform::writeStandardError(std::string(kProgramName) + ": " + text::oneConsoleLine(error.what()) +
                                 " (armorpen takes no arguments; see armorpen --help)\n");
    return kExitUsage;
  }
  if (help) return printed(platform::writeStandardOutput(app.help()));
  return printed(platform::writeStandardOutput(std::string(kProgramName) + " " + armorpen::version() + "\n"));
}

}  // namespace armorpen
