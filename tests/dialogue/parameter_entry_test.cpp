/*
 * Runs parameter entry against scripted input in memory and checks the resulting fields and the
 * console text. Each test builds its input with script(), passes it to enter() and examines the
 * returned EntryOutcome, so no state is shared between tests. Questions are numbered 0 to 6 in the
 * order they are asked; that order links the script lines, fieldOf() and kPrompts. The
 * table-driven cases vary one question at a time, while the separate tests cover echo lines, limit
 * lines and which lines a refusal repeats.
 */
#include "dialogue/parameter_entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/memory_devices.h"

namespace armorpen {
namespace {

// The inputs as entry left them, together with everything written to the console, so one run can
// be checked for both.
struct EntryOutcome {
  RunInputs inputs;
  std::string console;
};

// Runs one parameter entry over the script, starting from the given inputs.
EntryOutcome enter(const std::string& script, RunInputs start = {}) {
  test_support::MemorySession session(script);
  // The start values go in before the call because entry works on this object in place: a bare
  // Enter keeps what the field already holds.
  EntryOutcome outcome{start, {}};
  enterParameters(session.devices, outcome.inputs);
  outcome.console = session.consoleOutput();
  return outcome;
}

// The script lines for the seven questions, empty where the entry is Enter.
std::string script(std::vector<std::string> lines) {
  // Every element gets its own newline, so an empty string becomes a bare Enter. A question that
  // refuses an answer needs a further element, or the answers after it shift by one question.
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Counts occurrences, overlapping ones included, because the search resumes one character after
// each match: "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ParameterEntryTest, EnterAloneRepeatsTheInitialValuesWithTheirEchoLines) {
  const EntryOutcome outcome = enter(script({"", "", "", "", "", "", ""}));
  // The derived figures follow from the initial 3 inch diameter and 3 inch plate: 6 x 3 = 18,
  // 0.001 x 3 = 0.003 and 3 / 3 = 1 calibre. The typed newline is not part of the script's echo to
  // look for elsewhere: each prompt's line is ended in the console text itself.
  EXPECT_EQ(outcome.console,
            "Projectile Diameter (Inches): \n"
            "Projectile Diameter Used is 3 inches\n"
            "Projectile Total Weight (Pounds): \n"
            "Projectile Weight Used is 15 pounds\n"
            "\n"
            "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 18 INCHES\n"
            "MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = 0.003 INCH\n"
            "\n"
            "Plate Thickness (Inches): \n"
            "Plate Thickness Used is 3 inches\n"
            "PLATE THICKNESS IN CALIBERS = 1 \n"
            "Plate Quality Factor (Dimensionless): \n"
            "Plate Quality Factor Used is 1 \n"
            "Obliquity (Degrees) (80 Degrees Maximum): \n"
            "Obliquity Angle Used is 0 degrees\n"
            "Striking Velocity (Feet/Second) (3500 Feet/Second Maximum): \n"
            "Striking Velocity Used is 1500 feet/second\n"
            "PERCENT ELONGATION (PE) MEASURES RESILIENCE. LOWER PE INCREASES SCALING EFFECTS.\n"
            "PE DECREASES NBL WITH INCREASING PROJECTILE SIZE ONLY IF PROJECTILE OVER 8 INCH.\n"
            "ALSO, IF PE IS 25% OR MORE, IT HAS NO EFFECT & ONLY STANDARD SCALING IS USED.\n"
            "Percent Elongation of Armor Metal Used (10% Minimum): \n"
            "Percent Elongation Used is 25 percent\n");
}

// Every answer lies inside its limits, so seven lines are enough and each field must hold exactly
// the float nearest to the typed decimal.
TEST(ParameterEntryTest, TypedValuesAreStoredWithoutEcho) {
  const EntryOutcome outcome =
      enter(script({"2.5", "12.25", "1.5", "1.1", "30", "2000", "15"}));
  EXPECT_EQ(outcome.inputs.diameter, 2.5f);
  EXPECT_EQ(outcome.inputs.weight, 12.25f);
  EXPECT_EQ(outcome.inputs.thickness, 1.5f);
  EXPECT_EQ(outcome.inputs.qualityFactor, 1.1f);
  EXPECT_EQ(outcome.inputs.obliquity, 30.0f);
  EXPECT_EQ(outcome.inputs.strikingVelocity, 2000.0f);
  EXPECT_EQ(outcome.inputs.percentElongation, 15.0f);
  // All seven echo lines contain this exact text, while the elongation prompt has "Used (" and the
  // scaling note has "USED", so zero matches means no echo at all.
  EXPECT_EQ(count(outcome.console, "Used is"), 0u);
  // The calibres line is not an echo and still appears for a typed plate: 1.5 / 2.5 = 0.6.
  EXPECT_NE(outcome.console.find("PLATE THICKNESS IN CALIBERS = 0.6 \n"), std::string::npos);
}

// Each case answers one question with the given entries (the other
// questions take Enter) and names the value the field ends with and how
// often its prompt was shown.
struct QuestionCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // characters that GoogleTest accepts there.
  const char* name;
  int question;  // 0 = diameter ... 6 = percent elongation
  // All of these go to the one question, in order. Only the last may be acceptable, since anything
  // left over would answer the next question.
  std::vector<std::string> entries;
  RunInputs start;
  // Compared for exact equality, so a clamped result must be written as the very float that entry
  // stores.
  float expected;
  // One prompt is shown per entry consumed, so this equals the number of entries. A lower count
  // shows that an entry meant to be refused was accepted.
  std::size_t prompts;
};

// The array order must match the question numbers and kPrompts. The index is not checked, so it
// has to be 0 to 6.
float fieldOf(const RunInputs& inputs, int question) {
  const float fields[] = {inputs.diameter,   inputs.weight,           inputs.thickness,
                          inputs.qualityFactor, inputs.obliquity, inputs.strikingVelocity,
                          inputs.percentElongation};
  return fields[question];
}

// Indexed by question number. The strings must match the console text exactly, trailing space
// included, because the tests count them.
const char* const kPrompts[] = {
    "Projectile Diameter (Inches): ",
    "Projectile Total Weight (Pounds): ",
    "Plate Thickness (Inches): ",
    "Plate Quality Factor (Dimensionless): ",
    "Obliquity (Degrees) (80 Degrees Maximum): ",
    "Striking Velocity (Feet/Second) (3500 Feet/Second Maximum): ",
    "Percent Elongation of Armor Metal Used (10% Minimum): ",
};

// Changing the diameter while the plate keeps its thickness changes the plate's size in calibres,
// which is how a kept plate comes to break a limit.
RunInputs withDiameter(float diameter, float thickness = 3.0f) {
  RunInputs inputs;
  inputs.diameter = diameter;
  inputs.thickness = thickness;
  return inputs;
}

// Lets a case begin with an obliquity that Enter then keeps, so the limit is applied to a stored
// value and not to a typed one.
RunInputs withObliquity(float obliquity) {
  RunInputs inputs;
  inputs.obliquity = obliquity;
  return inputs;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QuestionCase. Printing just the name also keeps the entry with five million zeros out of the
// test output.
void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.name; }

class QuestionTest : public ::testing::TestWithParam<QuestionCase> {};

// Checks both the final value and the number of prompts, because a right value alone would not
// show whether an entry was clamped at once or refused and asked again.
TEST_P(QuestionTest, AcceptsRejectsAndClampsAsTheLimitsSay) {
  const QuestionCase& c = GetParam();
  std::vector<std::string> lines;
  for (int q = 0; q < 7; ++q) {
    if (q == c.question) {
      lines.insert(lines.end(), c.entries.begin(), c.entries.end());
    } else {
      // The other six questions get a single Enter each, so the start values must be acceptable
      // for them; a refusal there would use up a line meant for a later question.
      lines.push_back("");
    }
  }
  const EntryOutcome outcome = enter(script(lines), c.start);
  EXPECT_EQ(fieldOf(outcome.inputs, c.question), c.expected);
  EXPECT_EQ(count(outcome.console, kPrompts[c.question]), c.prompts);
}

// With the initial 3 inch diameter, 18 inches is 6 calibres and is stored as 5.99999 x 3 =
// 17.99997. An entry of 18.00001 is about 6.000003 calibres and is clamped too, while 18.00003 is
// 6.00001 and is refused. For kept plates, 3 / 0.4 = 7.5 is too thick and 3 / 4000 = 0.00075 too
// thin. Floats near 80 are about 0.0000076 apart, so 80.000001 is stored as 80 and clamped, but
// 80.00001 is stored above 80 and refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, QuestionTest,
    ::testing::Values(
        // Typed thickness: r must reach 0.001 as a float constant, which is
        // a hair above 0.001, so exactly 0.001 calibres is refused.
        QuestionCase{"ThicknessAtTheMinimumLineIsRefused", 2, {"0.003", "0.0031"}, {}, 0.0031f, 2},
        QuestionCase{"ThicknessOfSevenThousandthsOnSevenInches", 2, {"0.007", "1"},
                     withDiameter(7.0f), 1.0f, 2},
        QuestionCase{"SixCalibresTypedIsMovedJustInside", 2, {"18"}, {}, 17.99997f, 1},
        QuestionCase{"TypedThicknessWithinToleranceIsClamped", 2, {"18.00001"}, {}, 17.99997f, 1},
        QuestionCase{"TypedThicknessBeyondToleranceIsRefused", 2, {"18.00003", "4"}, {}, 4.0f, 2},
        QuestionCase{"KeptThicknessOfExactlySixCalibresStays", 2, {""}, withDiameter(0.5f), 3.0f,
                     1},
        // A kept plate is judged against 6 calibres, not the typed
        // tolerance: 3 inches is 6.0000004 calibres of this diameter.
        QuestionCase{"KeptThicknessJustBeyondSixCalibres", 2, {"", "2"},
                     withDiameter(0.49999997f), 2.0f, 2},
        QuestionCase{"KeptThicknessTooThickForANewDiameter", 2, {"", "", "1"},
                     withDiameter(0.4f), 1.0f, 3},
        QuestionCase{"KeptThicknessTooThinForANewDiameter", 2, {"", "5"}, withDiameter(4000.0f),
                     5.0f, 2},
        QuestionCase{"ObliquityOfEightyIsKeptJustInside", 4, {"80"}, {}, 79.9999f, 1},
        QuestionCase{"ObliquityThatStoresAsEighty", 4, {"80.000001"}, {}, 79.9999f, 1},
        QuestionCase{"KeptObliquityOfEightyIsMovedJustInside", 4, {""}, withObliquity(80.0f),
                     79.9999f, 1},
        QuestionCase{"ObliquityAboveEightyIsRefused", 4, {"80.00001", "0"}, {}, 0.0f, 2},
        QuestionCase{"NegativeObliquityIsRefused", 4, {"-1", "12"}, {}, 12.0f, 2},
        QuestionCase{"ZeroVelocityIsRefused", 5, {"0", "3500"}, {}, 3500.0f, 2},
        QuestionCase{"VelocityAboveMaximumIsRefused", 5, {"3500.5", "1"}, {}, 1.0f, 2},
        QuestionCase{"ElongationBelowTenIsRefused", 6, {"9.99", "10"}, {}, 10.0f, 2},
        // A rejected typed value stays in its field, so Enter cannot bring
        // back the value accepted before it.
        QuestionCase{"RejectedWeightIsNotRepeatedByEnter", 1, {"-5", "", "15"}, {}, 15.0f, 3},
        QuestionCase{"TextThatStatesNoNumberIsRefused", 0, {"abc", "1,5", "  ", "4"}, {}, 4.0f,
                     4},
        QuestionCase{"NumberBeyondTheFloatRangeIsRefused", 3, {"1e39", "2"}, {}, 2.0f, 2},
        // A long run of zeros does not hide a huge exponent, and a value
        // too small for a float is 0, whatever the length of the entry.
        QuestionCase{"HugeEntryBehindManyZerosIsRefused", 4,
                     {"0." + std::string(5'000'000, '0') + "1e30000000", "12"}, {}, 12.0f, 2},
        QuestionCase{"TinyObliquityIsZero", 4, {"1e-400"}, {}, 0.0f, 1},
        QuestionCase{"ZeroQualityFactorIsRefused", 3, {"0", "0.5"}, {}, 0.5f, 2}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

// On a 3 inch diameter, 0.001 inch is about 0.00033 calibres and 30 inches is 10, so both are
// refused before 3 is taken. The limits are shown once ahead of the question, and the calibres
// line only for the accepted plate.
TEST(ParameterEntryTest, RejectedThicknessRepeatsOnlyItsPrompt) {
  const EntryOutcome outcome = enter(script({"", "", "0.001", "30", "3", "", "", "", ""}));
  EXPECT_EQ(count(outcome.console, "MAXIMUM ALLOWED PLATE THICKNESS"), 1u);
  EXPECT_EQ(count(outcome.console, "PLATE THICKNESS IN CALIBERS"), 1u);
  EXPECT_EQ(count(outcome.console, "Plate Thickness (Inches): "), 3u);
  EXPECT_EQ(outcome.inputs.thickness, 3.0f);
}

// The line shows the stored value, not the typed one: 17.99997 / 3 = 5.99999, where the typed 18
// would give 6.
TEST(ParameterEntryTest, ClampedThicknessShowsItsCalibres) {
  const EntryOutcome outcome = enter(script({"", "", "18", "", "", "", ""}));
  EXPECT_NE(outcome.console.find("PLATE THICKNESS IN CALIBERS = 5.99999 \n"), std::string::npos);
}

// The start value is already just inside the limit, so Enter keeps it unchanged. The echo needs
// six significant digits, since fewer would show it as 80.
TEST(ParameterEntryTest, KeptObliquityOfEightyEchoesItsStoredValue) {
  RunInputs start;
  start.obliquity = 79.9999f;
  const EntryOutcome outcome = enter(script({"", "", "", "", "", "", ""}), start);
  EXPECT_NE(outcome.console.find("Obliquity Angle Used is 79.9999 degrees\n"), std::string::npos);
}

// The limits must come from the diameter typed in this same entry: 6 x 7 = 42 and 0.001 x 7 =
// 0.007, not the 18 and 0.003 of the initial diameter.
TEST(ParameterEntryTest, ThicknessLimitLinesFollowTheDiameter) {
  const EntryOutcome outcome = enter(script({"7", "", "1", "", "", "", ""}));
  EXPECT_NE(outcome.console.find("MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 42 INCHES\n"),
            std::string::npos);
  EXPECT_NE(outcome.console.find("MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = 0.007 INCH\n"),
            std::string::npos);
}

}  // namespace
}  // namespace armorpen
