#include "platform/session.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/posix/fd_streams.h"
#include "platform/scripted_console.h"
#include "platform/posix/session_printer.h"
#include "platform/posix/signal_watch.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/posix/terminal_console.h"

namespace armorpen::platform {

namespace {

// The streams of a piped session, built before the console that uses them.
struct PipedStreams {
  explicit PipedStreams(SessionEnd& end) : input(STDIN_FILENO, watch, &end), output(STDOUT_FILENO, &end) {}
  SignalWatch watch{false};
  FdInput input;
  FdOutput output;
};

// The scripted console on standard input and output, with the signal
// handling of the session.
class PipedConsole : private PipedStreams, public ScriptedConsole {
 public:
  explicit PipedConsole(SessionEnd& end) : PipedStreams(end), ScriptedConsole(input, output) {}
};

}  // namespace

// Signals are watched by process-wide handlers: nothing more to keep.
struct SessionPlatform::SystemParts {};

SessionPlatform::SessionPlatform() = default;
SessionPlatform::SessionPlatform(SessionPlatform&&) noexcept = default;
SessionPlatform& SessionPlatform::operator=(SessionPlatform&&) noexcept = default;
SessionPlatform::~SessionPlatform() = default;

bool prepareStandardStreams() { return openClosedStandardDescriptors(); }

SessionPlatform openSessionPlatform() {
  SessionPlatform platform;
  platform.end = std::make_unique<SessionEnd>(processSignals());
  SessionEnd* end = platform.end.get();
  if (::isatty(STDIN_FILENO) == 1) {
    platform.console =
        std::make_unique<TerminalConsole>(STDIN_FILENO, STDOUT_FILENO, readTerminalCapabilities(), end);
  } else {
    platform.console = std::make_unique<PipedConsole>(*end);
  }
  platform.printer = openSessionPrinter(end);
  return platform;
}

bool writeStandardOutput(std::string_view text) { return writeAll(STDOUT_FILENO, text) == 0; }

bool writeStandardError(std::string_view text) { return writeAll(STDERR_FILENO, text) == 0; }

std::string_view printingAndExitHelp() {
  return "Printing: ARMORPEN_PRINTER in the environment says where result sheets go:\n"
         "  ARMORPEN_PRINTER=sheets.pdf  a PDF file (any name ending in .pdf)\n"
         "  ARMORPEN_PRINTER=sheets.txt  appended to a text file or a device (any other\n"
         "                               name, such as /dev/usb/lp0)\n"
         "  ARMORPEN_PRINTER not set     the printer, through the print spooler (lp);\n"
         "                               LPDEST or PRINTER chooses the queue\n"
         "Exit status: 0 after \"No\" to another run, 1 at the end of input, 2 for a\n"
         "wrong argument, 3 when console output (or input) was lost, 4 after \"No\" when\n"
         "the printer reported a fault; after SIGINT, SIGTERM, SIGHUP or SIGQUIT the\n"
         "program ends by that signal. See armorpen(1).";
}

void reportOnStandardError(std::string_view what) {
  std::string line = "armorpen: ";
  line += what;
  line += '\n';
  // Nothing more can be done when standard error is lost too.
  writeAll(STDERR_FILENO, line);
}

void endProcess(int exitStatus, int signalNumber) {
  // Normally done already, when the console was destroyed.
  restoreTerminalSettings();
  if (signalNumber != 0) {
    // Ended by a signal: die by it, so the parent sees what happened.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    // Still here (the signal was not deadly after all): the shell's code.
    ::_exit(128 + signalNumber);
  }
  std::exit(exitStatus);
}

}  // namespace armorpen::platform
