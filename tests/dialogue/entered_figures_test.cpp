// The figures of whole sessions at the edges of parameter entry: what the
// results screen and the printed sheet show must be the figures of the
// values the entry stored (a kept plate of exactly 6 calibres unclamped, a
// typed one clamped, an obliquity of 80 moved just inside). Each figure is
// read off the output and compared with its known value, so a wrong clamp
// anywhere between the entry and the report shows as a wrong digit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/program_flow.h"
#include "tests/support/memory_devices.h"

namespace armorpen {
namespace {

// The figure written right after the last occurrence of `label` (the last
// run's), or NaN when the label is missing.
float figureAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.rfind(label);
  if (at == std::string::npos) return std::strtof("nan", nullptr);
  return std::strtof(text.c_str() + at + label.size(), nullptr);
}

struct Figures {
  float calibres;             // PLATE THICKNESS IN CALIBERS
  float obliquity;            // the obliquity as shown, in tenths
  float nbl;                  // Navy Ballistic Limit
  float energyDensity;        // Energy/Unit Hole Volume
  float normalEnergyDensity;  // Energy Density X COS(OB)^2
};

struct SessionCase {
  const char* name;
  // The seven entries of each run, Enter where empty; every run prints its
  // sheet and the last one declines another run.
  std::vector<std::vector<std::string>> runs;
  Figures expected;  // of the last run
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

std::string sessionScript(const SessionCase& c) {
  std::string script;
  for (std::size_t run = 0; run < c.runs.size(); ++run) {
    for (const std::string& entry : c.runs[run]) script += entry + "\n";
    // Print the sheet; no introduction page; the top half waits for the
    // next sheet; another run or not.
    script += "y\nn\nn\n";
    script += run + 1 < c.runs.size() ? "y\n" : "n\n";
  }
  return script;
}

class EnteredFiguresTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(EnteredFiguresTest, ScreenAndSheetShowTheFiguresOfTheStoredValues) {
  const SessionCase& c = GetParam();
  test_support::MemorySession session(sessionScript(c));
  runProgram(session.devices);
  const std::string screen = session.consoleOutput();
  const std::string sheet = session.printerOutput();
  const Figures& want = c.expected;

  EXPECT_EQ(figureAfter(screen, "PLATE THICKNESS IN CALIBERS ="), want.calibres);
  EXPECT_EQ(figureAfter(screen, "Obliquity Angle   (OB) ="), want.obliquity);
  EXPECT_EQ(figureAfter(screen, "Navy Ballistic Limit ="), want.nbl);
  EXPECT_EQ(figureAfter(screen, "Energy/Unit Hole Volume      ="), want.energyDensity);
  EXPECT_EQ(figureAfter(screen, "Energy Density X COS(OB)^2   ="), want.normalEnergyDensity);

  EXPECT_EQ(figureAfter(sheet, "Obliquity Angle (OB)   ="), want.obliquity);
  EXPECT_EQ(figureAfter(sheet, "Navy Ballistic Limit       ="), want.nbl);
  EXPECT_EQ(figureAfter(sheet, "Energy/Unit Hole Volume    ="), want.energyDensity);
  EXPECT_EQ(figureAfter(sheet, "Energy Density X COS(OB)^2 ="), want.normalEnergyDensity);
}

INSTANTIATE_TEST_SUITE_P(
    EntryEdges, EnteredFiguresTest,
    ::testing::Values(
        SessionCase{"InitialValues", {{"", "", "", "", "", "", ""}}, {1, 0, 1583, 27538, 27538}},
        // The previous 3-inch plate is exactly 6 calibres of a half-inch
        // shot: kept as it is, not clamped to 5.99999 calibres (which
        // would show 21788 and one less in each energy density).
        SessionCase{"KeptPlateOfExactlySixCalibres",
                    {{"0.5", "0.03", "", "1.2", "60", "", ""}},
                    {6, 60, 21789, 375603, 93901}},
        // The same plate typed is clamped.
        SessionCase{"TypedPlateOfSixCalibres", {{"", "", "18", "", "", "", ""}},
                    {5.99999f, 0, 4908, 44122, 44122}},
        // 0.003 inches is a hair below the float 0.001 calibres and refused.
        SessionCase{"TypedPlateJustAboveTheMinimum", {{"", "", "0.003", "0.0031", "", "", "3500", ""}},
                    {0.001033333f, 0, 23, 5536, 5536}},
        // 80 degrees, typed or stored from a longer entry, is computed as
        // 79.9999 and shown as 80.
        SessionCase{"TypedObliquityOfEighty", {{"", "", "1", "", "80", "3000", ""}},
                    {0.3333333f, 80, 3710, 453800, 13684}},
        SessionCase{"ObliquityThatStoresAsEighty", {{"", "", "1", "", "80.000001", "3000", ""}},
                    {0.3333333f, 80, 3710, 453800, 13684}},
        SessionCase{"ObliquityOfEightyKeptIntoTheNextRun",
                    {{"", "", "1", "", "80", "3000", ""}, {"", "", "", "", "", "", ""}},
                    {0.3333333f, 80, 3710, 453800, 13684}},
        // A kept plate beyond 6 calibres of the new diameter is asked again;
        // the figures are those of the plate typed then.
        SessionCase{"KeptPlateBeyondSixCalibresIsAskedAgain",
                    {{"0.49999997", "0.03", "", "2.5", "1.2", "60", "", ""}},
                    {5, 60, 19497, 360891, 90223}}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace armorpen
