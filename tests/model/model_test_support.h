#ifndef ARMORPEN_TESTS_MODEL_MODEL_TEST_SUPPORT_H
#define ARMORPEN_TESTS_MODEL_MODEL_TEST_SUPPORT_H

// Helpers for tables of model runs: inputs, and the fields expected of them
// either as an exact float or as the 7-digit number form the reports print.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "model/coefficient_tables.h"
#include "model/run_model.h"
#include "model/run_records.h"

namespace armorpen::modeltest {

// A run's inputs, starting from the program's initial values.
struct Inputs {
  float diameter = 3.0f;
  float weight = 15.0f;
  float thickness = 3.0f;
  float qualityFactor = 1.0f;
  float obliquity = 0.0f;
  float strikingVelocity = 1500.0f;
  float percentElongation = 25.0f;

  RunInputs record() const {
    RunInputs in;
    in.diameter = diameter;
    in.weight = weight;
    in.thickness = thickness;
    in.qualityFactor = qualityFactor;
    in.obliquity = obliquity;
    in.strikingVelocity = strikingVelocity;
    in.percentElongation = percentElongation;
    return in;
  }
};

// A plate of `thickness` inches struck at `obliquity` degrees and `velocity`
// feet/second by the 3-inch, 15-pound projectile.
inline Inputs plate(float thickness, float obliquity, float velocity = 1500.0f) {
  Inputs in;
  in.thickness = thickness;
  in.obliquity = obliquity;
  in.strikingVelocity = velocity;
  return in;
}

inline RunRecord run(const Inputs& in) { return evaluateRun(in.record(), coefficientTables()); }

// The value as the reports print it (%.7G of the magnitude, sign in front).
inline std::string shown(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
  return text;
}

// One expected field: the float itself, the text the reports print, or,
// for a figure known to fewer digits than the reports show, a value within
// half a unit of its last digit.
struct Expect {
  float RunRecord::*field;
  const char* name;
  float value;
  const char* printedText;  // set: compare the printed text
  double tolerance;         // above 0: compare within this distance
};

#define ARMORPEN_FIELD(f) &::armorpen::RunRecord::f, #f
inline Expect exactField(float RunRecord::*field, const char* name, float value) {
  return {field, name, value, nullptr, 0.0};
}
inline Expect printedField(float RunRecord::*field, const char* name, const char* text) {
  return {field, name, 0.0f, text, 0.0};
}
inline Expect nearField(float RunRecord::*field, const char* name, float value, double tolerance) {
  return {field, name, value, nullptr, tolerance};
}
#define EXACT(f, v) ::armorpen::modeltest::exactField(ARMORPEN_FIELD(f), v)
#define PRINTED(f, text) ::armorpen::modeltest::printedField(ARMORPEN_FIELD(f), text)
#define NEAR(f, v, tol) ::armorpen::modeltest::nearField(ARMORPEN_FIELD(f), v, tol)

inline void expectFields(const RunRecord& results, const std::vector<Expect>& expected) {
  for (const Expect& e : expected) {
    const float actual = results.*(e.field);
    if (e.printedText != nullptr) {
      EXPECT_EQ(shown(actual), e.printedText) << e.name;
    } else if (e.tolerance > 0.0) {
      EXPECT_NEAR(actual, e.value, e.tolerance) << e.name;
    } else {
      EXPECT_EQ(actual, e.value) << e.name << " (shown " << shown(actual) << ")";
    }
  }
}

// A table row: a labelled run and what it must give.
struct RunCase {
  const char* label;
  Inputs inputs;
  std::vector<Expect> expected;
  std::optional<PenetrationMode> mode = std::nullopt;
};

inline void checkRuns(const std::vector<RunCase>& cases) {
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.label);
    const RunRecord results = run(c.inputs);
    expectFields(results, c.expected);
    if (c.mode) {
      EXPECT_EQ(static_cast<int>(results.mode), static_cast<int>(*c.mode)) << "mode";
    }
  }
}

}  // namespace armorpen::modeltest

#endif
