/*
 * Runs checkInputs on input sets chosen at and around the limits and looks at the three things it
 * gives back: whether the set is accepted, the inputs after clamping, and the list of problems
 * with their field and reason. Most tests start from a default RunInputs, which must itself pass,
 * and change one or two fields, so a problem found can only come from the change. Accepted values
 * are compared exactly, because the clamp must leave a value inside the limits bit for bit as it
 * was. The last test covers problemsText, which turns the same list into one line of text.
 */
#include <armorpen/armorpen.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>


namespace armorpen {
namespace {

// Every comparison with a NaN is false, so a limit written only as "refuse if below or above"
// would let it through. That is why it needs cases of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Weight, quality, obliquity, velocity and elongation keep their initial values, which pass, so a
// problem reported for the result comes from the diameter or the thickness.
RunInputs with(float diameter, float thickness) {
  RunInputs in;
  in.diameter = diameter;
  in.thickness = thickness;
  return in;
}

// The initial values must lie within the limits and outside the clamps. The tests below that
// change one field and expect exactly one problem depend on this.
TEST(CheckInputsTest, InitialValuesPassUnchanged) {
  const InputCheck check = checkInputs(RunInputs{});
  EXPECT_TRUE(check.accepted());
  const RunInputs initial;
  EXPECT_EQ(check.inputs.diameter, initial.diameter);
  EXPECT_EQ(check.inputs.weight, initial.weight);
  EXPECT_EQ(check.inputs.thickness, initial.thickness);
  EXPECT_EQ(check.inputs.qualityFactor, initial.qualityFactor);
  EXPECT_EQ(check.inputs.obliquity, initial.obliquity);
  EXPECT_EQ(check.inputs.strikingVelocity, initial.strikingVelocity);
  EXPECT_EQ(check.inputs.percentElongation, initial.percentElongation);
}

// The thickness is judged in calibres of the diameter, with the tolerance and
// the clamp of a typed entry.
TEST(CheckInputsTest, ThicknessTestAndClamp) {
  // The upper limit in numbers: 18 / 3 is 6 calibres, accepted and moved to 5.99999 * 3 =
  // 17.99997, while 18.00003 / 3 is 6.00001 and refused. The same 3-inch plate is 7.5 calibres on
  // a diameter of 0.4 and 0.00075 on one of 4000, so it fails at opposite ends.
  const struct {
    float diameter;
    float thickness;
    bool accepted;
    float used;  // the thickness the model gets, when accepted
  } cases[] = {
      // 0.003 / 3 lies just below the float 0.001 the lower limit is.
      {3.0f, 0.003f, false, 0.0f},
      {3.0f, 0.0031f, true, 0.0031f},
      {7.0f, 0.007f, false, 0.0f},
      {3.0f, 18.0f, true, 17.99997f},
      {3.0f, 18.00003f, false, 0.0f},
      // Exactly 6 calibres typed is clamped as well.
      {0.5f, 3.0f, true, static_cast<float>(5.99999f * 0.5)},
      {0.4f, 3.0f, false, 0.0f},
      {4000.0f, 3.0f, false, 0.0f},
      {3.0f, 17.9f, true, 17.9f},
      {3.0f, 0.0f, false, 0.0f},
      {3.0f, -1.0f, false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("diameter " + std::to_string(c.diameter) + " thickness " +
                 std::to_string(c.thickness));
    const InputCheck check = checkInputs(with(c.diameter, c.thickness));
    ASSERT_EQ(check.accepted(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(check.inputs.thickness, c.used);
    } else {
      // The count is asserted, not just expected, since reading problems[0] from an empty list
      // would be undefined behaviour.
      ASSERT_EQ(check.problems.size(), 1u);
      EXPECT_EQ(check.problems[0].field, InputField::thickness);
    }
  }
}

// The thinnest plate is a hair above 0.001 calibres, so the reason says
// "above"; in inches "above" where the seven-digit figure is itself refused
// (0.003 on a 3-inch shot) and "at least" where it is accepted.
TEST(CheckInputsTest, ThicknessReasonGivesTheLimitsForTheDiameter) {
  const struct {
    float diameter;
    float thickness;
    const char* reason;
  } cases[] = {
      {3.0f, 0.003f,
       "must be above 0.001 and at most 6 calibres of the diameter (above 0.003 and at most "
       "18 inches)"},
      {1.0f, 0.0009f,
       "must be above 0.001 and at most 6 calibres of the diameter (at least 0.001 and at most "
       "6 inches)"},
      {7.0f, 50.0f,
       "must be above 0.001 and at most 6 calibres of the diameter (at least 0.007000001 and at "
       "most 42 inches)"},
  };
  for (const auto& c : cases) {
    const InputCheck check = checkInputs(with(c.diameter, c.thickness));
    ASSERT_EQ(check.problems.size(), 1u) << c.diameter;
    EXPECT_EQ(check.problems[0].reason, c.reason);
    // The figure a reason calls "at least" is accepted; one it calls
    // "above" is refused.
    const std::string& reason = check.problems[0].reason;
    // The reason holds two pairs of limits, and only the one in brackets is in inches. Searching
    // from the bracket skips the "above 0.001" in calibres that comes before it.
    const std::size_t open = reason.find('(');
    const bool atLeast = reason.compare(open + 1, 8, "at least") == 0;
    // The figure runs from the first digit after the bracket to the next space: "(above 0.003 and
    // at most 18 inches)" gives "0.003". A change to the wording of the reason must keep this
    // shape.
    const std::size_t figureStart = reason.find_first_of("0123456789", open);
    const std::size_t figureEnd = reason.find(' ', figureStart);
    const float figure = entryToNumber(reason.substr(figureStart, figureEnd - figureStart));
    // Feeds the printed limit back as a thickness, so the wording is tested against the check
    // itself and not only against the expected text.
    EXPECT_EQ(checkInputs(with(c.diameter, figure)).accepted(), atLeast) << reason;
  }
}

TEST(CheckInputsTest, ObliquityLimitsAndTheValueOf80) {
  // Floats just above 80 are about 0.0000076 apart, so 80.00001f is the very next float after 80
  // and the smallest value to be refused.
  const struct {
    float typed;
    bool accepted;
    float used;
  } cases[] = {
      {80.0f, true, 79.9999f},
      {80.000001f, true, 79.9999f},  // the same float as 80
      {80.00001f, false, 0.0f},
      {79.9f, true, 79.9f},
      {0.0f, true, 0.0f},
      {-0.1f, false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("obliquity " + std::to_string(c.typed));
    RunInputs in;
    in.obliquity = c.typed;
    const InputCheck check = checkInputs(in);
    ASSERT_EQ(check.accepted(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(check.inputs.obliquity, c.used);
    } else {
      ASSERT_EQ(check.problems.size(), 1u);
      EXPECT_EQ(check.problems[0].field, InputField::obliquity);
      EXPECT_EQ(check.problems[0].reason, "must be between 0 and 80 degrees");
    }
  }
}

// One out-of-range value in each of the other fields, with its reason.
TEST(CheckInputsTest, OtherFieldsRejectWithReason) {
  const struct {
    // A pointer to member lets one loop set whichever field the row names. The row's InputField
    // must name the same field.
    float RunInputs::*member;
    float value;
    InputField field;
    const char* reason;
  } cases[] = {
      {&RunInputs::diameter, 0.0f, InputField::diameter, "must be greater than 0"},
      {&RunInputs::weight, -5.0f, InputField::weight, "must be greater than 0"},
      {&RunInputs::qualityFactor, 0.0f, InputField::qualityFactor, "must be greater than 0"},
      {&RunInputs::strikingVelocity, 0.0f, InputField::strikingVelocity,
       "must be greater than 0 and at most 3500 feet/second"},
      {&RunInputs::strikingVelocity, 3500.001f, InputField::strikingVelocity,
       "must be greater than 0 and at most 3500 feet/second"},
      {&RunInputs::percentElongation, 9.99f, InputField::percentElongation,
       "must be at least 10 percent"},
      {&RunInputs::weight, kNaN, InputField::weight, "is not a number"},
      {&RunInputs::percentElongation, kInf, InputField::percentElongation,
       "must be a finite number"},
      {&RunInputs::qualityFactor, kInf, InputField::qualityFactor, "must be a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(inputFieldName(c.field)) + " " + std::to_string(c.value));
    RunInputs in;
    in.*c.member = c.value;
    const InputCheck check = checkInputs(in);
    // Exactly one problem per bad value: a diameter of 0 must not also bring a complaint about the
    // thickness, which is measured against it.
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].field, c.field);
    EXPECT_EQ(check.problems[0].reason, c.reason);
  }
}

TEST(CheckInputsTest, EdgeValuesThatPass) {
  RunInputs in;
  in.strikingVelocity = 3500.0f;
  in.percentElongation = 10.0f;
  // The smallest positive float passes, so "greater than 0" has no hidden lower bound. 3500 and 10
  // show that those two limits are inclusive.
  in.weight = std::numeric_limits<float>::denorm_min();
  EXPECT_TRUE(checkInputs(in).accepted());
}

TEST(CheckInputsTest, ReportsEveryProblemInQuestionOrder) {
  RunInputs in;
  in.diameter = -3.0f;  // the thickness cannot be judged against this
  in.thickness = 1000.0f;
  in.weight = 0.0f;
  in.percentElongation = 5.0f;
  in.obliquity = 90.0f;
  const InputCheck check = checkInputs(in);
  // Five fields are set out of range but four problems are expected, because the thickness of 1000
  // is not judged against a negative diameter. The order is that of the fields, not of the
  // assignments above.
  ASSERT_EQ(check.problems.size(), 4u);
  EXPECT_EQ(check.problems[0].field, InputField::diameter);
  EXPECT_EQ(check.problems[1].field, InputField::weight);
  EXPECT_EQ(check.problems[2].field, InputField::obliquity);
  EXPECT_EQ(check.problems[3].field, InputField::percentElongation);
}

TEST(InputFieldNameTest, NamesTheRunInputsField) {
  EXPECT_STREQ(inputFieldName(InputField::diameter), "diameter");
  EXPECT_STREQ(inputFieldName(InputField::qualityFactor), "qualityFactor");
  EXPECT_STREQ(inputFieldName(InputField::strikingVelocity), "strikingVelocity");
  EXPECT_STREQ(inputFieldName(InputField::percentElongation), "percentElongation");
}

// No input accepts a NaN or an infinity, whichever limits it has (several
// have no upper bound).
TEST(CheckInputsTest, RefusesEveryNonFiniteValue) {
  // The order must match the numeric values of InputField, since the loop uses the same index for
  // this array and for the cast to the enumerator.
  float RunInputs::* const fields[] = {
      &RunInputs::diameter,  &RunInputs::weight,           &RunInputs::thickness,
      &RunInputs::qualityFactor, &RunInputs::obliquity, &RunInputs::strikingVelocity,
      &RunInputs::percentElongation};
  // The bound is the length of the array above; a new input needs both extended.
  for (int i = 0; i < 7; ++i) {
    for (float value : {kNaN, kInf, -kInf}) {
      SCOPED_TRACE(std::string(inputFieldName(static_cast<InputField>(i))) + " " +
                   std::to_string(value));
      RunInputs in;
      in.*fields[i] = value;
      const InputCheck check = checkInputs(in);
      // Also holds for the diameter: a NaN or infinite one gives its own problem and none for the
      // thickness.
      ASSERT_EQ(check.problems.size(), 1u);
      EXPECT_EQ(check.problems[0].field, static_cast<InputField>(i));
    }
  }
}

TEST(CheckInputsTest, ProblemsTextNamesEachFieldInQuestionOrder) {
  RunInputs in;
  // Accepted inputs give an empty text, so there is no separator or heading to strip.
  EXPECT_EQ(problemsText(checkInputs(in)), "");
  in.strikingVelocity = 0.0f;
  // Set after the velocity but named before it in the text, with "; " only between the two.
  in.weight = -1.0f;
  EXPECT_EQ(problemsText(checkInputs(in)),
            "weight must be greater than 0; "
            "strikingVelocity must be greater than 0 and at most 3500 feet/second");
}

}  // namespace
}  // namespace armorpen
