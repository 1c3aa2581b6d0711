#include "report/report_lines.h"

#include <cassert>

#include "report/program_texts.h"

namespace armorpen {

namespace {

using Piece = ReportPiece;

// The first page of a session and every third sheet open with this.
constexpr std::string_view kPageHeader = "** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **";
// A top sheet ends with this, between two blank lines.
constexpr std::string_view kSheetSeparator = "** ** ** ** ** ** **";

// The labels of the figures both reports show, each written once. A report
// pads a label with blanks so that its "=" stands at the report's column
// for the block (at least one blank: a column of 0 pads nothing).
constexpr std::string_view kNblLabel = "Navy Ballistic Limit";
constexpr std::string_view kEnergyDensityLabel = "Energy/Unit Hole Volume";
constexpr std::string_view kNormalEnergyDensityLabel = "Energy Density X COS(OB)^2";
constexpr std::string_view kActualEnergyNote = " (Actual Energy Density)";
constexpr std::string_view kNormalEnergyNote = " (Normal Energy Density)";

// The screen aligns its two energy lines; the sheet aligns all three
// figures of its results block.
constexpr std::size_t kScreenLimitColumn = 0;
constexpr std::size_t kScreenEnergyColumn = 29;
constexpr std::size_t kSheetResultsColumn = 27;

// A label and its "=" at a column, as a constant of the program (a piece's
// text must outlive the lines).
struct PaddedLabel {
  char chars[48] = {};
  std::size_t size = 0;

  constexpr std::string_view text() const { return {chars, size}; }
};

constexpr PaddedLabel padded(std::string_view words, std::size_t column) {
  PaddedLabel label;
  for (char c : words) label.chars[label.size++] = c;
  do {
    label.chars[label.size++] = ' ';
  } while (label.size < column);
  label.chars[label.size++] = '=';
  return label;
}

struct LimitLabels {
  PaddedLabel nbl;
  PaddedLabel energyDensity;
  PaddedLabel normalEnergyDensity;
};

constexpr LimitLabels kScreenLabels{padded(kNblLabel, kScreenLimitColumn),
                                    padded(kEnergyDensityLabel, kScreenEnergyColumn),
                                    padded(kNormalEnergyDensityLabel, kScreenEnergyColumn)};
constexpr LimitLabels kSheetLabels{padded(kNblLabel, kSheetResultsColumn),
                                   padded(kEnergyDensityLabel, kSheetResultsColumn),
                                   padded(kNormalEnergyDensityLabel, kSheetResultsColumn)};

// The singular unit word when the value shown is at most 1 (so also 0 and
// anything below 1), the plural otherwise.
std::string_view unitWord(float shownValue, std::string_view singular, std::string_view plural) {
  return shownValue <= 1.0f ? singular : plural;
}

std::string_view unitWord(float shownValue, const UnitWords& words) {
  return unitWord(shownValue, words.singular, words.plural);
}

// The words of a quantity's unit in the system the figures are in.
const UnitWords& wordsOf(Quantity quantity, UnitSystem units) { return unitOf(quantity).words(units); }

// A figure of an output column, as `results` holds it.
Piece outputFigure(const RunResults& results, OutputFigure figure) {
  const OutputDescriptor& output = outputOf(figure);
  return Piece::figure(results.*output.member, output.column);
}

// "label value unit", the unit chosen by the value shown.
ReportLine valueLine(std::string_view label, Piece figure, const UnitWords& words) {
  return {Piece::words(label), figure, Piece::words(unitWord(figure.value, words))};
}

// Whether the reports show a figure of this run as a number: the modes and
// penetrations kOutputs names for it.
bool showsFigure(const RunResults& results, OutputFigure figure) {
  const OutputDescriptor& output = outputOf(figure);
  return (output.screenModes & modeBit(results.mode)) != 0 && (results.complete || !output.onlyComplete);
}

// Figures on lines that every run shows, the energy limit and its ratio
// on one line, and the three exit figures in one block: what kOutputs says
// of them must fit those lines.
constexpr bool alwaysShown(OutputFigure figure) {
  return outputOf(figure).screenModes == kAllModes && !outputOf(figure).onlyComplete;
}
static_assert(alwaysShown(OutputFigure::nbl) && alwaysShown(OutputFigure::energyDensity) &&
              alwaysShown(OutputFigure::normalEnergyDensity) && alwaysShown(OutputFigure::noseFirstRatio) &&
              alwaysShown(OutputFigure::velocityRatio));
static_assert(outputOf(OutputFigure::energyNbl).screenModes == outputOf(OutputFigure::energyRatio).screenModes &&
              outputOf(OutputFigure::energyNbl).onlyComplete == outputOf(OutputFigure::energyRatio).onlyComplete);
static_assert(outputOf(OutputFigure::exitAngle).screenModes == kAllModes &&
              outputOf(OutputFigure::deflection).screenModes == kAllModes &&
              outputOf(OutputFigure::remainingVelocity).screenModes == kAllModes &&
              outputOf(OutputFigure::exitAngle).onlyComplete && outputOf(OutputFigure::deflection).onlyComplete &&
              outputOf(OutputFigure::remainingVelocity).onlyComplete);

// The limit and the two energy densities, with a report's labels.
void addLimitLines(ReportLines& lines, const RunResults& results, const LimitLabels& labels, UnitSystem units) {
  const std::string_view energy = wordsOf(Quantity::energyDensity, units).plural;
  lines.push_back({Piece::words(labels.nbl.text()), outputFigure(results, OutputFigure::nbl),
                   Piece::words(wordsOf(Quantity::velocity, units).plural)});
  lines.push_back({Piece::words(labels.energyDensity.text()), outputFigure(results, OutputFigure::energyDensity),
                   Piece::words(energy), Piece::words(kActualEnergyNote)});
  lines.push_back({Piece::words(labels.normalEnergyDensity.text()),
                   outputFigure(results, OutputFigure::normalEnergyDensity), Piece::words(energy),
                   Piece::words(kNormalEnergyNote)});
}

// The lines both reports share, their figures in `units`.

ReportLine noseFirstLimitLine(const RunResults& results, UnitSystem units) {
  if (!showsFigure(results, OutputFigure::nblNoseFirst)) {
    return {Piece::words("Navy B.L. (Nose-First Penetration) ="), Piece::words(" NAVY B.L. (Always Nose-First)")};
  }
  return {Piece::words("Navy B.L. (Nose-First Penetration) ="), outputFigure(results, OutputFigure::nblNoseFirst),
          Piece::words(wordsOf(Quantity::velocity, units).plural)};
}

ReportLine limitRatiosLine(const RunResults& results) {
  return {Piece::words("NBL(N.F.)/TRUE NBL RATIO ="), outputFigure(results, OutputFigure::noseFirstRatio),
          Piece::words("--- VS/TRUE NBL RATIO ="), outputFigure(results, OutputFigure::velocityRatio)};
}

// The notes on the run's mode, then the energy limit where kOutputs has
// the reports show it.
void addModeBlock(ReportLines& lines, const RunResults& results, UnitSystem units) {
  switch (results.mode) {
    case PenetrationMode::noseFirstAtLowObliquity:
      lines.push_back({Piece::words("ALL PENETRATIONS NOSE-FIRST AT OB <= 45 SO VR = EX = 0 & ENERGY NBL = TRUE NBL.")});
      lines.push_back({Piece::words("REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (TRUE NBL)^2].")});
      break;
    case PenetrationMode::baseFirst:
      lines.push_back({Piece::words("BASE-FIRST PENETRATION AT OB > 45 SO VR = EX = 0 & ENERGY NBL = TRUE NBL.")});
      lines.push_back({Piece::words("REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (TRUE NBL)^2].")});
      break;
    case PenetrationMode::alwaysNoseFirst:
    case PenetrationMode::noseFirstByVelocity:
      lines.push_back({Piece::words("NOSE-FIRST PENETRATION AT OB > 45 SO VR > 0 & EX > 0 & ENERGY NBL < TRUE NBL.")});
      lines.push_back({Piece::words("REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (ENERGY NBL)^2].")});
      break;
  }
  if (showsFigure(results, OutputFigure::energyNbl)) {
    lines.push_back({Piece::words("ENERGY NBL ="), outputFigure(results, OutputFigure::energyNbl),
                     Piece::words(wordsOf(Quantity::velocity, units).plural),
                     Piece::words(" -- ENERGY NBL/TRUE NBL RATIO ="), outputFigure(results, OutputFigure::energyRatio)});
  }
}

void addExitBlock(ReportLines& lines, const RunResults& results, UnitSystem units) {
  if (!showsFigure(results, OutputFigure::exitAngle)) {
    lines.push_back({Piece::words("No complete penetration.  EX & VR are UNDEFINED.")});
    return;
  }
  lines.push_back({Piece::words(results.mode == PenetrationMode::baseFirst
                                    ? "Base-First Penetration occurred at given Striking Velocity."
                                    : "Nose-First Penetration occurred at given Striking Velocity.")});
  const UnitWords& degrees = wordsOf(Quantity::angle, units);
  lines.push_back(valueLine("Exit Angle (EX) (assumed to be in same plane as OB) =",
                            outputFigure(results, OutputFigure::exitAngle), degrees));
  lines.push_back(valueLine("Deflection Angle (OB - EX) =", outputFigure(results, OutputFigure::deflection), degrees));
  lines.push_back(valueLine("Remaining Velocity (VR) =", outputFigure(results, OutputFigure::remainingVelocity),
                            wordsOf(Quantity::velocity, units)));
}

void addLines(ReportLines& lines, const auto& texts) {
  for (std::string_view text : texts) lines.push_back({Piece::words(text)});
}

}  // namespace

std::string numberForm(float value) {
  // The figure carries a minus sign of its own; anything else (a negative
  // zero and a NaN included) takes a blank in its place.
  std::string text = value < 0.0f ? "" : " ";
  text += formatFigure(value);
  text += ' ';
  return text;
}

std::string lineText(const ReportLine& line) {
  std::string text;
  for (const ReportPiece& piece : line) {
    if (piece.kind == ReportPiece::Kind::figure) {
      text += numberForm(piece.value);
    } else {
      text += piece.text;
    }
  }
  return text;
}

ReportLines screenLines(const RunResults& results, UnitSystem units) {
  const UnitWords& velocity = wordsOf(Quantity::velocity, units);
  ReportLines lines;
  lines.push_back({});
  addLimitLines(lines, results, kScreenLabels, units);
  lines.push_back({});
  addLines(lines, kBaseFirstNotes);
  lines.push_back(noseFirstLimitLine(results, units));
  lines.push_back(limitRatiosLine(results));
  lines.push_back({Piece::words(kSharplyPointedNote)});
  addModeBlock(lines, results, units);
  lines.push_back({});
  lines.push_back(valueLine("Striking Velocity (VS) =", Piece::figure(results.vsRounded), velocity));
  lines.push_back(valueLine("Obliquity Angle   (OB) =", Piece::figure(results.obliquityRounded),
                            wordsOf(Quantity::angle, units)));
  lines.push_back({});
  addExitBlock(lines, results, units);
  lines.push_back({});
  return lines;
}

ReportLines sheetLines(const RunInputs& inputs, const RunResults& results, PageRegion half) {
  assert(half != PageRegion::whole);
  constexpr UnitSystem kUnits = UnitSystem::imperial;
  // The five inputs as the sheet shows them; the rest of the sheet shows
  // figures the run has already rounded.
  const float thickness = roundFigure(inputs.thickness, 1000);
  const float diameter = roundFigure(inputs.diameter, 1000);
  const float qualityFactor = roundFigure(inputs.qualityFactor, 1000);
  const float weight = roundFigure(inputs.weight, 1000);
  const float elongation = roundFigure(inputs.percentElongation, 10);
  const UnitWords& inches = wordsOf(Quantity::length, kUnits);
  const UnitWords& velocity = wordsOf(Quantity::velocity, kUnits);

  ReportLines lines;
  if (half == PageRegion::top) {
    lines.push_back({Piece::words(kPageHeader)});
    lines.push_back({});
  }
  lines.push_back({Piece::words("  **INPUTS:")});
  lines.push_back(valueLine("PLATE Actual Thickness =", Piece::figure(thickness), inches));
  lines.push_back({Piece::words("PLATE Quality Factor   ="), Piece::figure(qualityFactor),
                   Piece::words("--- Percent Elongation ="), Piece::figure(elongation)});
  // The trailing blank of the unit parts it from the dashes that follow.
  lines.push_back({Piece::words("PROJECTILE Diameter    ="), Piece::figure(diameter),
                   Piece::words(unitWord(diameter, "inch ", "inches ")), Piece::words("--- Total Weight ="),
                   Piece::figure(weight), Piece::words(unitWord(weight, wordsOf(Quantity::weight, kUnits)))});
  lines.push_back(valueLine("Striking Velocity (VS) =", Piece::figure(results.vsRounded), velocity));
  lines.push_back(valueLine("Obliquity Angle (OB)   =", Piece::figure(results.obliquityRounded),
                            wordsOf(Quantity::angle, kUnits)));
  lines.push_back({});
  lines.push_back({Piece::words("  **RESULTS:")});
  addLimitLines(lines, results, kSheetLabels, kUnits);
  lines.push_back(noseFirstLimitLine(results, kUnits));
  lines.push_back(limitRatiosLine(results));
  addModeBlock(lines, results, kUnits);
  lines.push_back({});
  addExitBlock(lines, results, kUnits);
  if (half == PageRegion::top) {
    lines.push_back({});
    lines.push_back({Piece::words(kSheetSeparator)});
    lines.push_back({});
  }
  return lines;
}

ReportLines introductionLines() {
  ReportLines lines;
  addLines(lines, kTitleLines);
  lines.push_back({});
  addLines(lines, kAssumptionNotes);
  lines.push_back({});
  lines.push_back({Piece::words(kSharplyPointedNote)});
  lines.push_back({});
  addLines(lines, kBaseFirstNotes);
  return lines;
}

}  // namespace armorpen
