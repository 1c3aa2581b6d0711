// The descriptor tables of the public header against the check and the
// evaluation they describe: every bound met, just missed and clamped, in
// both unit systems.

#include <armorpen/armorpen.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

namespace armorpen {
namespace {

constexpr float kUp = std::numeric_limits<float>::infinity();
constexpr float kDown = -std::numeric_limits<float>::infinity();

float above(float value) { return std::nextafter(value, kUp); }
float below(float value) { return std::nextafter(value, kDown); }

// The names other programs and files use for the inputs and figures.
TEST(DescriptorsTest, NamesColumnsAndUnits) {
  const char* const names[] = {"diameter",  "weight",   "thickness", "quality",
                               "obliquity", "velocity", "elongation"};
  const RunInputs initial;
  ASSERT_EQ(std::size(names), std::size(kInputs));
  for (int i = 0; i < kInputCount; ++i) {
    EXPECT_EQ(kInputs[i].name, names[i]);
    EXPECT_EQ(findInput(names[i]), &kInputs[i]);
    EXPECT_EQ(kInputs[i].fieldName, inputFieldName(kInputs[i].field));
    EXPECT_EQ(kInputs[i].initial, initial.*kInputs[i].member);
  }
  EXPECT_EQ(findInput("strikingVelocity"), nullptr);
  EXPECT_EQ(findOutput("remaining_velocity")->figure, OutputFigure::remainingVelocity);
  EXPECT_EQ(findOutput("mode"), nullptr);
  EXPECT_EQ(inputOf(InputField::thickness).unit.metricColumnSuffix, "_mm");
  EXPECT_EQ(outputOf(OutputFigure::energyDensity).unit.metricColumnSuffix, "_j_cm3");
  EXPECT_EQ(outputOf(OutputFigure::nbl).unit.metric.abbreviation, "m/s");
}

// A value of one input, typed in `units`, with the other inputs at their
// initial values and the diameter given in model units.
struct EntryCase {
  InputField field;
  UnitSystem units;
  float typed;        // in `units`
  float diameter;     // model units, for the thickness
  bool accepted;
  float used;         // model units, when accepted
};

const EntryCase kEntryCases[] = {
    // Greater than 0: the smallest float passes, 0 and -0 do not.
    {InputField::diameter, UnitSystem::imperial, 1e-45f, 3, true, 1e-45f},
    {InputField::diameter, UnitSystem::imperial, 0.0f, 3, false, 0},
    {InputField::diameter, UnitSystem::metric, -0.0f, 3, false, 0},
    {InputField::diameter, UnitSystem::metric, 25.4f, 3, true, 1.0f},
    {InputField::weight, UnitSystem::imperial, 1e-45f, 3, true, 1e-45f},
    {InputField::weight, UnitSystem::metric, 0.0f, 3, false, 0},
    {InputField::qualityFactor, UnitSystem::imperial, 1e-45f, 3, true, 1e-45f},
    {InputField::qualityFactor, UnitSystem::metric, 0.0f, 3, false, 0},
    {InputField::diameter, UnitSystem::imperial, kUp, 3, false, 0},
    // 0 to 80 degrees, 80 moved to 79.9999; degrees in both systems.
    {InputField::obliquity, UnitSystem::imperial, 0.0f, 3, true, 0.0f},
    {InputField::obliquity, UnitSystem::imperial, below(0.0f), 3, false, 0},
    {InputField::obliquity, UnitSystem::metric, 80.0f, 3, true, 79.9999f},
    {InputField::obliquity, UnitSystem::imperial, above(80.0f), 3, false, 0},
    {InputField::obliquity, UnitSystem::metric, below(80.0f), 3, true, below(80.0f)},
    // Above 0 and at most 3500 feet/second; 1066.8 m/s is a hair above.
    {InputField::strikingVelocity, UnitSystem::imperial, 3500.0f, 3, true, 3500.0f},
    {InputField::strikingVelocity, UnitSystem::imperial, above(3500.0f), 3, false, 0},
    {InputField::strikingVelocity, UnitSystem::imperial, 0.0f, 3, false, 0},
    {InputField::strikingVelocity, UnitSystem::metric, 1066.8f, 3, false, 0},
    {InputField::strikingVelocity, UnitSystem::metric, 1066.7999f, 3, true,
     static_cast<float>(1066.7999f / 0.3048)},
    // At least 10 percent.
    {InputField::percentElongation, UnitSystem::imperial, 10.0f, 3, true, 10.0f},
    {InputField::percentElongation, UnitSystem::metric, below(10.0f), 3, false, 0},
    {InputField::percentElongation, UnitSystem::imperial, kUp, 3, false, 0},
    // Above 0.001 calibres (the float 0.001 is the smallest ratio), at most
    // 6.00001, and 6 calibres or more moved to 5.99999.
    {InputField::thickness, UnitSystem::imperial, 0.003f, 3, false, 0},
    {InputField::thickness, UnitSystem::imperial, above(0.003f), 3, true, above(0.003f)},
    {InputField::thickness, UnitSystem::imperial, below(18.0f), 3, true, below(18.0f)},
    {InputField::thickness, UnitSystem::imperial, 18.0f, 3, true, 17.99997f},
    {InputField::thickness, UnitSystem::imperial, 18.00002f, 3, true, 17.99997f},
    {InputField::thickness, UnitSystem::imperial, 18.00003f, 3, false, 0},
    {InputField::thickness, UnitSystem::metric, 0.0762f, 3, false, 0},
    {InputField::thickness, UnitSystem::metric, 0.07621f, 3, true,
     static_cast<float>(0.07621f / 25.4)},
    {InputField::thickness, UnitSystem::metric, 457.2f, 3, true, 17.99997f},
    {InputField::thickness, UnitSystem::metric, 457.2007f, 3, true, 17.99997f},
    {InputField::thickness, UnitSystem::metric, 457.2008f, 3, false, 0},
};

TEST(DescriptorsTest, EveryBoundMetMissedAndClamped) {
  for (const EntryCase& c : kEntryCases) {
    const InputDescriptor& input = inputOf(c.field);
    SCOPED_TRACE(std::string(input.name) + (c.units == UnitSystem::metric ? " metric " : " ") +
                 std::to_string(c.typed));
    RunInputs in;
    in.diameter = c.diameter;
    in.*input.member = toModelUnits(c.typed, input.unit.quantity, c.units);
    // A plate of one calibre, whatever the diameter.
    if (c.field == InputField::diameter) in.thickness = in.diameter;
    const InputCheck check = checkInputs(in, c.units);
    ASSERT_EQ(check.accepted(), c.accepted);
    EXPECT_EQ(acceptsEntry(c.field, in.*input.member, in.diameter), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(check.inputs.*input.member, c.used);
      EXPECT_EQ(clampedEntry(c.field, in.*input.member, in.diameter), c.used);
      EXPECT_NO_THROW(evaluate(in, c.units));
    } else {
      ASSERT_EQ(check.problems.size(), 1u);
      EXPECT_EQ(check.problems[0].field, c.field);
      EXPECT_THROW(evaluate(in, c.units), std::invalid_argument);
    }
  }
}

// An empty entry keeps the run before's value, which is not clamped: the
// thickness must then lie at or below 6 calibres.
TEST(DescriptorsTest, KeptThicknessStopsAtSixCalibres) {
  EXPECT_TRUE(acceptsEntry(InputField::thickness, 18.0f, 3.0f, EntryKind::kept));
  EXPECT_FALSE(acceptsEntry(InputField::thickness, above(18.0f), 3.0f, EntryKind::kept));
  EXPECT_TRUE(acceptsEntry(InputField::thickness, above(18.0f), 3.0f, EntryKind::typed));
  EXPECT_TRUE(acceptsEntry(InputField::obliquity, 80.0f, 3.0f, EntryKind::kept));
}

// The reasons state the limits in the check's units: in metric units the
// exact products to seven digits, with the relation the figure has when
// typed.
TEST(DescriptorsTest, ReasonsStateTheLimitsInTheirUnits) {
  const struct {
    InputField field;
    float value;  // model units
    UnitSystem units;
    const char* reason;
  } cases[] = {
      {InputField::strikingVelocity, 4000, UnitSystem::imperial,
       "must be greater than 0 and at most 3500 feet/second"},
      {InputField::strikingVelocity, 4000, UnitSystem::metric,
       "must be greater than 0 and below 1066.8 m/s"},
      {InputField::thickness, 0.003f, UnitSystem::metric,
       "must be above 0.001 and at most 6 calibres of the diameter (above 0.0762 and at most "
       "457.2 mm)"},
      {InputField::thickness, 0.003f, UnitSystem::imperial,
       "must be above 0.001 and at most 6 calibres of the diameter (above 0.003 and at most "
       "18 inches)"},
      {InputField::obliquity, 81, UnitSystem::metric, "must be between 0 and 80 degrees"},
      {InputField::percentElongation, 9, UnitSystem::metric, "must be at least 10 percent"},
      {InputField::weight, 0, UnitSystem::metric, "must be greater than 0"},
  };
  for (const auto& c : cases) {
    RunInputs in;
    in.*inputOf(c.field).member = c.value;
    const InputCheck check = checkInputs(in, c.units);
    ASSERT_EQ(check.problems.size(), 1u) << c.reason;
    EXPECT_EQ(check.problems[0].reason, c.reason);
  }
}

// The thickness limits in mm are seven digits of the exact products of the
// calibres and the diameter in mm: 0.1778 and 1066.8 mm for a 7-inch shot,
// never the float products' 0.1777999; 914.4 mm for a 152.4 mm shot, whose
// diameter in inches is a float a hair below 6 (914.4 itself is accepted).
TEST(DescriptorsTest, MetricLimitsAreSevenDigitsOfTheExactProduct) {
  const struct {
    float diameter;  // inches
    const char* text;
  } cases[] = {
      {7.0f,
       "above 0.001 and at most 6 calibres of the diameter (above 0.1778 and at most 1066.8 mm)"},
      {toModelUnits(152.4f, Quantity::length, UnitSystem::metric),
       "above 0.001 and at most 6 calibres of the diameter (at least 0.1524 and at most 914.4 mm)"},
  };
  for (const auto& c : cases) {
    RunInputs in;
    in.diameter = c.diameter;
    EXPECT_EQ(limitText(InputField::thickness, UnitSystem::metric, in), c.text) << c.diameter;
  }
}

}  // namespace
}  // namespace armorpen

namespace armorpen {
namespace {

// Seven significant digits of a double, in the figure form: a product such
// as 0.001 x 3 x 25.4 is 0.0762, where its float would show 0.07619999.
TEST(SevenDigitsTest, WritesProductsAsFiguresAre) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {static_cast<double>(0.001f) * 3.0 * 25.4, "0.0762"},
      {3500.0 * 0.3048, "1066.8"},
      {6.0 * 3.0 * 25.4, "457.2"},
      {0.0, "0"},
      {-2.5, "-2.5"},
      {9.9999996e-5, "0.0001"},  // rounds up into the next decade
      {1.5e-7, "1.5e-07"},
      {12345678.0, "1.234568e+07"},
      {99999996.0, "1e+08"},
      {4.9406564584124654e-324, "4.940656e-324"},  // the smallest double
      {1.7976931348623157e308, "1.797693e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatSevenDigits(c.value, FigureStyle::table), c.text);
  EXPECT_EQ(formatSevenDigits(12345678.0, FigureStyle::screen), "1.234568E+07");
}

// For a value a float holds exactly the text is the float's figure.
TEST(SevenDigitsTest, AgreesWithTheFigureOfAFloat) {
  std::uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    // Magnitudes from about 1e-9 to 1e12, positive and negative.
    const float value = static_cast<float>((state & 1 ? -1.0 : 1.0) *
                                           std::ldexp(1.0 + (state >> 8) / 16777216.0,
                                                      static_cast<int>(state % 70) - 30));
    ASSERT_EQ(formatSevenDigits(value, FigureStyle::table), formatFigure(value, FigureStyle::table))
        << value;
  }
}

}  // namespace
}  // namespace armorpen

namespace armorpen {
namespace {

RunInputs plate(float thickness, float obliquity, float velocity) {
  RunInputs in;
  in.thickness = thickness;
  in.obliquity = obliquity;
  in.strikingVelocity = velocity;
  return in;
}

// The output table against evaluate: a figure a mode does not define is 0,
// and every figure lies on its rounding step in both systems.
TEST(DescriptorsTest, OutputFiguresAsEvaluateGivesThem) {
  const struct {
    RunInputs inputs;
    PenetrationMode mode;
    bool complete;
  } cases[] = {
      {plate(2, 0, 2500), PenetrationMode::noseFirstAtLowObliquity, true},
      {plate(3, 30, 1500), PenetrationMode::noseFirstAtLowObliquity, false},
      {plate(1.5f, 60, 3000), PenetrationMode::alwaysNoseFirst, true},
      {plate(0.15f, 75, 690), PenetrationMode::baseFirst, true},
      {plate(0.15f, 75, 900), PenetrationMode::noseFirstByVelocity, true},
  };
  for (const auto& c : cases) {
    for (const UnitSystem units : {UnitSystem::imperial, UnitSystem::metric}) {
      const RunResults r = evaluate(c.inputs, units);
      SCOPED_TRACE(std::string(modeName(r.mode)) + (units == UnitSystem::metric ? " metric" : ""));
      ASSERT_EQ(r.mode, c.mode);
      ASSERT_EQ(r.complete, c.complete);
      for (const OutputDescriptor& output : kOutputs) {
        const float value = r.*output.member;
        if (!definesFigure(output, r.mode, r.complete)) {
          EXPECT_EQ(value, 0.0f) << output.column;
          continue;
        }
        const double steps = static_cast<double>(value) * output.perUnit(units);
        EXPECT_NEAR(steps, std::nearbyint(steps), 1e-3 * std::fabs(steps) + 1e-6) << output.column;
      }
    }
  }
}

}  // namespace
}  // namespace armorpen
