#include "dialogue/program_flow.h"

#include <array>
#include <string_view>

#include "dialogue/parameter_entry.h"
#include "dialogue/results_report.h"
#include "dialogue/yes_no_prompt.h"
#include "model/coefficient_tables.h"
#include "model/run_model.h"
#include "model/run_records.h"
#include "report/printed_report.h"

namespace armorpen {

using platform::Devices;
using platform::OutputDevice;

namespace {

constexpr OutputDevice kConsole = OutputDevice::console;
constexpr OutputDevice kPrinter = OutputDevice::printer;

constexpr std::array<std::string_view, 4> kBannerLines = {
    " NAVY BALLISTIC LIMIT, ENERGY, EXIT ANGLE, & REMAINING VELOCITY FOR PROJECTILES",
    " LIKE WWII U.S. ARMY 3-INCH M79 AP SHOT (TANGENT OGIVE W/1.667-CALIBER RADIUS)",
    " VS WWII U.S. NAVY CLASS 'B' ARMOR OR S.T.S. OF 115,000 P.S.I. TENSILE STRENGTH",
    " (THIS ARMOR HAS A PLATE QUALITY FACTOR OF 1.00 & A PERCENT ELONGATION OF 25%)",
};

constexpr std::array<std::string_view, 8> kNoteLines = {
    "This program assumes no projectile damage ever occurs.  The projectile has no",
    "  AP cap, hood, or windscreen, and no explosive filler cavity, only a tracer.",
    "  Its nose shape is in the middle between long-point WWI & blunt WWII designs.",
    "At the Navy Ballistic Limit, the hole in the plate back is always circular if",
    "  the impact obliquity is up to 45 degrees.  Above 45 degrees the hole becomes",
    "  more and more elongated along the forward direction in the obliquity plane.",
    "Linear interpolation is used here to be compatible with all other nose shape",
    "  computation formulae.  Error is negligible.",
};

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
  for (std::string_view line : kBannerLines) devices.writeLine(kConsole, line);
  devices.writeLine(kConsole, "");
  devices.writeLine(kConsole, "Press RETURN with no entry to repeat previously entered value.");
  for (std::string_view line : kNoteLines) devices.writeLine(kConsole, line);
  devices.writeLine(kConsole, "");
}

// One run; returns whether another run follows.
bool performRun(Devices& devices, ProgramState& state, const CoefficientTables& tables) {
  enterParameters(devices, state.inputs, state.results);
  computeRunResults(state.inputs, state.results, tables);
  writeResultsReport(devices, state.inputs, state.results);

  if (askYesNo(devices, "Print Copy of Results on Printer (Y or N)? ")) {
    printResultSheet(devices, state.inputs, state.results, state.page);
  }
  if (askYesNo(devices, "Print A Header-Only Introduction Page on Printer (Y or N)? ")) {
    printIntroductionPage(devices);
  }
  if (state.page.pageHalf == -1 &&
      askYesNo(devices,
               "Only Top Half of Page Sent to Printer. Print It by Itself Now? (Y or N) ")) {
    devices.writeLine(kConsole, "Resetting Printer Page to Top for Next Run.");
    state.page.pageHalf = 1;
    devices.writeLine(kPrinter, platform::formFeed);
  }

  devices.writeLine(kConsole, "");
  return askYesNo(devices, "Another Run (Y or N)? ");
}

// The end of the program: a top half waiting on the printer is ejected, so
// no printed sheet is left behind in the printer.
void endProgram(Devices& devices, ProgramState& state) {
  if (state.page.pageHalf == -1) {
    devices.writeLine(kConsole, "Printing Out Last Unprinted Top Half Page Results to Printer.");
    devices.writeLine(kPrinter, platform::formFeed);
  }
  devices.finishPrinter();
}

}  // namespace

SessionOutcome runProgram(Devices& devices) {
  writeStartUp(devices);
  ProgramState state;
  const CoefficientTables& tables = coefficientTables();

  SessionOutcome outcome;
  try {
    while (performRun(devices, state, tables)) devices.clearScreen();
    outcome.exitStatus = kExitAfterLastRun;
  } catch (const platform::SessionEnded& ended) {
    devices.endConsoleLine();
    outcome.exitStatus = kExitAtEndOfInput;
    outcome.signalNumber = ended.signalNumber;
  }
  endProgram(devices, state);
  return outcome;
}

}  // namespace armorpen
