/*
 * Drives SessionEnd directly, then through Devices, and checks how printer output is gathered and
 * reported. A signal number or a console failure is noted first and becomes a SessionEnded
 * exception only at the next check, which Devices makes on console steps. That exception comes
 * once, so the code that winds the session up can still write. The tests fake a signal by setting
 * signals.number, so no real signal is raised.
 */
#include "platform/session_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "tests/support/memory_devices.h"

namespace armorpen::platform {
namespace {

using test_support::MemorySession;

// Tells three outcomes apart: a signal's number, 0 for an end without a signal, and -1 when the
// step did not throw SessionEnded.
int endSignalOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const SessionEnded& ended) {
    return ended.signalNumber;
  }
  return -1;
}

TEST(SessionEndTest, CheckThrowsOnceForASignalOrALostConsole) {
  test_support::TestSignals signals;
  {
    SessionEnd end(signals);
    EXPECT_NO_THROW(end.check());
    EXPECT_FALSE(end.mustEnd());
    signals.number = SIGTERM;
    EXPECT_TRUE(end.mustEnd());
    EXPECT_EQ(endSignalOf([&] { end.check(); }), SIGTERM);
    // The orderly end still writes.
    EXPECT_NO_THROW(end.check());
  }
  // Both SessionEnd objects read the same signals, so a SIGTERM left here would hide the 0
  // expected from the lost console. A new object is needed because the first has already thrown
  // its one exception.
  signals.number = 0;
  SessionEnd end(signals);
  end.consoleFailed("cannot write standard output: No space left on device");
  // The first failure is the one kept; this later one must not replace it.
  end.consoleFailed("cannot write standard output: Broken pipe");
  EXPECT_EQ(end.consoleFailure(), "cannot write standard output: No space left on device");
  EXPECT_EQ(endSignalOf([&] { end.check(); }), 0);
  EXPECT_NO_THROW(end.check());
}

TEST(SessionEndTest, NoCheckThrowsOnceTheEndHasBegun) {
  test_support::TestSignals signals;
  SessionEnd end(signals);
  // Must come before the signal: from here on check() stays quiet, yet mustEnd() still reports
  // that a signal came.
  end.endBegun();
  signals.number = SIGINT;
  EXPECT_NO_THROW(end.check());
  EXPECT_TRUE(end.mustEnd());
}

// Devices checks before every console read and write, however much input is
// buffered; printer writes go on, so a sheet in progress is completed.
TEST(SessionEndTest, DevicesEndTheSessionAtTheNextConsoleStep) {
  const struct {
    const char* name;
    std::function<void(Devices&)> step;
  } steps[] = {
      {"write", [](Devices& d) { d.writeText(OutputDevice::console, "x"); }},
      {"line", [](Devices& d) { d.writeLine(OutputDevice::console, "x"); }},
      {"clear", [](Devices& d) { d.clearScreen(); }},
      {"entry", [](Devices& d) { d.readEntryLine("? "); }},
      {"key", [](Devices& d) { d.readKey(); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // One script serves both reading steps, an entry "3" and a key "y"; its 4 bytes are the count
    // expected to remain below.
    MemorySession session("3\ny\n");
    session.signals.number = SIGINT;
    session.devices.writeLine(OutputDevice::printer, "sheet line");
    EXPECT_EQ(endSignalOf([&] { s.step(session.devices); }), SIGINT);
    EXPECT_EQ(session.consoleOutput(), "");
    EXPECT_EQ(session.printerOutput(), "sheet line\n");
    // The input is still there: nothing was read after the signal.
    EXPECT_EQ(session.input.remaining(), 4u);
    // The step above used up the one exception, so closing text still reaches the console with the
    // signal number still set.
    session.devices.writeLine(OutputDevice::console, "last line");
    EXPECT_EQ(session.consoleOutput(), "last line\n");
  }
}

// Running out of input also throws with signal 0, but it is recorded apart: mustEnd() stays false,
// as neither a signal nor a console failure occurred.
TEST(SessionEndTest, DevicesRecordTheEndOfInput) {
  MemorySession session("");
  EXPECT_EQ(endSignalOf([&] { session.devices.readKey(); }), 0);
  EXPECT_TRUE(session.end.inputHasEnded());
  EXPECT_FALSE(session.end.mustEnd());
}

// A piece (a sheet, the introduction page) goes to the printer in one
// write; a failure of it is shown once, when the piece ends.
TEST(PrinterPieceTest, APieceIsOneWrite) {
  struct CountingPrinter : Printer {
    PrinterReport write(std::string_view text) override {
      writes.emplace_back(text);
      return {};
    }
    std::vector<std::string> writes;
  } printer;
  MemorySession session("");
  // A second Devices on the same console, because session.devices prints to the session's own
  // printer and not to this one.
  Devices devices(session.console, printer);
  {
    const PrinterPiece piece(devices, PageRegion::whole);
    devices.writeLine(OutputDevice::printer, "line 1");
    devices.writeText(OutputDevice::printer, "VS =");
    devices.writeLine(OutputDevice::printer, " 1500 ");
    devices.writeLine(OutputDevice::printer, formFeed);
    EXPECT_TRUE(printer.writes.empty());
  }
  // With the piece gone, a line is a write of its own again, hence the separate "after\n" element.
  devices.writeLine(OutputDevice::printer, "after");
  EXPECT_EQ(printer.writes, (std::vector<std::string>{"line 1\nVS = 1500 \n\f\n", "after\n"}));

  MemorySession failing("");
  failing.printer.failWith(PrinterReport::fault("test"));
  {
    const PrinterPiece piece(failing.devices, PageRegion::whole);
    failing.devices.writeLine(OutputDevice::printer, "line 1");
    failing.devices.writeLine(OutputDevice::printer, "line 2");
    // The printer already fails here, but nothing may show until the piece's scope closes.
    EXPECT_EQ(failing.consoleOutput(), "");
  }
  EXPECT_EQ(failing.consoleOutput(), "Printer error: test\n");
}

// A printer still busy says so at once, on a line of its own.
TEST(PrinterPieceTest, NoticeEndsTheOpenConsoleLine) {
  struct SlowPrinter : Printer {
    PrinterReport write(std::string_view) override {
      notice("still busy");
      return {};
    }
  } printer;
  MemorySession session("");
  Devices devices(session.console, printer);
  // Leaves the console line open; the notice must close it first, and "Next" must then follow
  // without a blank line.
  devices.writeText(OutputDevice::console, "Print (Y or N)? Yes");
  devices.writeLine(OutputDevice::printer, "sheet");
  devices.writeLine(OutputDevice::console, "Next");
  EXPECT_EQ(session.consoleOutput(), "Print (Y or N)? Yes\nPrinter: still busy\nNext\n");
}

}  // namespace
}  // namespace armorpen::platform
