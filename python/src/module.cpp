// The extension module armorpen._armorpen: the library's tables and
// checks, and the table loop over numpy arrays. The Python package
// (armorpen/__init__.py) builds the user's functions on it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <armorpen/armorpen.h>

#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef ARMORPEN_PYTHON_BY_RANGE
#include "by_range.h"
#endif
#include "shown_value.h"
#include "table_rows.h"

namespace py = pybind11;

namespace armorpen::python {
namespace {

// The most threads one table is made on, as armorpen-table's --jobs.
constexpr unsigned kMaxJobs = 1024;

UnitSystem unitSystem(int code) {
  if (code != static_cast<int>(UnitSystem::imperial) &&
      code != static_cast<int>(UnitSystem::metric)) {
    throw std::invalid_argument("unknown unit system");
  }
  return static_cast<UnitSystem>(code);
}

Solved solvedInput(int code) {
  if (code < static_cast<int>(Solved::none) || code > static_cast<int>(Solved::obliquity)) {
    throw std::invalid_argument("unknown solved input");
  }
  return static_cast<Solved>(code);
}

py::str text(std::string_view view) { return py::str(view.data(), view.size()); }

py::dict unitWords(const UnitWords& words) {
  py::dict d;
  d["singular"] = text(words.singular);
  d["plural"] = text(words.plural);
  d["abbreviation"] = text(words.abbreviation);
  return d;
}

py::dict unitDict(const UnitDescriptor& unit) {
  py::dict d;
  d["imperial"] = unitWords(unit.imperial);
  d["metric"] = unitWords(unit.metric);
  d["metric_suffix"] = text(unit.metricColumnSuffix);
  return d;
}

// The seven inputs as the library describes them, with their limits as
// sentences in both unit systems (the thickness against the initial
// diameter; its limit is in calibres of the diameter).
py::list inputTable() {
  py::list list;
  const RunInputs initial;
  for (const InputDescriptor& input : kInputs) {
    py::dict d;
    d["name"] = text(input.name);
    d["field_name"] = text(input.fieldName);
    d["label"] = text(input.label);
    d["title"] = text(input.title);
    d["unit"] = unitDict(input.unit);
    d["initial"] = input.initial;
    d["in_calibres"] = input.inCalibres;
    // A typed value at or above `from` is taken as `to` (in calibres of the
    // diameter for an input in calibres).
    d["clamp"] = input.clamp.present ? py::object(py::make_tuple(input.clamp.from, input.clamp.to))
                                     : py::object(py::none());
    py::dict limits;
    limits["imperial"] = limitText(input.field, UnitSystem::imperial, initial);
    limits["metric"] = limitText(input.field, UnitSystem::metric, initial);
    d["limits"] = limits;
    list.append(d);
  }
  return list;
}

// The modes in the order of their codes (modeCode).
constexpr PenetrationMode kModesByCode[] = {
    PenetrationMode::noseFirstByVelocity, PenetrationMode::alwaysNoseFirst,
    PenetrationMode::noseFirstAtLowObliquity, PenetrationMode::baseFirst};

py::dict outputDict(const OutputDescriptor& output) {
  py::dict d;
  d["name"] = text(output.column);
  d["title"] = text(output.title);
  d["unit"] = unitDict(output.unit);
  d["only_complete"] = output.onlyComplete;
  py::list modes;  // the modes whose runs have the figure
  for (PenetrationMode mode : kModesByCode) {
    if ((output.definedModes & modeBit(mode)) != 0) modes.append(modeName(mode));
  }
  d["defined_modes"] = modes;
  return d;
}

py::list outputTable() {
  py::list list;
  for (const OutputDescriptor& output : kOutputs) list.append(outputDict(output));
  return list;
}

// The mode names in the order of their codes (modeCode).
py::list modeNames() {
  py::list list;
  for (PenetrationMode mode : kModesByCode) {
    assert(modeCode(mode) == static_cast<std::int8_t>(py::len(list)));
    list.append(modeName(mode));
  }
  return list;
}

RunInputs givenInputs(const std::vector<double>& values) {
  if (values.size() != static_cast<std::size_t>(kInputCount)) {
    throw std::invalid_argument(std::to_string(kInputCount) + " inputs are needed");
  }
  RunInputs given;
  for (const InputDescriptor& input : kInputs) {
    given.*input.member = enteredValue(values[static_cast<std::size_t>(input.field)]);
  }
  return given;
}

// The problems of one set of inputs given in `units`: (input index, reason)
// in question order, empty when every input is accepted.
std::vector<std::pair<int, std::string>> checkGiven(const std::vector<double>& values,
                                                     int unitsCode, int solvedCode) {
  const Row row = evaluateRow(givenInputs(values), unitSystem(unitsCode), solvedInput(solvedCode));
  std::vector<std::pair<int, std::string>> problems;
  for (const InputProblem& problem : row.problems) {
    problems.emplace_back(static_cast<int>(problem.field), problem.reason);
  }
  return problems;
}

// The columns of a table's rows in their order, as (kind, index, name):
// kind is "solved", "input", "mode", "figure", "complete" or "rejected";
// index is the input's or the figure's place in INPUTS or OUTPUTS.
py::list rowColumnList(int unitsCode, int solvedCode) {
  py::list list;
  for (const RowColumn& column : rowColumns(unitSystem(unitsCode), solvedInput(solvedCode))) {
    const char* kind = "";
    switch (column.kind) {
      case ColumnKind::solved: kind = "solved"; break;
      case ColumnKind::input: kind = "input"; break;
      case ColumnKind::mode: kind = "mode"; break;
      case ColumnKind::figure: kind = "figure"; break;
      case ColumnKind::complete: kind = "complete"; break;
      case ColumnKind::rejected: kind = "rejected"; break;
    }
    list.append(py::make_tuple(kind, column.index, column.name));
  }
  return list;
}

// The rows of a table. `inputs` holds seven one-dimensional float64 arrays,
// each with `rows` values or one value for every row.
py::dict table(const std::vector<py::array_t<double, py::array::c_style>>& inputs,
               std::size_t rows, int unitsCode, int solvedCode, unsigned jobs) {
  if (inputs.size() != static_cast<std::size_t>(kInputCount)) {
    throw std::invalid_argument(std::to_string(kInputCount) + " inputs are needed");
  }
  TableRequest request;
  request.rows = rows;
  request.units = unitSystem(unitsCode);
  request.solved = solvedInput(solvedCode);
  if (jobs < 1 || jobs > kMaxJobs) {
    throw std::invalid_argument("jobs must be a whole number from 1 to " + std::to_string(kMaxJobs));
  }
  request.jobs = jobs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const py::array_t<double, py::array::c_style>& array = inputs[i];
    if (array.ndim() != 1 || (array.size() != 1 && static_cast<std::size_t>(array.size()) != rows)) {
      throw std::invalid_argument("an input has neither one value nor one per row");
    }
    request.inputs[i].values = array.data();
    request.inputs[i].step = array.size() == 1 ? 0 : 1;
  }

  const auto column = [rows]() { return py::array_t<double>(static_cast<py::ssize_t>(rows)); };
  OutputColumns out;
  py::object solved = py::none();
  if (request.solved != Solved::none) {
    py::array_t<double> array = column();
    out.solved = array.mutable_data();
    solved = array;
  }
  py::list inputColumns, figureColumns;
  for (int i = 0; i < kInputCount; ++i) {
    py::array_t<double> array = column();
    out.inputs[i] = array.mutable_data();
    inputColumns.append(array);
  }
  for (int i = 0; i < kOutputCount; ++i) {
    py::array_t<double> array = column();
    out.figures[i] = array.mutable_data();
    figureColumns.append(array);
  }
  py::array_t<std::int8_t> mode(static_cast<py::ssize_t>(rows));
  py::array_t<std::uint8_t> complete(static_cast<py::ssize_t>(rows));
  py::array_t<std::int32_t> rejected(static_cast<py::ssize_t>(rows));
  out.mode = mode.mutable_data();
  out.complete = complete.mutable_data();
  out.rejected = rejected.mutable_data();

  // A table of many rows answers Ctrl-C: the interpreter's signal handlers
  // run while it is made (KeyboardInterrupt stops it).
  constexpr std::size_t kRowsWorthAsking = 65536;
  if (rows >= kRowsWorthAsking || request.solved != Solved::none) {
    request.interrupted = [] {
      py::gil_scoped_acquire acquire;
      return PyErr_CheckSignals() != 0;
    };
  }
  TableRun run;
  {
    // The arrays stay referenced above, so nothing they point to moves.
    py::gil_scoped_release release;
    run = computeTable(request, out);
  }
  if (run.interrupted) throw py::error_already_set();

  py::dict result;
  result["solved"] = solved;
  result["inputs"] = inputColumns;
  result["figures"] = figureColumns;
  result["mode"] = mode;
  result["complete"] = complete.attr("view")("bool");
  result["rejected"] = rejected;
  result["reasons"] = run.reasons;
  result["rejected_rows"] = run.rejectedRows;
  return result;
}

}  // namespace
}  // namespace armorpen::python

PYBIND11_MODULE(_armorpen, m) {
  using namespace armorpen::python;
  m.doc() = "The armorpen library's tables and its table loop, for the armorpen package.";
  m.attr("MAX_JOBS") = kMaxJobs;
  m.def("version", &armorpen::version, "The version of the armorpen library, \"major.minor.patch\".");
  m.def("inputs", &inputTable, "The seven inputs as the library describes them.");
  m.def("outputs", &outputTable, "The figures of a run as the library describes them.");
  m.def("solved_outputs", [] {
    return py::make_tuple(outputDict(armorpen::kSolvedThickness),
                          outputDict(armorpen::kSolvedObliquity));
  }, "The figures of the two inverse solutions, thickness and obliquity.");
  m.def("initial_values", [](int unitsCode) {
    // In metric units the initial value converted, as a number a user
    // would type for it.
    const bool metric = unitSystem(unitsCode) == armorpen::UnitSystem::metric;
    std::vector<double> values;
    for (const armorpen::InputDescriptor& input : armorpen::kInputs) {
      const double initial = input.initial;
      values.push_back(metric ? initial * input.unit.metricPerImperial : initial);
    }
    return values;
  }, py::arg("units"), "The inputs' initial values in a unit system.");
  m.def("solvable_inputs", [] {
    return py::make_tuple(text(armorpen::inputOf(armorpen::InputField::thickness).name),
                          text(armorpen::inputOf(armorpen::InputField::obliquity).name));
  }, "The inputs a table can solve for, in the order of the solved figures.");
  m.def("mode_names", &modeNames, "The penetration modes' names in the order of their codes.");
  m.def("check", &checkGiven, py::arg("values"), py::arg("units"), py::arg("solved"),
        "The problems of seven inputs given in a unit system, as (input, reason) pairs.");
  m.def("row_columns", &rowColumnList, py::arg("units"), py::arg("solved"),
        "The columns of a table's rows in order, as (kind, index, name).");
  m.def("table", &table, py::arg("inputs"), py::arg("rows"), py::arg("units"),
        py::arg("solved"), py::arg("jobs"), "The columns of a table's rows.");
  m.def("format_figure", [](double value) {
    return armorpen::formatFigure(enteredValue(value), armorpen::FigureStyle::table);
  }, py::arg("value"), "A figure as the table program writes it.");
  m.def("shown_values", [](const py::array_t<float, py::array::c_style>& values) {
    py::array_t<double> shown(values.size());
    const float* in = values.data();
    double* out = shown.mutable_data();
    for (py::ssize_t i = 0; i < values.size(); ++i) out[i] = shownValue(in[i]);
    return shown;
  }, py::arg("values"), "The numbers that the table's texts of float32 values state.");
#ifdef ARMORPEN_PYTHON_BY_RANGE
  addByRange(m);
#endif
}
