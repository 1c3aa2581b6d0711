#ifndef ARMORPEN_TESTS_SUPPORT_MEMORY_DEVICES_H
#define ARMORPEN_TESTS_SUPPORT_MEMORY_DEVICES_H

#include <string>
#include <utility>

#include "platform/devices.h"
#include "platform/scripted_console.h"
#include "tests/support/memory_printer.h"
#include "tests/support/memory_streams.h"

namespace armorpen::test_support {

// Session-ending signals as a test sends them: set `number` and the
// session sees that signal arrive.
struct TestSignals : platform::SignalSource {
  int endSignal() const override { return number; }
  int number = 0;
};

// A whole set of in-memory devices: the script is what a piped session
// would feed on standard input, consoleOutput() what it would show on
// standard output (a clear screen is a form feed), printerOutput() what the
// printer received. Reads past the end of the script throw SessionEnded{0}.
// `end` is the session's end, with `signals` as its source of signals.
struct MemorySession {
  explicit MemorySession(std::string script, std::size_t chunkSize = 4096)
      : input(std::move(script), chunkSize), console(input, output), end(signals), devices(console, printer, end) {}

  MemorySession(const MemorySession&) = delete;
  MemorySession& operator=(const MemorySession&) = delete;

  std::string consoleOutput() const { return output.text(); }
  std::string printerOutput() const { return printer.text(); }

  MemoryInput input;
  StringOutput output;
  platform::ScriptedConsole console;
  MemoryPrinter printer;
  // A signal "arrives" when a test sets signals.number.
  TestSignals signals;
  platform::SessionEnd end;
  platform::Devices devices;
};

}  // namespace armorpen::test_support

#endif
