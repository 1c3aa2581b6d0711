// The JavaScript face of the model for the web page: the library's public
// interface, turned into plain JavaScript objects with embind. Nothing here
// computes a figure; every value comes from the library as it is.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <armorpen/armorpen.h>

namespace {

using emscripten::val;

// The inputs in question order, with the names the page and the URL use
// for them (the table program's option names).
struct InputSlot {
  const char* name;
  float armorpen::RunInputs::*field;
};

constexpr InputSlot kInputSlots[] = {
    {"diameter", &armorpen::RunInputs::diameter},
    {"weight", &armorpen::RunInputs::weight},
    {"thickness", &armorpen::RunInputs::thickness},
    {"quality", &armorpen::RunInputs::qualityFactor},
    {"obliquity", &armorpen::RunInputs::obliquity},
    {"velocity", &armorpen::RunInputs::strikingVelocity},
    {"elongation", &armorpen::RunInputs::percentElongation},
};

// The page's name of an input field.
const char* slotName(armorpen::InputField field) {
  return kInputSlots[static_cast<std::size_t>(field)].name;
}

armorpen::RunInputs inputsFromObject(const val& object) {
  armorpen::RunInputs inputs;
  for (const InputSlot& slot : kInputSlots) {
    inputs.*slot.field = object[slot.name].as<float>();
  }
  return inputs;
}

val inputsToObject(const armorpen::RunInputs& inputs) {
  val object = val::object();
  for (const InputSlot& slot : kInputSlots) object.set(slot.name, inputs.*slot.field);
  return object;
}

val resultsToObject(const armorpen::RunResults& r) {
  val object = val::object();
  object.set("nbl", r.nbl);
  object.set("vsRounded", r.vsRounded);
  object.set("nblNoseFirst", r.nblNoseFirst);
  object.set("noseFirstRatio", r.noseFirstRatio);
  object.set("velocityRatio", r.velocityRatio);
  object.set("energyDensity", r.energyDensity);
  object.set("normalEnergyDensity", r.normalEnergyDensity);
  object.set("energyNbl", r.energyNbl);
  object.set("energyRatio", r.energyRatio);
  object.set("exitAngle", r.exitAngle);
  object.set("deflection", r.deflection);
  object.set("remainingVelocity", r.remainingVelocity);
  object.set("obliquityRounded", r.obliquityRounded);
  object.set("mode", std::string(armorpen::modeName(r.mode)));
  object.set("complete", r.complete);
  return object;
}

// An entry as the dialogue reads it: the float it stores, NaN for text
// that states no number.
float readEntry(const std::string& text) { return armorpen::entryToNumber(text); }

std::string formatFigure(float value) { return armorpen::formatFigure(value); }

// Checks the seven inputs as the dialogue would accept them typed and, when
// all are accepted, evaluates the run:
//   { accepted, problems: [{ field, reason }], inputs, results }
// `inputs` are the values as the model uses them (after the clamps);
// `results` is present only when every input was accepted.
val checkAndEvaluate(const val& typed) {
  const armorpen::InputCheck check = armorpen::checkInputs(inputsFromObject(typed));
  val problems = val::array();
  for (const armorpen::InputProblem& problem : check.problems) {
    val entry = val::object();
    entry.set("field", std::string(slotName(problem.field)));
    entry.set("reason", problem.reason);
    problems.call<void>("push", entry);
  }
  val outcome = val::object();
  outcome.set("accepted", check.accepted());
  outcome.set("problems", problems);
  outcome.set("inputs", inputsToObject(check.inputs));
  if (check.accepted()) outcome.set("results", resultsToObject(armorpen::evaluate(check.inputs)));
  return outcome;
}

// The results of `inputs` with one field replaced, or nothing when the
// library rejects that value. evaluate() checks and clamps the inputs
// itself, so a rejected value is told by its exception.
bool evaluateVariant(armorpen::RunInputs inputs, float armorpen::RunInputs::*field, float value,
                     armorpen::RunResults& results) {
  inputs.*field = value;
  try {
    results = armorpen::evaluate(inputs);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

// The limit and the remaining velocity at every whole degree of obliquity
// from 0 to 80 (80 taken as the dialogue takes it), for the other inputs
// as given: { obliquity: [], nbl: [], complete: [], remainingVelocity: [] }.
val obliquitySweep(const val& typed) {
  const armorpen::RunInputs inputs = inputsFromObject(typed);
  val obliquity = val::array();
  val nbl = val::array();
  val complete = val::array();
  val remaining = val::array();
  for (int degree = 0; degree <= 80; ++degree) {
    armorpen::RunResults results;
    if (!evaluateVariant(inputs, &armorpen::RunInputs::obliquity, static_cast<float>(degree),
                         results)) {
      continue;
    }
    obliquity.call<void>("push", degree);
    nbl.call<void>("push", results.nbl);
    complete.call<void>("push", results.complete);
    remaining.call<void>("push", results.remainingVelocity);
  }
  val sweep = val::object();
  sweep.set("obliquity", obliquity);
  sweep.set("nbl", nbl);
  sweep.set("complete", complete);
  sweep.set("remainingVelocity", remaining);
  return sweep;
}

// The thickest plate the shot completely penetrates at each striking
// velocity, for the other inputs as given.
//
// The candidates are the plates the entry accepts in whole multiples of
// `step` thousandths of an inch, each the float that typing it gives (a
// step of 1 makes them those of the table program's thickness solve). The
// limit does not depend on the striking velocity, so it is evaluated once
// per candidate; a velocity then defeats the largest candidate whose limit
// its rounded value reaches, the complete-penetration test of the model.
// Nothing is assumed about the limit rising with the thickness.
//   { step, velocity: [], thickness: [] }  (thickness NaN where none)
val thicknessDefeated(const val& typed, const val& velocities, double step) {
  const armorpen::RunInputs inputs = inputsFromObject(typed);
  const double d = static_cast<double>(inputs.diameter);
  struct Candidate {
    float typed;
    float nbl;
  };
  std::vector<Candidate> candidates;
  if (d > 0 && std::isfinite(d) && step >= 1 && step <= 1e6) {
    // The entry accepts 0.001 to 6.00001 calibres; one step of slack at
    // each end, the check decides.
    const double first = std::max(1.0, std::floor(0.001 * d * 1000.0 / step) - 1.0);
    const double last = std::ceil(6.00001 * d * 1000.0 / step) + 1.0;
    if (last - first < 2e6) {
      for (double k = first; k <= last; k += 1.0) {
        const float thickness = static_cast<float>(k * step / 1000.0);
        armorpen::RunResults results;
        if (evaluateVariant(inputs, &armorpen::RunInputs::thickness, thickness, results)) {
          candidates.push_back({thickness, results.nbl});
        }
      }
    }
  }

  val velocity = val::array();
  val thickness = val::array();
  const unsigned count = velocities["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) {
    const float vs = velocities[i].as<float>();
    armorpen::RunResults atVelocity;
    if (candidates.empty() ||
        !evaluateVariant(inputs, &armorpen::RunInputs::strikingVelocity, vs, atVelocity)) {
      continue;
    }
    float defeated = std::nanf("");
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      if (atVelocity.vsRounded >= it->nbl) {
        defeated = it->typed;
        break;
      }
    }
    velocity.call<void>("push", vs);
    thickness.call<void>("push", defeated);
  }
  val curve = val::object();
  curve.set("step", step);
  curve.set("velocity", velocity);
  curve.set("thickness", thickness);
  return curve;
}

std::string libraryVersion() { return armorpen::version(); }

}  // namespace

EMSCRIPTEN_BINDINGS(armorpen_model) {
  emscripten::function("readEntry", &readEntry);
  emscripten::function("formatFigure", &formatFigure);
  emscripten::function("checkAndEvaluate", &checkAndEvaluate);
  emscripten::function("obliquitySweep", &obliquitySweep);
  emscripten::function("thicknessDefeated", &thicknessDefeated);
  emscripten::function("version", &libraryVersion);
}
