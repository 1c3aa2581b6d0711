#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <string>

#include "armorpen/armorpen.h"
#include "dialogue/program_flow.h"
#ifdef _WIN32
#include "platform/windows/handle_streams.h"
#else
#include <unistd.h>

#include "platform/posix/fd_streams.h"
#endif
#include "platform/quoted.h"

namespace armorpen {

namespace {

constexpr const char* kProgramName = "armorpen";

constexpr const char* kDescription =
    "Interactive armour penetration calculator: the Navy Ballistic Limit, energy,\n"
    "exit angle and remaining velocity of a solid AP shot against homogeneous\n"
    "plate. Answer the questions at the console; with standard input not a\n"
    "terminal, it reads a script.";

#ifdef _WIN32
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr const char* kFooter =
    "Printing: ARMORPEN_PRINTER in the environment says where result sheets go:\n"
    "  set ARMORPEN_PRINTER=C:\\sheets.txt  appended to a text file\n"
    "  ARMORPEN_PRINTER not set           the default printer (Printers & scanners)\n"
    "  A .pdf name is refused: this build draws no PDF files.\n"
    "Exit status: 0 after \"No\" to another run, 1 at the end of input, 2 for a\n"
    "wrong argument, 3 when console output (or input) was lost, 4 after \"No\" when\n"
    "the printer reported a fault; after Ctrl-C, Ctrl-Break or closing the console\n"
    "window, 0xC000013A (STATUS_CONTROL_C_EXIT).";
#else
constexpr int kStandardOutput = STDOUT_FILENO;
constexpr int kStandardError = STDERR_FILENO;
constexpr const char* kFooter =
    "Printing: ARMORPEN_PRINTER in the environment says where result sheets go:\n"
    "  ARMORPEN_PRINTER=sheets.pdf  a PDF file (any name ending in .pdf)\n"
    "  ARMORPEN_PRINTER=sheets.txt  appended to a text file or a device (any other\n"
    "                               name, such as /dev/usb/lp0)\n"
    "  ARMORPEN_PRINTER not set     the printer, through the print spooler (lp);\n"
    "                               LPDEST or PRINTER chooses the queue\n"
    "Exit status: 0 after \"No\" to another run, 1 at the end of input, 2 for a\n"
    "wrong argument, 3 when console output (or input) was lost, 4 after \"No\" when\n"
    "the printer reported a fault; after SIGINT, SIGTERM, SIGHUP or SIGQUIT the\n"
    "program ends by that signal. See armorpen(1).";
#endif

// Returns 0 when all went out, else the status for a lost output.
int printOn(int fd, const std::string& text) {
#ifdef _WIN32
  return platform::writeStandardStream(fd, text) ? 0 : kExitConsoleFailed;
#else
  return platform::writeAll(fd, text) == 0 ? 0 : kExitConsoleFailed;
#endif
}

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  CLI::App app{kDescription, kProgramName};
  app.footer(kFooter);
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
    printOn(kStandardError, std::string(kProgramName) + ": " + platform::oneConsoleLine(error.what()) +
                               " (armorpen takes no arguments; see armorpen --help)\n");
    return kExitUsage;
  }
  if (help) return printOn(kStandardOutput, app.help());
  return printOn(kStandardOutput, std::string(kProgramName) + " " + armorpen::version() + "\n");
}

}  // namespace armorpen
