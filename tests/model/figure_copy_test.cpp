// Every figure of kOutputs reaches every copy of a run's results, and every
// input of kInputs reaches the sweep's reuse key: the tests go through the
// descriptor tables, so a figure or an input added there is tested too.

#include <gtest/gtest.h>

#include <armorpen/armorpen.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/coefficient_tables.h"
#include "model/exit_results.h"
#include "model/record_figures.h"
#include "model/run_model.h"
#include "model/run_records.h"

namespace armorpen {
namespace {

// Results holding no figure a run could give: a field a copy forgets keeps
// this, which no comparison with the model's own figure lets through.
RunResults poisoned() {
  RunResults r;
  constexpr float kPoison = -7.25e30f;
  for (const OutputDescriptor& output : kOutputs) r.*output.member = kPoison;
  r.vsRounded = kPoison;
  r.obliquityRounded = kPoison;
  r.mode = static_cast<PenetrationMode>(7);
  r.complete = true;
  return r;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The row of inputs in model units, shown in `units`.
void runRow(RowEvaluator& rows, const RunInputs& model, UnitSystem units, Row& row) {
  RunInputs given;
  for (const InputDescriptor& input : kInputs) {
    given.*input.member = fromModelUnits(model.*input.member, input.unit.quantity, units);
  }
  rows.run(given, model, units, SolvedInput::none, row);
}

// Inputs of every penetration mode, complete and not.
struct Case {
  const char* name;
  RunInputs inputs;
};
std::vector<Case> cases() {
  const auto with = [](float thickness, float obliquity, float velocity) {
    RunInputs in;
    in.thickness = thickness;
    in.obliquity = obliquity;
    in.strikingVelocity = velocity;
    return in;
  };
  return {
      {"low obliquity, incomplete", with(3, 0, 1500)},
      {"low obliquity, complete", with(3, 0, 1605)},
      {"always nose-first, complete", with(1, 60, 3000)},
      {"always nose-first, incomplete", with(1, 60, 1000)},
      {"nose-first by velocity", with(0.3f, 70, 1200)},
      {"base-first, complete", with(0.3f, 70, 855)},
      {"base-first, incomplete", with(0.3f, 70, 800)},
  };
}

TEST(FigureCopyTest, EveryFigureIsTheModelsOwnWhateverTheResultsHeldBefore) {
  for (const Case& c : cases()) {
    for (UnitSystem units : {UnitSystem::imperial, UnitSystem::metric}) {
      SCOPED_TRACE(std::string(c.name) + (units == UnitSystem::metric ? ", metric" : ""));
      const RunRecord record = evaluateRun(c.inputs, coefficientTables());
      const bool complete = isCompletePenetration(record);
      RunResults through = poisoned();
      RunEvaluator evaluator;
      ASSERT_TRUE(evaluator.run(c.inputs, through, units));
      const RunResults fresh = evaluate(c.inputs, units);
      EXPECT_EQ(through.mode, record.mode);
      EXPECT_EQ(through.complete, complete);
      EXPECT_EQ(fresh.mode, record.mode);
      for (const OutputDescriptor& output : kOutputs) {
        SCOPED_TRACE(output.column);
        const RecordFigure& place = recordFigureOf(output.figure);
        float expected = 0;
        if (definesFigure(output, record.mode, complete)) {
          expected = units == UnitSystem::metric && output.unit.changesWithSystem()
                         ? shownFigure(output, record.*place.unrounded, units)
                         : record.*place.shown;
        }
        EXPECT_TRUE(sameBits(through.*output.member, expected)) << through.*output.member;
        EXPECT_TRUE(sameBits(fresh.*output.member, expected)) << fresh.*output.member;
      }
      // The row holds the same figures, and marks those the run lacks.
      RowEvaluator rows;
      Row row;
      runRow(rows, c.inputs, units, row);
      ASSERT_TRUE(row.accepted()) << row.refusal;
      for (const OutputDescriptor& output : kOutputs) {
        SCOPED_TRACE(output.column);
        const std::optional<float>& figure = row.figure(output.figure);
        ASSERT_EQ(figure.has_value(), definesFigure(output, record.mode, complete));
        if (figure) {
          EXPECT_TRUE(sameBits(*figure, fresh.*output.member));
        }
      }
    }
  }
}

TEST(FigureCopyTest, FillingResultsWritesEveryField) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const RunRecord record = evaluateRun(c.inputs, coefficientTables());
    RunResults filled = poisoned();
    fillRunResults(record, filled);
    const RunResults fresh = toRunResults(record);
    for (const OutputDescriptor& output : kOutputs) {
      EXPECT_TRUE(sameBits(filled.*output.member, fresh.*output.member)) << output.column;
    }
    EXPECT_TRUE(sameBits(filled.vsRounded, fresh.vsRounded));
    EXPECT_TRUE(sameBits(filled.obliquityRounded, fresh.obliquityRounded));
    EXPECT_EQ(filled.mode, fresh.mode);
    EXPECT_EQ(filled.complete, fresh.complete);
  }
}

// A run in which every input changes the figures: a shell above 8 inches
// of low elongation, at an obliquity above 45 degrees, going through.
RunInputs sweepBase() {
  RunInputs in;
  in.diameter = 10;
  in.weight = 500;
  in.thickness = 4;
  in.qualityFactor = 0.9f;
  in.obliquity = 50;
  in.strikingVelocity = 2000;
  in.percentElongation = 15;
  return in;
}

// Values of an input near its value in sweepBase() that the entry accepts
// with the other inputs at theirs.
std::vector<float> valuesNear(const InputDescriptor& input) {
  std::vector<float> values;
  const float base = sweepBase().*input.member;
  for (float value : {base * 0.8f, base * 1.2f, base + 10.0f, base}) {
    RunInputs in = sweepBase();
    in.*input.member = value;
    if (checkInputs(in).accepted()) values.push_back(value);
  }
  return values;
}

bool sameFigures(const RunResults& a, const RunResults& b) {
  for (const OutputDescriptor& output : kOutputs) {
    if (!sameBits(a.*output.member, b.*output.member)) return false;
  }
  return a.mode == b.mode && a.complete == b.complete && sameBits(a.vsRounded, b.vsRounded) &&
         sameBits(a.obliquityRounded, b.obliquityRounded);
}

TEST(SweepReuseTest, EachInputVariedAloneGivesTheFiguresOfEvaluate) {
  for (const InputDescriptor& input : kInputs) {
    SCOPED_TRACE(std::string(input.name));
    const std::vector<float> values = valuesNear(input);
    ASSERT_GE(values.size(), 3u);
    for (UnitSystem units : {UnitSystem::imperial, UnitSystem::metric}) {
      RunEvaluator evaluator;
      RowEvaluator rows;
      bool changes = false;
      for (float value : values) {
        RunInputs in = sweepBase();
        in.*input.member = value;
        SCOPED_TRACE(value);
        const RunResults expected = evaluate(in, units);
        changes = changes || !sameFigures(expected, evaluate(sweepBase(), units));
        RunResults through;
        ASSERT_TRUE(evaluator.run(in, through, units));
        EXPECT_TRUE(sameFigures(through, expected));
        Row row;
        runRow(rows, in, units, row);
        ASSERT_TRUE(row.accepted());
        EXPECT_TRUE(sameFigures(row.results, expected));
      }
      // Otherwise the sweep could not show a forgotten input.
      EXPECT_TRUE(changes) << "no value changes a figure";
    }
  }
}

}  // namespace
}  // namespace armorpen
