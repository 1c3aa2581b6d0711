#include "dialogue/program_flow.h"

#include <string_view>

#include "dialogue/parameter_entry.h"
#include "dialogue/printing.h"
#include "dialogue/results_report.h"
#include "dialogue/yes_no_prompt.h"
#include "report/program_texts.h"

namespace armorpen {

using platform::Devices;
using platform::OutputDevice;

namespace {

constexpr OutputDevice kConsole = OutputDevice::console;

// The state that outlives a run.
struct ProgramState {
  RunInputs inputs;
  RunResults results;
  PrinterPageState page;
};

bool askYesNo(Devices& devices, std::string_view question) {
  devices.writeText(kConsole, question);
  return readYesNo(devices);
}

void writeStartUp(Devices& devices) {
  devices.clearScreen();
  // The banner lines begin with one blank, unlike the same lines in print.
  for (std::string_view line : kTitleLines) {
    devices.writeText(kConsole, " ");
    devices.writeLine(kConsole, line);
  }
  devices.writeLine(kConsole, "");
  devices.writeLine(kConsole, "Press RETURN with no entry to repeat previously entered value.");
  for (std::string_view line : kAssumptionNotes) devices.writeLine(kConsole, line);
  devices.writeLine(kConsole, "");
}

// One run; returns whether another run follows.
bool performRun(Devices& devices, ProgramState& state) {
  enterParameters(devices, state.inputs);
  // The entry has stored every value where it belongs, clamps and all: the
  // figures come from those values as they stand, with no clamp of the
  // library's (a kept plate of exactly 6 calibres stays 6 calibres).
  state.results = evaluateEntered(state.inputs);
  writeResultsReport(devices, state.results);

  if (askYesNo(devices, "Print Copy of Results on Printer (Y or N)? ")) {
    printResultSheet(devices, state.inputs, state.results, state.page);
  }
  if (askYesNo(devices, "Print A Header-Only Introduction Page on Printer (Y or N)? ")) {
    printIntroductionPage(devices, state.page);
  }
  if (state.page.topHalfWaits() &&
      askYesNo(devices,
               "Only Top Half of Page Sent to Printer. Print It by Itself Now? (Y or N) ")) {
    devices.writeLine(kConsole, "Resetting Printer Page to Top for Next Run.");
    state.page.nextSheet = PageRegion::top;
    ejectPage(devices);
  }

  devices.writeLine(kConsole, "");
  return askYesNo(devices, "Another Run (Y or N)? ");
}

// The end of the program: a top half waiting on the printer is ejected, so
// no printed sheet is left behind in the printer.
void endProgram(Devices& devices, ProgramState& state) {
  if (state.page.topHalfWaits()) {
    devices.writeLine(kConsole, "Printing Out Last Unprinted Top Half Page Results to Printer.");
    ejectPage(devices);
  }
  devices.finishPrinter();
}

}  // namespace

SessionOutcome runProgram(Devices& devices) {
  ProgramState state;

  bool endedEarly = false;
  try {
    writeStartUp(devices);
    while (performRun(devices, state)) devices.clearScreen();
  } catch (const platform::SessionEnded&) {
    endedEarly = true;
  }
  platform::SessionEnd& end = devices.sessionEnd();
  end.endBegun();
  if (endedEarly) devices.endConsoleLine();
  endProgram(devices, state);

  // A signal decides how the process ends, whenever it came; then a lost
  // console, then the end of input, then a printer fault.
  SessionOutcome outcome;
  outcome.signalNumber = end.signalNumber();
  if (end.consoleFailed()) {
    outcome.exitStatus = kExitConsoleFailed;
    outcome.failure = end.consoleFailure();
  } else if (endedEarly) {
    outcome.exitStatus = kExitAtEndOfInput;
  } else if (end.printerFaulted()) {
    outcome.exitStatus = kExitPrinterFault;
  } else {
    outcome.exitStatus = kExitAfterLastRun;
  }
  return outcome;
}

}  // namespace armorpen
