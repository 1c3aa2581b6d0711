// One row of a table (armorpen.h): the run or the solution of one set of
// inputs, its refusals and its columns, for every surface that shows rows.

#include <armorpen/armorpen.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace armorpen {
namespace {

// Calls `f` with each descriptor of a table, unrolled: each call sees its
// descriptor as a constant, so a member pointer costs no load (rows are
// made by the million).
template <const auto& kTable, class F, std::size_t... I>
void eachOf(F&& f, std::index_sequence<I...>) {
  (f(kTable[I]), ...);
}
template <class F>
void eachInput(F&& f) {
  eachOf<kInputs>(f, std::make_index_sequence<std::size(kInputs)>());
}
template <class F>
void eachOutput(F&& f) {
  eachOf<kOutputs>(f, std::make_index_sequence<std::size(kOutputs)>());
}

// The problems of a row on one line, with the inputs' names of kInputs.
std::string refusalText(const std::vector<InputProblem>& problems) {
  std::string text;
  for (const InputProblem& problem : problems) {
    if (!text.empty()) text += "; ";
    text += inputOf(problem.field).name;
    text += ' ';
    text += problem.reason;
  }
  return text;
}

// The inputs for the check of a row that solves: the searched input takes
// a value the entry accepts (one calibre, no obliquity), since the search
// chooses it.
RunInputs withAcceptedSolvedInput(RunInputs in, SolvedInput solved) {
  if (solved == SolvedInput::thickness) in.thickness = in.diameter;
  if (solved == SolvedInput::obliquity) in.obliquity = 0;
  return in;
}

}  // namespace

std::string solveProblem(SolvedInput solved, const RunInputs& inputs, UnitSystem units) {
  if (solved != SolvedInput::thickness) return "";
  const ThicknessCandidates candidates = thicknessCandidates(inputs.diameter);
  if (candidates.empty()) {
    return "leaves no plate of whole thousandths of an inch " +
           limitText(InputField::thickness, units) + " to solve for the thickness";
  }
  if (candidates.count() > kMaxThicknessScan) {
    return "is too large to solve for the thickness (more than " +
           std::to_string(kMaxThicknessScan) + " plates to scan)";
  }
  return "";
}

struct RowEvaluator::State {
  RunEvaluator runs;  // rows that do not solve
};

RowEvaluator::RowEvaluator() : state_(std::make_unique<State>()) {}
RowEvaluator::~RowEvaluator() = default;

void RowEvaluator::run(const RunInputs& given, UnitSystem units, SolvedInput solved, Row& row) {
  run(given, toModelUnits(given, units), units, solved, row);
}

void RowEvaluator::run(const RunInputs& given, const RunInputs& model, UnitSystem units,
                       SolvedInput solved, Row& row) {
  row.units = units;
  row.solved = solved;
  row.inputs = given;
  row.modelInputs = model;
  row.problems.clear();
  row.refusal.clear();
  row.solvedValue.reset();
  row.evaluations = 0;

  RunInputs used;
  if (solved == SolvedInput::none) {
    RunEvaluator& runs = state_->runs;
    if (runs.run(model, row.results, units)) {
      used = runs.check().inputs;
      row.evaluations = 1;
    } else {
      row.problems = runs.check().problems;  // the reasons in `units`
    }
  } else {
    row.problems = checkInputs(withAcceptedSolvedInput(model, solved), units).problems;
    if (row.problems.empty()) {
      std::string reason = solveProblem(solved, model, units);
      if (!reason.empty()) row.problems.push_back({InputField::diameter, std::move(reason)});
    }
    if (row.problems.empty()) {
      const Solution solution = solved == SolvedInput::thickness ? solveThickness(model, units)
                                                                 : solveObliquity(model, units);
      row.evaluations = solution.evaluations;
      row.results = solution.results;
      used = solution.inputs;
      if (solution.value) row.solvedValue = shownFigure(*solvedFigureOf(solved), *solution.value, units);
    }
  }

  if (!row.problems.empty()) {
    row.refusal = refusalText(row.problems);
    row.results = RunResults{};
    for (std::optional<float>& figure : row.figures) figure.reset();
    return;
  }
  // Where the model used another value than the one given (a clamp, the
  // searched input), the row shows that value.
  eachInput([&](const InputDescriptor& input) {
    if (used.*input.member != model.*input.member) {
      row.inputs.*input.member = fromModelUnits(used.*input.member, input.unit.quantity, units);
    }
  });
  row.modelInputs = used;
  const RunResults& r = row.results;
  eachOutput([&](const OutputDescriptor& output) {
    std::optional<float>& figure = row.figures[static_cast<int>(output.figure)];
    if (definesFigure(output, r.mode, r.complete)) {
      figure = r.*output.member;
    } else {
      figure.reset();
    }
  });
}

Row evaluateRow(const RunInputs& given, UnitSystem units, SolvedInput solved) {
  Row row;
  RowEvaluator().run(given, units, solved, row);
  return row;
}

std::uint64_t rowRunsAtMost(SolvedInput solved, float /*diameter*/) noexcept {
  // A solution's search runs the model a few dozen times whatever the
  // diameter (the candidates near the answer, a few in each thickness
  // range or obliquity stretch above it).
  constexpr std::uint64_t kSolutionRuns = 32;
  return solved == SolvedInput::none ? 1 : kSolutionRuns;
}

std::uint64_t rowsPerChunk(std::uint64_t runsPerRow) noexcept {
  constexpr std::uint64_t kRunsPerChunk = 4096;
  return std::max<std::uint64_t>(1, kRunsPerChunk / std::max<std::uint64_t>(runsPerRow, 1));
}

unsigned rowJobs(std::uint64_t rows, std::uint64_t chunkRows, unsigned jobs) noexcept {
  if (rows == 0) return 1;
  const std::uint64_t chunks = (rows - 1) / std::max<std::uint64_t>(chunkRows, 1) + 1;
  return static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(jobs, chunks)));
}

std::string columnName(std::string_view base, const UnitDescriptor& unit, UnitSystem units) {
  std::string name(base);
  if (units == UnitSystem::metric) name += unit.metricColumnSuffix;
  return name;
}

std::vector<RowColumn> rowColumns(UnitSystem units, SolvedInput solved) {
  std::vector<RowColumn> columns;
  for (const RowSlot& slot : kRowSlots.slots) {
    std::string name;
    switch (slot.kind) {
      case ColumnKind::solved: {
        const OutputDescriptor* figure = solvedFigureOf(solved);
        if (figure == nullptr) continue;
        name = columnName(figure->column, figure->unit, units);
        break;
      }
      case ColumnKind::input: {
        const InputDescriptor& input = kInputs[slot.index];
        name = columnName(input.name, input.unit, units);
        break;
      }
      case ColumnKind::figure: {
        const OutputDescriptor& output = kOutputs[slot.index];
        name = columnName(output.column, output.unit, units);
        break;
      }
      case ColumnKind::mode: name = "mode"; break;
      case ColumnKind::complete: name = "complete"; break;
      case ColumnKind::rejected: name = "rejected"; break;
    }
    columns.push_back({slot.kind, slot.index, std::move(name)});
  }
  return columns;
}

}  // namespace armorpen
