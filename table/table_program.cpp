#include "table_program.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <armorpen/armorpen.h>

#include "typed_value.h"
#include "row_writer.h"
#include "solve.h"
#include "sweep.h"

namespace armorpen::table {
namespace {

constexpr int kInputCount = 7;
constexpr int kThickness = static_cast<int>(InputField::thickness);
constexpr int kObliquity = static_cast<int>(InputField::obliquity);
constexpr int kDiameter = static_cast<int>(InputField::diameter);

// The seven input options, in the order of RunInputs and of the columns.
struct InputOption {
  const char* name;
  const char* help;
  const char* initial;  // the dialogue's initial value
};

constexpr InputOption kInputOptions[kInputCount] = {
    {"--diameter", "Projectile diameter, inches (> 0)", "3"},
    {"--weight", "Projectile total weight, pounds (> 0)", "15"},
    {"--thickness", "Plate thickness, inches (0.001 to 6 calibres of the diameter)", "3"},
    {"--quality", "Plate quality factor, dimensionless (> 0)", "1"},
    {"--obliquity", "Obliquity, degrees (0 to 80)", "0"},
    {"--velocity", "Striking velocity, feet/second (> 0, at most 3500)", "1500"},
    {"--elongation", "Percent elongation of the armour metal, percent (>= 10)", "25"},
};

constexpr const char* kProgramName = "armorpen-table";

constexpr const char* kHelpFooter =
    "\nEach input takes a single value, a list (0,30,45,60) or a range start:end:step\n"
    "(0:80:5), and lists may hold ranges (0:40:10,45,60:80:5). A range holds the\n"
    "points start + i*step up to the end; the end is included where the step\n"
    "lands on it, within a billionth of a step. Every combination gives one row;\n"
    "the last input (--elongation) varies fastest.\n"
    "\n"
    "--solve thickness gives, for each combination of the other inputs, the\n"
    "thickest plate in whole thousandths of an inch that the shot still\n"
    "completely penetrates; --solve obliquity the largest obliquity in tenths of\n"
    "a degree. Both scan every candidate from the largest down.\n"
    "\n"
    "Exit status: 0 on success, 1 when the output could not be written,\n"
    "2 for a rejected option or value (nothing is written to standard output).\n";

float RunInputs::* const kFields[kInputCount] = {
    &RunInputs::diameter,         &RunInputs::weight,   &RunInputs::thickness,
    &RunInputs::qualityFactor,    &RunInputs::obliquity, &RunInputs::strikingVelocity,
    &RunInputs::percentElongation};

// A double in its shortest round-trip text, for messages.
std::string numberText(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Whether the entry accepts a value of `field` (the thickness apart): the
// library's check of that value among the initial values of the others.
bool entryAccepts(int field, float value) {
  RunInputs in;
  in.*kFields[field] = value;
  if (field == kDiameter) in.thickness = value;  // one calibre, always accepted
  return checkInputs(in).accepted();
}

// Whether a thickness is accepted at `diameter`, and the value the model
// uses for it.
bool thicknessAccepted(float thickness, float diameter) {
  RunInputs in;
  in.diameter = diameter;
  in.thickness = thickness;
  return checkInputs(in).accepted();
}

// The library's reason for rejecting `value` of `field`, with `diameter`
// for a thickness.
std::string rejectionReason(int field, float value, float diameter) {
  RunInputs in;
  in.diameter = diameter;
  in.*kFields[field] = value;
  const InputCheck check = checkInputs(in);
  for (const InputProblem& problem : check.problems) {
    if (static_cast<int>(problem.field) == field) return problem.reason;
  }
  return "is not accepted";
}

// Texts of many figures in one block.
class FigureList {
 public:
  void add(float value) {
    texts_ += figureText(value);
    ends_.push_back(texts_.size());
  }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(texts_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string texts_;
  std::vector<std::size_t> ends_;
};

// What the options ask for, once every value has been accepted.
struct Plan {
  // The values of each input as the entry stores them (before the clamps).
  std::array<std::vector<float>, kInputCount> values;
  SolvedInput solve = SolvedInput::none;
  RowFormat format = RowFormat::csv;
  bool header = true;
};

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

// What the command line asks for: a plan of rows, a rejection (its message
// starts with the option's name), or, for --help and --version, neither but
// a text for standard output.
struct ParseOutcome {
  std::optional<Plan> plan;
  std::optional<std::string> error;
  std::string text;
};

ParseOutcome parseOptions(int argc, const char* const* argv) {
  ParseOutcome outcome;
  CLI::App app{"Tables, sweeps and inverse solutions of the armorpen penetration model.",
               kProgramName};
  app.footer(kHelpFooter);
  app.set_version_flag("--version", std::string(kProgramName) + " " + armorpen::version());

  std::array<std::string, kInputCount> sweepTexts;
  std::array<CLI::Option*, kInputCount> inputOptions{};
  for (int i = 0; i < kInputCount; ++i) {
    sweepTexts[i] = kInputOptions[i].initial;
    inputOptions[i] = app.add_option(kInputOptions[i].name, sweepTexts[i], kInputOptions[i].help)
                          ->type_name("SWEEP")
                          ->capture_default_str();
  }
  std::string solveText;
  app.add_option("--solve", solveText,
                 "Solve for the largest thickness or obliquity that still penetrates")
      ->type_name("INPUT")
      ->check(CLI::IsMember({"thickness", "obliquity"}));
  bool json = false;
  app.add_flag("--json", json, "Write JSON Lines instead of CSV");
  bool noHeader = false;
  app.add_flag("--no-header", noHeader, "Leave out the CSV header record");
  std::string maxRowsText = std::to_string(kDefaultMaxRows);
  app.add_option("--max-rows", maxRowsText, "Refuse commands with more rows than this")
      ->type_name("N")
      ->capture_default_str();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    outcome.text = app.help();
    return outcome;
  } catch (const CLI::CallForVersion& version) {
    outcome.text = std::string(version.what()) + "\n";
    return outcome;
  } catch (const CLI::ParseError& error) {
    outcome.error.emplace(error.what());
    return outcome;
  }

  std::uint64_t maxRows = 0;
  {
    const char* first = maxRowsText.data();
    const char* last = first + maxRowsText.size();
    const auto [end, code] = std::from_chars(first, last, maxRows);
    if (code != std::errc() || end != last || maxRows == 0) {
      outcome.error.emplace("--max-rows: '" + maxRowsText +
                            "' is not a whole number from 1 to " + std::to_string(UINT64_MAX));
      return outcome;
    }
  }

  Plan plan;
  plan.format = json ? RowFormat::jsonLines : RowFormat::csv;
  plan.header = !noHeader;
  if (solveText == "thickness") plan.solve = SolvedInput::thickness;
  if (solveText == "obliquity") plan.solve = SolvedInput::obliquity;
  const int solvedField = plan.solve == SolvedInput::thickness   ? kThickness
                          : plan.solve == SolvedInput::obliquity ? kObliquity
                                                                 : -1;

  for (int i = 0; i < kInputCount; ++i) {
    const std::string name = kInputOptions[i].name;
    if (i == solvedField) {
      if (inputOptions[i]->count() > 0) {
        outcome.error.emplace(name + ": cannot be given with --solve " + solveText +
                              ", which searches it");
        return outcome;
      }
      plan.values[i] = {0.0f};  // a placeholder; the search sets the value
      continue;
    }
    const SweepParse sweep = parseSweep(sweepTexts[i], maxRows);
    if (!sweep.error.empty()) {
      outcome.error.emplace(name + ": " + sweep.error);
      return outcome;
    }
    std::vector<float>& values = plan.values[i];
    values.reserve(sweep.values.size());
    for (double typed : sweep.values) {
      // Stored as the entry stores a typed number.
      const float value = typedFloat(typed);
      if (i != kThickness && !entryAccepts(i, value)) {
        outcome.error.emplace(name + ": " + numberText(typed) + " " +
                              rejectionReason(i, value, RunInputs{}.diameter));
        return outcome;
      }
      values.push_back(value);
    }
  }

  // A thickness is judged in calibres of each diameter; the extreme
  // diameters are the ones that can reject it.
  if (solvedField != kThickness) {
    float smallest = plan.values[kDiameter].front(), largest = smallest;
    for (float d : plan.values[kDiameter]) {
      smallest = std::min(smallest, d);
      largest = std::max(largest, d);
    }
    const std::vector<double> typedThickness = parseSweep(sweepTexts[kThickness], maxRows).values;
    for (std::size_t j = 0; j < typedThickness.size(); ++j) {
      const float t = plan.values[kThickness][j];
      for (float d : {smallest, largest}) {
        if (!std::isfinite(t) || !thicknessAccepted(t, d)) {
          outcome.error.emplace("--thickness: " + numberText(typedThickness[j]) + " " +
                                rejectionReason(kThickness, t, d) + " at --diameter " +
                                figureText(d));
          return outcome;
        }
      }
    }
  } else {
    for (float d : plan.values[kDiameter]) {
      const ThicknessCandidates candidates = thicknessCandidates(d);
      if (candidates.empty()) {
        outcome.error.emplace("--diameter: " + figureText(d) +
                              " leaves no plate of whole thousandths of an inch within 0.001 "
                              "to 6 calibres for --solve thickness");
        return outcome;
      }
      if (candidates.count() > kMaxThicknessScan) {
        outcome.error.emplace("--diameter: " + figureText(d) +
                              " is too large for --solve thickness (more than " +
                              std::to_string(kMaxThicknessScan) + " plates to scan)");
        return outcome;
      }
    }
  }

  std::uint64_t rows = 1;
  for (const std::vector<float>& values : plan.values) rows = saturatingProduct(rows, values.size());
  if (rows > maxRows) {
    outcome.error.emplace("--max-rows: the sweep has " +
                          (rows == UINT64_MAX ? std::string("too many") : std::to_string(rows)) +
                          " rows, more than the bound of " + std::to_string(maxRows));
    return outcome;
  }
  outcome.plan = std::move(plan);
  return outcome;
}

// Writes every row of the plan.
void writeTable(const Plan& plan, OutputBuffer& out) {
  RowWriter writer(out, plan.format, plan.solve);
  if (plan.header) writer.writeHeader();

  // The inputs as the model uses them, and their texts. The obliquity clamp
  // depends on the value alone; the thickness clamp on the diameter too, so
  // it is applied row by row.
  std::array<std::vector<float>, kInputCount> used = plan.values;
  for (float& obliquity : used[kObliquity]) {
    RunInputs in;
    in.obliquity = obliquity;
    obliquity = checkInputs(in).inputs.obliquity;
  }
  std::array<FigureList, kInputCount> texts;
  for (int i = 0; i < kInputCount; ++i) {
    for (float value : used[i]) texts[i].add(value);
  }

  std::array<std::size_t, kInputCount> index{};
  std::string_view inputTexts[kInputCount];
  std::string clampedThickness, solvedText, solvedInputText;
  RunInputs in;
  while (!out.failed()) {
    for (int i = 0; i < kInputCount; ++i) {
      in.*kFields[i] = used[i][index[i]];
      inputTexts[i] = texts[i][index[i]];
    }
    if (plan.solve == SolvedInput::none) {
      const float thickness = checkInputs(in).inputs.thickness;
      if (thickness != in.thickness) {
        in.thickness = thickness;
        clampedThickness = figureText(thickness);
        inputTexts[kThickness] = clampedThickness;
      }
      writer.writeRow(std::nullopt, inputTexts, evaluate(in));
    } else {
      const bool thickness = plan.solve == SolvedInput::thickness;
      const Solution solution = thickness ? solveThickness(in) : solveObliquity(in);
      const int field = thickness ? kThickness : kObliquity;
      solvedInputText = figureText(solution.inputs.*kFields[field]);
      inputTexts[field] = solvedInputText;
      std::optional<std::string_view> solved;
      if (solution.value) {
        solvedText = figureText(*solution.value);
        solved = solvedText;
      }
      writer.writeRow(solved, inputTexts, solution.results);
    }

    // The next combination: the last input turns fastest.
    int i = kInputCount - 1;
    while (i >= 0 && ++index[i] == used[i].size()) index[i--] = 0;
    if (i < 0) break;
  }
  out.flush();
}

void writeLine(ByteSink& sink, const std::string& text) {
  std::string line = text;
  // Messages stay on one line whatever the option parser put in them.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  line += '\n';
  sink.write(line.data(), line.size());
}

}  // namespace

int runTableProgram(int argc, const char* const* argv, ByteSink& out, ByteSink& err) {
  const ParseOutcome outcome = parseOptions(argc, argv);
  if (outcome.error) {
    writeLine(err, std::string(kProgramName) + ": " + *outcome.error);
    return kExitUsage;
  }
  if (!outcome.plan) {
    if (!out.write(outcome.text.data(), outcome.text.size())) return kExitWriteFailed;
    return kExitSuccess;
  }
  OutputBuffer buffer(out);
  writeTable(*outcome.plan, buffer);
  if (buffer.failed()) {
    writeLine(err, std::string(kProgramName) + ": the table could not be written completely");
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

}  // namespace armorpen::table
