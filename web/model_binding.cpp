// The JavaScript face of the model for the web page: the library's public
// interface, turned into plain JavaScript objects with embind. A run or a
// row is the library's (evaluateRow, RowEvaluator), and so is the thickest
// plate defeated at each velocity (thickestPlatesDefeated): figures,
// refusals and reasons are copied as they are. The one thing this file
// puts together itself is the obliquity chart's points, one library run
// per whole degree the entry accepts. The page takes the names, labels,
// units and limits of the inputs from the library's tables through
// inputs(), outputs(), units() and limitText(), and the drag functions a
// trajectory takes from dragFunctions().

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace {

using emscripten::val;

armorpen::UnitSystem unitSystem(const std::string& name) {
  return name == "metric" ? armorpen::UnitSystem::metric : armorpen::UnitSystem::imperial;
}

// A quantity by its name ("length"); none for a name that is no quantity.
armorpen::Quantity quantityNamed(const std::string& name) {
  for (const armorpen::UnitDescriptor& unit : armorpen::kUnits) {
    if (unit.name == name) return unit.quantity;
  }
  return armorpen::Quantity::none;
}

std::string text(std::string_view view) { return std::string(view); }

armorpen::RunInputs inputsFromObject(const val& object) {
  armorpen::RunInputs inputs;
  for (const armorpen::InputDescriptor& input : armorpen::kInputs) {
    inputs.*input.member = object[text(input.name)].as<float>();
  }
  return inputs;
}

val inputsToObject(const armorpen::RunInputs& inputs) {
  val object = val::object();
  for (const armorpen::InputDescriptor& input : armorpen::kInputs) {
    object.set(text(input.name), inputs.*input.member);
  }
  return object;
}

val resultsToObject(const armorpen::RunResults& r) {
  val object = val::object();
  // The figures by their RunResults names, as the page's reports name them.
  for (const armorpen::OutputDescriptor& output : armorpen::kOutputs) {
    object.set(text(output.fieldName), r.*output.member);
  }
  object.set("vsRounded", r.vsRounded);
  object.set("obliquityRounded", r.obliquityRounded);
  object.set("mode", std::string(armorpen::modeName(r.mode)));
  object.set("complete", r.complete);
  return object;
}

// --- The vocabulary of the public header, as plain objects -----------------

val wordsObject(const armorpen::UnitWords& words) {
  val object = val::object();
  object.set("singular", text(words.singular));
  object.set("plural", text(words.plural));
  object.set("abbreviation", text(words.abbreviation));
  return object;
}

val unitObject(const armorpen::UnitDescriptor& unit) {
  val object = val::object();
  object.set("quantity", text(unit.name));
  object.set("imperial", wordsObject(unit.imperial));
  object.set("metric", wordsObject(unit.metric));
  object.set("metricColumnSuffix", text(unit.metricColumnSuffix));
  object.set("metricPerImperial", unit.metricPerImperial);
  return object;
}

val boundObject(const armorpen::InputBound& bound) {
  if (!bound.present) return val::null();
  val object = val::object();
  object.set("value", bound.value);
  object.set("inclusive", bound.inclusive);
  return object;
}

// The seven inputs in question order: { name, fieldName, label, title,
// quantity, unit, initial, inCalibres, lower, upper, clamp }.
val inputDescriptors() {
  val list = val::array();
  for (const armorpen::InputDescriptor& input : armorpen::kInputs) {
    val object = val::object();
    object.set("name", text(input.name));
    object.set("fieldName", text(input.fieldName));
    object.set("label", text(input.label));
    object.set("title", text(input.title));
    object.set("quantity", text(input.unit.name));
    object.set("unit", unitObject(input.unit));
    object.set("initial", input.initial);
    object.set("inCalibres", input.inCalibres);
    object.set("lower", boundObject(input.lower));
    object.set("upper", boundObject(input.upper));
    if (input.clamp.present) {
      val clamp = val::object();
      clamp.set("from", input.clamp.from);
      clamp.set("to", input.clamp.to);
      object.set("clamp", clamp);
    } else {
      object.set("clamp", val::null());
    }
    list.call<void>("push", object);
  }
  return list;
}

// The names of the modes in a set of them.
val modeNames(unsigned modes) {
  val names = val::array();
  for (armorpen::PenetrationMode mode :
       {armorpen::PenetrationMode::noseFirstAtLowObliquity,
        armorpen::PenetrationMode::alwaysNoseFirst, armorpen::PenetrationMode::noseFirstByVelocity,
        armorpen::PenetrationMode::baseFirst}) {
    if ((modes & armorpen::modeBit(mode)) != 0) {
      names.call<void>("push", std::string(armorpen::modeName(mode)));
    }
  }
  return names;
}

// The figures of a run in column order: { column, title, quantity, unit,
// imperialPerUnit, metricPerUnit, screenModes, onlyComplete, definedModes }.
val outputDescriptors() {
  val list = val::array();
  for (const armorpen::OutputDescriptor& output : armorpen::kOutputs) {
    val object = val::object();
    object.set("column", text(output.column));
    object.set("title", text(output.title));
    object.set("quantity", text(output.unit.name));
    object.set("unit", unitObject(output.unit));
    object.set("imperialPerUnit", output.imperialPerUnit);
    object.set("metricPerUnit", output.metricPerUnit);
    object.set("screenModes", modeNames(output.screenModes));
    object.set("onlyComplete", output.onlyComplete);
    object.set("definedModes", modeNames(output.definedModes));
    list.call<void>("push", object);
  }
  return list;
}

// Every quantity's units: { length: unit, weight: unit, ... }.
val unitDescriptors() {
  val object = val::object();
  for (const armorpen::UnitDescriptor& unit : armorpen::kUnits) {
    object.set(text(unit.name), unitObject(unit));
  }
  return object;
}

float toModelUnits(float value, const std::string& quantity, const std::string& units) {
  return armorpen::toModelUnits(value, quantityNamed(quantity), unitSystem(units));
}

float fromModelUnits(float value, const std::string& quantity, const std::string& units) {
  return armorpen::fromModelUnits(value, quantityNamed(quantity), unitSystem(units));
}

// The limits of the input named `name` in `units`, for the diameter of
// `typed` (model units) when it is finite and above 0, else without it.
std::string limitText(const std::string& name, const std::string& units, const val& typed) {
  const armorpen::InputDescriptor* input = armorpen::findInput(name);
  if (input == nullptr) return "";
  const armorpen::UnitSystem system = unitSystem(units);
  if (input->inCalibres && !typed.isUndefined() && !typed.isNull()) {
    const armorpen::RunInputs inputs = inputsFromObject(typed);
    if (std::isfinite(inputs.diameter) && inputs.diameter > 0) {
      return armorpen::limitText(input->field, system, inputs);
    }
  }
  return armorpen::limitText(input->field, system);
}

// An entry as the dialogue reads it: the float it stores, NaN for text
// that states no number.
float readEntry(const std::string& text) { return armorpen::entryToNumber(text); }

std::string formatFigure(float value) { return armorpen::formatFigure(value); }

armorpen::SolvedInput solvedNamed(const std::string& name) {
  if (name == armorpen::inputOf(armorpen::InputField::thickness).name) {
    return armorpen::SolvedInput::thickness;
  }
  if (name == armorpen::inputOf(armorpen::InputField::obliquity).name) {
    return armorpen::SolvedInput::obliquity;
  }
  return armorpen::SolvedInput::none;
}

val problemsArray(const armorpen::Row& row) {
  val problems = val::array();
  for (const armorpen::InputProblem& problem : row.problems) {
    val entry = val::object();
    entry.set("field", text(armorpen::inputOf(problem.field).name));
    entry.set("reason", problem.reason);
    problems.call<void>("push", entry);
  }
  return problems;
}

// Checks the seven inputs (model units) as the dialogue would accept them
// typed and, when all are accepted, evaluates the run, with the reasons and
// the figures in `units`: the library's row of these inputs.
//   { accepted, problems: [{ field, reason }], inputs, results }
// `inputs` are the values as the model uses them (after the clamps, model
// units); `results` is present only when every input was accepted.
val checkAndEvaluate(const val& typed, const std::string& units) {
  const armorpen::UnitSystem system = unitSystem(units);
  const armorpen::RunInputs model = inputsFromObject(typed);
  armorpen::RunInputs given;
  for (const armorpen::InputDescriptor& input : armorpen::kInputs) {
    given.*input.member = armorpen::fromModelUnits(model.*input.member, input.unit.quantity, system);
  }
  armorpen::Row row;
  armorpen::RowEvaluator().run(given, model, system, armorpen::SolvedInput::none, row);
  val outcome = val::object();
  outcome.set("accepted", row.accepted());
  outcome.set("problems", problemsArray(row));
  outcome.set("inputs", inputsToObject(row.modelInputs));
  if (row.accepted()) outcome.set("results", resultsToObject(row.results));
  return outcome;
}

// One table row of inputs given in `units` (by their names), solving for
// the input named `solved` ("" for none), as the table program writes it:
// the columns in their order, each [name, text] with the text as the table
// writes the field (null where the field is empty).
val tableRow(const val& given, const std::string& units, const std::string& solved) {
  const armorpen::UnitSystem system = unitSystem(units);
  const armorpen::SolvedInput solve = solvedNamed(solved);
  const armorpen::Row row = armorpen::evaluateRow(inputsFromObject(given), system, solve);
  const auto figure = [](const std::optional<float>& value) {
    return value ? val(armorpen::formatFigure(*value, armorpen::FigureStyle::table)) : val::null();
  };
  val columns = val::array();
  for (const armorpen::RowColumn& column : armorpen::rowColumns(system, solve)) {
    val field = val::null();
    switch (column.kind) {
      case armorpen::ColumnKind::solved: field = figure(row.solvedValue); break;
      case armorpen::ColumnKind::input:
        field = figure(row.inputs.*armorpen::kInputs[column.index].member);
        break;
      case armorpen::ColumnKind::mode:
        if (row.accepted()) field = val(std::string(armorpen::modeName(row.results.mode)));
        break;
      case armorpen::ColumnKind::figure: field = figure(row.figures[column.index]); break;
      case armorpen::ColumnKind::complete:
        if (row.accepted()) field = val(std::string(row.results.complete ? "true" : "false"));
        break;
      case armorpen::ColumnKind::rejected:
        if (!row.accepted()) field = val(row.refusal);
        break;
    }
    val pair = val::array();
    pair.call<void>("push", column.name);
    pair.call<void>("push", field);
    columns.call<void>("push", pair);
  }
  val outcome = val::object();
  outcome.set("accepted", row.accepted());
  outcome.set("problems", problemsArray(row));
  outcome.set("columns", columns);
  return outcome;
}

// The results of `inputs` with one field replaced, in `units`, or nothing
// when the library rejects that value. evaluate() checks and clamps the
// inputs itself, so a rejected value is told by its exception.
bool evaluateVariant(armorpen::RunInputs inputs, float armorpen::RunInputs::*field, float value,
                     armorpen::UnitSystem units, armorpen::RunResults& results) {
  inputs.*field = value;
  try {
    results = armorpen::evaluate(inputs, units);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

// The limit and the remaining velocity, in `units`, at every whole degree
// of obliquity the entry accepts (the largest taken as the dialogue takes
// it), for the other inputs as given:
//   { obliquity: [], nbl: [], complete: [], remainingVelocity: [] }.
val obliquitySweep(const val& typed, const std::string& units) {
  const armorpen::RunInputs inputs = inputsFromObject(typed);
  const armorpen::InputDescriptor& ob = armorpen::inputOf(armorpen::InputField::obliquity);
  const int first = static_cast<int>(std::ceil(ob.lower.value));
  const int last = static_cast<int>(std::floor(ob.upper.value));
  val obliquity = val::array();
  val nbl = val::array();
  val complete = val::array();
  val remaining = val::array();
  for (int degree = first; degree <= last; ++degree) {
    armorpen::RunResults results;
    if (!evaluateVariant(inputs, ob.member, static_cast<float>(degree), unitSystem(units),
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
// velocity (model units), for the other inputs as given: the library's
// thickestPlatesDefeated, with the plates in whole multiples of `step`
// thousandths of an inch, shown in `units`.
//   { step, velocity: [], thickness: [] }  (thickness NaN where none)
val thicknessDefeated(const val& typed, const val& velocities, double step,
                      const std::string& units) {
  std::vector<float> given;
  const unsigned count = velocities["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) given.push_back(velocities[i].as<float>());
  val velocity = val::array();
  val thickness = val::array();
  for (const armorpen::DefeatedPlate& point :
       armorpen::thickestPlatesDefeated(inputsFromObject(typed), given, step, unitSystem(units))) {
    velocity.call<void>("push", point.velocity);
    thickness.call<void>("push", point.thickness.value_or(std::nanf("")));
  }
  val curve = val::object();
  curve.set("step", step);
  curve.set("velocity", velocity);
  curve.set("thickness", thickness);
  return curve;
}

// The standard drag functions a trajectory takes, in the trajectory's
// order: [{ name, projectile }], the name as the table program's --drag
// takes it.
val dragFunctions() {
  val list = val::array();
  for (const armorpen::trajectory::DragFunctionInfo& info : armorpen::trajectory::kDragFunctions) {
    val object = val::object();
    object.set("name", text(info.name));
    object.set("projectile", text(info.projectile));
    list.call<void>("push", object);
  }
  return list;
}

std::string libraryVersion() { return armorpen::version(); }

}  // namespace

EMSCRIPTEN_BINDINGS(armorpen_model) {
  emscripten::function("readEntry", &readEntry);
  emscripten::function("formatFigure", &formatFigure);
  emscripten::function("checkAndEvaluate", &checkAndEvaluate);
  emscripten::function("tableRow", &tableRow);
  emscripten::function("obliquitySweep", &obliquitySweep);
  emscripten::function("thicknessDefeated", &thicknessDefeated);
  emscripten::function("version", &libraryVersion);
  emscripten::function("inputs", &inputDescriptors);
  emscripten::function("outputs", &outputDescriptors);
  emscripten::function("units", &unitDescriptors);
  emscripten::function("toModelUnits", &toModelUnits);
  emscripten::function("fromModelUnits", &fromModelUnits);
  emscripten::function("limitText", &limitText);
  emscripten::function("dragFunctions", &dragFunctions);
}
