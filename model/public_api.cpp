// The library entry points that are not part of the input check.

#include <armorpen/armorpen.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "model/coefficient_tables.h"
#include "model/exit_results.h"
#include "model/input_check.h"
#include "model/record_figures.h"
#include "model/run_model.h"
#include "model/run_records.h"

namespace armorpen {

#define ARMORPEN_STRINGIFY_(x) #x
#define ARMORPEN_STRINGIFY(x) ARMORPEN_STRINGIFY_(x)

const char* version() noexcept {
  return ARMORPEN_STRINGIFY(ARMORPEN_VERSION_MAJOR) "." ARMORPEN_STRINGIFY(
      ARMORPEN_VERSION_MINOR) "." ARMORPEN_STRINGIFY(ARMORPEN_VERSION_PATCH);
}

const char* modeName(PenetrationMode mode) noexcept {
  switch (mode) {
    case PenetrationMode::noseFirstAtLowObliquity: return "noseFirstAtLowObliquity";
    case PenetrationMode::alwaysNoseFirst: return "alwaysNoseFirst";
    case PenetrationMode::noseFirstByVelocity: return "noseFirstByVelocity";
    case PenetrationMode::baseFirst: return "baseFirst";
  }
  return "unknown";
}

void fillRunResults(const RunRecord& r, RunResults& out) {
  out.mode = r.mode;
  out.complete = isCompletePenetration(r);
  out.vsRounded = r.vsRounded;
  out.obliquityRounded = r.obliquityRounded;
  // A figure the run does not have is 0; the record may hold an earlier
  // run's value there (the energy ratio outside its modes).
  eachRecordFigure([&](const OutputDescriptor& output, const RecordFigure& place) {
    out.*output.member = definesFigure(output, out.mode, out.complete) ? r.*place.shown : 0.0f;
  });
}

RunResults toRunResults(const RunRecord& r) {
  RunResults out;
  fillRunResults(r, out);
  return out;
}

namespace {

// The figures of a record in `units`. In metric units each figure whose unit
// changes is the record's unrounded figure converted and rounded in the
// metric unit; the others are the imperial ones.
void fillRunResults(const RunRecord& r, const RunInputs& in, UnitSystem units, RunResults& out) {
  fillRunResults(r, out);
  if (units == UnitSystem::imperial) return;
  eachRecordFigure([&](const OutputDescriptor& output, const RecordFigure& place) {
    if (output.unit.changesWithSystem() && definesFigure(output, out.mode, out.complete)) {
      out.*output.member = shownFigure(output, r.*place.unrounded, UnitSystem::metric);
    }
  });
  // The striking velocity as given, in whole m/s like the limits.
  out.vsRounded = roundFigure(fromModelUnits(in.strikingVelocity, Quantity::velocity, units),
                              outputOf(OutputFigure::nbl).metricPerUnit);
}

RunResults toRunResults(const RunRecord& r, const RunInputs& in, UnitSystem units) {
  RunResults out;
  fillRunResults(r, in, units, out);
  return out;
}

}  // namespace

RunResults evaluate(const RunInputs& inputs) { return evaluate(inputs, UnitSystem::imperial); }

RunResults evaluate(const RunInputs& inputs, UnitSystem units) {
  const InputCheck check = checkInputs(inputs, units);
  if (!check.accepted()) {
    const InputProblem& first = check.problems.front();
    throw std::invalid_argument(std::string("armorpen::evaluate: ") +
                                inputFieldName(first.field) + " " + first.reason);
  }
  return toRunResults(evaluateRun(check.inputs, coefficientTables()), check.inputs, units);
}

struct RunEvaluator::State {
  InputCheck check = checkInputs(RunInputs{});
  SweepRunner runner;
};

RunEvaluator::RunEvaluator() : state_(std::make_unique<State>()) {}
RunEvaluator::~RunEvaluator() = default;

bool RunEvaluator::run(const RunInputs& inputs, RunResults& results) {
  return run(inputs, results, UnitSystem::imperial);
}

bool RunEvaluator::run(const RunInputs& inputs, RunResults& results, UnitSystem units) {
  InputCheck& check = state_->check;
  if (acceptsAllInputs(inputs)) {
    // What checkInputs gives for accepted inputs, in place.
    check.inputs = inputs;
    clampAcceptedInputs(check.inputs);
    check.problems.clear();
  } else {
    check = checkInputs(inputs, units);
    if (!check.accepted()) return false;
  }
  // As in evaluate: the run computes from the inputs as checked.
  fillRunResults(state_->runner.run(check.inputs, coefficientTables()), check.inputs, units,
                 results);
  return true;
}

const InputCheck& RunEvaluator::check() const noexcept { return state_->check; }

std::string problemsText(const InputCheck& check) {
  std::string text;
  for (const InputProblem& problem : check.problems) {
    if (!text.empty()) text += "; ";
    text += inputFieldName(problem.field);
    text += ' ';
    text += problem.reason;
  }
  return text;
}

}  // namespace armorpen
