#include "platform/windows/session_platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/scripted_console.h"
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

bool endsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string suffix = path.substr(path.size() - 4);
  for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return suffix == ".pdf";
}

}  // namespace

SessionPlatform openSessionPlatform() {
  // Nothing may translate line ends: the program's bytes are its own.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);

  SessionPlatform platform;
  platform.control = std::make_unique<ConsoleControl>();
  platform.end = std::make_unique<SessionEnd>(*platform.control);
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (isConsoleInput(in)) {
    platform.console = std::make_unique<WindowsConsole>(in, out, *platform.control, platform.end.get());
  } else {
    platform.console = std::make_unique<PipedConsole>(in, out, *platform.control, *platform.end);
  }
  const wchar_t* printerPath = ::_wgetenv(L"ARMORPEN_PRINTER");
  if (printerPath != nullptr && printerPath[0] != L'\0') {
    const std::string path = toUtf8(printerPath);
    if (endsWithPdf(path)) {
      platform.printer =
          std::make_unique<UnavailablePrinter>("PDF files need cairo, not available in this cross build");
    } else {
      platform.printer = std::make_unique<FilePrinter>(path);
    }
  } else {
    platform.printer = std::make_unique<SpoolerPrinter>();
  }
  return platform;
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
