/*
 * Drives Devices, which puts the console and the printer behind one set of calls, against
 * in-memory ends whose output is read back as exact text. Console text may arrive in pieces, and
 * consoleLineOpen() tells whether the last piece still lacks its line end. Printer reports are
 * shown on the console as well, so that same state decides when a message may appear. A session
 * gets its whole input up front, and where a message is wanted failWith() comes before the printer
 * write that is to produce it.
 */
#include "platform/devices.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/memory_devices.h"

namespace armorpen::platform {
namespace {

using test_support::MemoryInput;
using test_support::MemorySession;
using test_support::StringOutput;

// Pieces for the two devices alternate here, so a line buffer shared between them would mix the
// texts. The trailing space of "-2.5 " must survive, and a form feed written as a line reaches the
// printer as "\f\n".
TEST(DevicesTest, EachDeviceKeepsItsOwnLine) {
  MemorySession session("");
  Devices& devices = session.devices;
  devices.writeText(OutputDevice::console, "Striking Velocity (VS) =");
  devices.writeText(OutputDevice::printer, "VS =");
  EXPECT_TRUE(devices.consoleLineOpen());
  devices.writeText(OutputDevice::console, " 1500 ");
  devices.writeLine(OutputDevice::printer, "-2.5 ");
  devices.writeLine(OutputDevice::console, "feet/second");
  EXPECT_FALSE(devices.consoleLineOpen());
  // With no line open, an empty line still writes its newline, which is the second "\n" in the
  // expected console text.
  devices.writeLine(OutputDevice::console, "");
  devices.writeLine(OutputDevice::printer, formFeed);
  EXPECT_EQ(session.consoleOutput(), "Striking Velocity (VS) = 1500 feet/second\n\n");
  EXPECT_EQ(session.printerOutput(), "VS =-2.5 \n\f\n");
}

// Three calls give one newline: the first finds nothing written yet, the second ends the prompt,
// and the third finds the line already ended. Callers can therefore call it without asking
// consoleLineOpen() first.
TEST(DevicesTest, EndConsoleLineEndsOnlyAnOpenLine) {
  MemorySession session("");
  session.devices.endConsoleLine();
  session.devices.writeText(OutputDevice::console, "Another Run (Y or N)? ");
  session.devices.endConsoleLine();
  session.devices.endConsoleLine();
  EXPECT_EQ(session.consoleOutput(), "Another Run (Y or N)? \n");
}

// The scripted console shows a cleared screen as a form feed. No newline goes before it, yet the
// line counts as ended afterwards.
TEST(DevicesTest, ClearScreenStartsAFreshLine) {
  MemorySession session("");
  session.devices.writeText(OutputDevice::console, "open");
  session.devices.clearScreen();
  EXPECT_FALSE(session.devices.consoleLineOpen());
  EXPECT_EQ(session.consoleOutput(), "open\f");
}

// A key is returned without being echoed and leaves the prompt line open, so the caller supplies
// the "Yes". An entry is echoed together with its line end. The newline after "y" in the input
// must not be taken as an empty entry, or the second read would give "" instead of "2.5".
TEST(DevicesTest, EntryAndKeyReadsGoThroughTheConsole) {
  MemorySession session("y\n2.5\n");
  Devices& devices = session.devices;
  devices.writeText(OutputDevice::console, "Print (Y or N)? ");
  EXPECT_EQ(devices.readKey(), "y");
  EXPECT_TRUE(devices.consoleLineOpen());
  devices.writeLine(OutputDevice::console, "Yes");
  EXPECT_EQ(devices.readEntryLine("Diameter? "), "2.5");
  EXPECT_FALSE(devices.consoleLineOpen());
  EXPECT_EQ(session.consoleOutput(), "Print (Y or N)? Yes\nDiameter? 2.5\n");
}

// The prompt is written before the read, so it is already on the console when SessionEnded is
// thrown. Whoever catches it has to call endConsoleLine() before writing anything that needs a
// line of its own.
TEST(DevicesTest, EndOfInputAtAnEntryLeavesThePromptLineOpen) {
  MemorySession session("");
  EXPECT_THROW(session.devices.readEntryLine("Diameter? "), SessionEnded);
  EXPECT_TRUE(session.devices.consoleLineOpen());
  session.devices.endConsoleLine();
  EXPECT_EQ(session.consoleOutput(), "Diameter? \n");
}

// A printer failure is a console line of its own: at once when no console
// line is open, otherwise right after the line in progress ends, by
// whichever write or read ends it.
TEST(DevicesTest, PrinterFailureWaitsForTheConsoleLineToEnd) {
  const PrinterReport failure = PrinterReport::fault("test");
  {
    // No console line is open, so the message comes out during the printer write itself, ahead of
    // "after".
    MemorySession session("");
    session.printer.failWith(failure);
    session.devices.writeLine(OutputDevice::printer, "sheet");
    session.devices.writeLine(OutputDevice::console, "after");
    EXPECT_EQ(session.consoleOutput(), "Printer error: test\nafter\n");
  }
  {
    MemorySession session("");
    session.printer.failWith(failure);
    session.devices.writeText(OutputDevice::console, "Question? ");
    session.devices.writeLine(OutputDevice::printer, "sheet");
    EXPECT_EQ(session.consoleOutput(), "Question? ");
    // One write both ends the old line and starts a new one. The message has to go in at the
    // newline inside the text, between "Yes" and "Next? ", not after the whole piece.
    session.devices.writeText(OutputDevice::console, "Yes\nNext? ");
    EXPECT_EQ(session.consoleOutput(), "Question? Yes\nPrinter error: test\nNext? ");
    EXPECT_TRUE(session.devices.consoleLineOpen());
  }
  {
    MemorySession session("3\n");
    session.printer.failWith(failure);
    session.devices.writeText(OutputDevice::console, "Label");
    session.devices.writeLine(OutputDevice::printer, "sheet");
    // The entry prompt continues the open "Label" line, and the echoed "3" with its newline ends
    // it. The message can only follow then, since showing it before the prompt would split the
    // line.
    session.devices.readEntryLine(" Diameter? ");
    EXPECT_EQ(session.consoleOutput(), "Label Diameter? 3\nPrinter error: test\n");
  }
  {
    MemorySession session("");
    session.printer.failWith(failure);
    session.devices.writeText(OutputDevice::console, "Label");
    session.devices.writeLine(OutputDevice::printer, "sheet");
    session.devices.endConsoleLine();
    EXPECT_EQ(session.consoleOutput(), "Label\nPrinter error: test\n");
  }
  {
    MemorySession session("");
    session.printer.failWith(failure);
    session.devices.writeText(OutputDevice::console, "Label");
    session.devices.writeLine(OutputDevice::printer, "sheet");
    // The waiting message follows the form feed, so clearing the screen does not wipe it before it
    // can be read.
    session.devices.clearScreen();
    EXPECT_EQ(session.consoleOutput(), "Label\fPrinter error: test\n");
  }
}

TEST(DevicesTest, PrinterFailureIsShownOncePerPage) {
  MemorySession session("");
  session.printer.failWith(PrinterReport::fault("test"));
  session.devices.writeLine(OutputDevice::printer, "line 1");
  session.devices.writeLine(OutputDevice::printer, "line 2");
  session.devices.writeLine(OutputDevice::printer, formFeed);
  session.devices.writeLine(OutputDevice::printer, "next page");
  EXPECT_EQ(session.consoleOutput(), "Printer error: test\nPrinter error: test\n");
}

// The printer's last word comes at the end of the program.
class FinishingPrinter : public Printer {
 public:
  // Writes succeed without a message, so the one expected on the console can only come from
  // finish().
  PrinterReport write(std::string_view) override { return {}; }
  PrinterReport finish() override {
    ++finishCalls;
    return PrinterReport::fault("last page");
  }
  int finishCalls = 0;
};

// The prompt line is still open when finishPrinter() is called, so it is ended first and the
// message gets a line to itself. The call count guards against finishing the printer twice, which
// would also show the message twice.
TEST(DevicesTest, FinishPrinterShowsTheFinalFailure) {
  MemoryInput input("");
  StringOutput output;
  ScriptedConsole console(input, output);
  FinishingPrinter printer;
  Devices devices(console, printer);
  devices.writeText(OutputDevice::console, "Another Run (Y or N)? ");
  devices.finishPrinter();
  EXPECT_EQ(printer.finishCalls, 1);
  EXPECT_EQ(output.text(), "Another Run (Y or N)? \nPrinter error: last page\n");
}

// Only faults count against the session's success; a printer's notice
// (another file name, a paper size put right) is shown but is no fault.
// Each message is a console line of its own, with the lead of its kind.
TEST(DevicesTest, OnlyFaultsAreRecordedAsPrinterFaults) {
  // A report can carry several messages: add() joins them, they are shown in the order added, and
  // a single fault among them makes the whole report count as a fault. The lead, "Printer error: "
  // or "Printer: ", comes from the kind of message and not from its words.
  const struct {
    const char* name;
    PrinterReport report;
    bool fault;
    const char* console;
  } cases[] = {
      {"fault", PrinterReport::fault("cannot open \"p.txt\": Permission denied"), true,
       "Printer error: cannot open \"p.txt\": Permission denied\n"},
      {"notice", PrinterReport::notice("unknown paper size \"bogus\"; A4 is used"), false,
       "Printer: unknown paper size \"bogus\"; A4 is used\n"},
      {"notice then fault",
       PrinterReport::notice("unknown paper size \"bogus\"; A4 is used").add(PrinterReport::fault("no font")),
       true, "Printer: unknown paper size \"bogus\"; A4 is used\nPrinter error: no font\n"},
      // The words of a notice do not make it a fault.
      {"notice that speaks of errors", PrinterReport::notice("Printer error: in its words"), false,
       "Printer: Printer error: in its words\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session for each case, because a fault recorded by one case would otherwise still be
    // set when a later notice is checked.
    MemorySession session("");
    session.printer.failWith(c.report);
    session.devices.writeLine(OutputDevice::printer, "VS =");
    EXPECT_EQ(session.end.printerFaulted(), c.fault);
    EXPECT_EQ(session.consoleOutput(), c.console);
  }
}

}  // namespace
}  // namespace armorpen::platform
