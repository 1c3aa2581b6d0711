#include "platform/session.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/printer_choice.h"
#include "platform/scripted_console.h"
#include "platform/windows/console_control.h"
#include "platform/windows/file_printer.h"
#include "platform/windows/handle_streams.h"
#include "platform/windows/spooler_printer.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_console.h"

namespace armorpen::platform {

namespace {

// The streams of a piped session, built before the console that uses them.
struct PipedStreams {
  PipedStreams(HANDLE in, HANDLE out, ConsoleControl& control, SessionEnd& end)
      : input(in, control, &end), output(out, &end) {}
  HandleInput input;
  HandleOutput output;
};

// The scripted console on standard input and output.
class PipedConsole : private PipedStreams, public ScriptedConsole {
 public:
  PipedConsole(HANDLE in, HANDLE out, ConsoleControl& control, SessionEnd& end)
      : PipedStreams(in, out, control, end), ScriptedConsole(input, output) {}
};

bool isConsoleInput(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// The printer of ARMORPEN_PRINTER, read as on every system.
std::unique_ptr<Printer> openSessionPrinter() {
  const wchar_t* setting = ::_wgetenv(toWide(kPrinterVariable).c_str());
  const std::string value = setting != nullptr ? toUtf8(setting) : std::string();
  const PrinterChoice choice = choosePrinter(setting != nullptr ? value.c_str() : nullptr);
  switch (choice.kind) {
    case PrinterChoice::Kind::pdfFile:
      return std::make_unique<UnavailablePrinter>(
          PrinterReport::fault("PDF files need cairo, not available in this cross build"));
    case PrinterChoice::Kind::textFile:
      return std::make_unique<FilePrinter>(choice.path);
    case PrinterChoice::Kind::spooler:
      break;
  }
  return std::make_unique<SpoolerPrinter>();
}

}  // namespace

// The handler of console control events (Ctrl-C, Ctrl-Break, closing the
// window), installed for as long as the platform lives.
struct SessionPlatform::SystemParts {
  ConsoleControl control;
};

SessionPlatform::SessionPlatform() = default;
SessionPlatform::SessionPlatform(SessionPlatform&&) noexcept = default;
SessionPlatform& SessionPlatform::operator=(SessionPlatform&&) noexcept = default;
SessionPlatform::~SessionPlatform() = default;

// Windows programs reach their files through handles, which never take a
// standard one's place: nothing to ready.
bool prepareStandardStreams() { return true; }

SessionPlatform openSessionPlatform() {
  // Nothing may translate line ends: the program's bytes are its own.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  SessionPlatform platform;
  platform.system = std::make_unique<SessionPlatform::SystemParts>();
  ConsoleControl& control = platform.system->control;
  platform.end = std::make_unique<SessionEnd>(control);
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (isConsoleInput(in)) {
    platform.console = std::make_unique<WindowsConsole>(in, out, control, platform.end.get());
  } else {
    platform.console = std::make_unique<PipedConsole>(in, out, control, *platform.end);
  }
  platform.printer = openSessionPrinter();
  return platform;
}

bool writeStandardOutput(std::string_view text) { return writeStandardStream(1, text); }

bool writeStandardError(std::string_view text) { return writeStandardStream(2, text); }

std::string_view printingAndExitHelp() {
  return "Printing: ARMORPEN_PRINTER in the environment says where result sheets go:\n"
         "  set ARMORPEN_PRINTER=C:\\sheets.txt  appended to a text file\n"
         "  ARMORPEN_PRINTER not set           the default printer (Printers & scanners)\n"
         "  A .pdf name is refused: this build draws no PDF files.\n"
         "Exit status: 0 after \"No\" to another run, 1 at the end of input, 2 for a\n"
         "wrong argument, 3 when console output (or input) was lost, 4 after \"No\" when\n"
         "the printer reported a fault; after Ctrl-C, Ctrl-Break or closing the console\n"
         "window, 0xC000013A (STATUS_CONTROL_C_EXIT).";
}

void reportOnStandardError(std::string_view what) {
  std::string line = "armorpen: ";
  line += what;
  line += '\n';
  // Nothing more can be done when standard error is lost too.
  writeStandardStream(2, line);
}

void endProcess(int exitStatus, int signalNumber) {
  // Normally done already, when the console was destroyed.
  restoreConsoleMode();
  std::fflush(nullptr);
  if (signalNumber != 0) ::ExitProcess(STATUS_CONTROL_C_EXIT);
  std::exit(exitStatus);
}

}  // namespace armorpen::platform
