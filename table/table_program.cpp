#include "table_program.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <armorpen/armorpen.h>

#include "case_list.h"
#include "chart_data.h"
#include "chart_plot.h"
#include "text/quoted.h"
#include "row_pipeline.h"
#include "row_plan.h"
#include "row_writer.h"
#include "solve.h"
#include "sweep.h"
#include "typed_value.h"
#include "units.h"

namespace armorpen::table {
namespace {

constexpr int kThickness = static_cast<int>(InputField::thickness);
constexpr int kObliquity = static_cast<int>(InputField::obliquity);
constexpr int kDiameter = static_cast<int>(InputField::diameter);

// The option of input i ("--velocity") and its help: the label, the units
// of both systems and the limits, all from the library's table.
std::string optionName(int i) { return "--" + std::string(kInputs[i].name); }

std::string optionHelp(int i) {
  const InputDescriptor& input = kInputs[i];
  std::string help(input.label);
  help += ", ";
  help += input.unit.imperial.plural;
  if (input.unit.changesWithSystem()) {
    help += " or ";
    help += input.unit.metric.abbreviation;
  }
  return help + " (" + limitText(input.field, UnitSystem::imperial) + ")";
}

constexpr const char* kProgramName = "armorpen-table";

constexpr const char* kHelpFooter =
    "\nEach input takes a single value, a list (0,30,45,60) or a range start:end:step\n"
    "(0:80:5), and lists may hold ranges (0:40:10,45,60:80:5). A range holds the\n"
    "points start + i*step up to the end; the end is included where the step\n"
    "lands on it, within a billionth of a step. Every combination gives one row;\n"
    "the last input (--elongation) varies fastest.\n"
    "\n"
    "--cases FILE reads a CSV case list with a header record: columns named after\n"
    "the inputs (diameter, weight, thickness, quality, obliquity, velocity,\n"
    "elongation; in the units of --units) or with their unit (diameter_mm,\n"
    "weight_kg, thickness_mm, velocity_m_s; in that unit) give each case its\n"
    "values, the options give the inputs it lacks, and every other column is\n"
    "copied in front of the row.\n"
    "\n"
    "A combination outside the entry limits (a plate too thin or too thick for\n"
    "its diameter, in calibres as --thickness says) gives a row with its reason in\n"
    "the rejected column.\n"
    "\n"
    "--solve thickness gives, for each combination of the other inputs, the\n"
    "thickest plate in whole thousandths of an inch that the shot still\n"
    "completely penetrates; --solve obliquity the largest obliquity in tenths of\n"
    "a degree. Both scan every candidate from the largest down; --max-rows bounds\n"
    "the model runs of the scans as well. The rest of a solve row is the run at\n"
    "the solution, for the row's striking velocity: its thickness (obliquity)\n"
    "column is the solved value, and its limits, mode, energies and exit figures\n"
    "are those of that plate; there the striking velocity just reaches the limit,\n"
    "so the remaining velocity is small. With no solution the solved column is\n"
    "empty and the row is the run at the smallest candidate.\n"
    "\n"
    "--columns chooses the columns and their order by the names of the header,\n"
    "passed-through columns included (--columns gun,nbl,mode).\n"
    "\n"
    "Exit status: 0 on success, 1 when the output could not be written,\n"
    "2 for a rejected option, value or case list (nothing is written to standard\n"
    "output), 3 when every row was rejected (with --plot no chart is written).\n";

// A double in its shortest round-trip text, for messages. Where the
// standard library cannot convert floating-point values (the build checks
// it), the fewest significant digits in %g form that read back as it.
std::string numberText(double value) {
  char text[32];
#if ARMORPEN_HAVE_DOUBLE_TO_CHARS
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
#else
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
#endif
}

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

std::string countText(std::uint64_t n) {
  return n == UINT64_MAX ? std::string("too many") : std::to_string(n);
}

// Why a value of `field` (in model units) is refused whatever the other
// inputs; empty when some combination can accept it. For the thickness only
// its sign and finiteness are judged here: its limits depend on the
// diameter and are judged row by row.
std::string valueProblem(int field, float modelValue, UnitSystem units) {
  if (field == kThickness) {
    if (std::isnan(modelValue)) return "is not a number";
    if (std::isinf(modelValue)) return "must be a finite number";
    if (!(modelValue > 0)) return "must be greater than 0";
    return "";
  }
  RunInputs in;
  in.*kInputs[field].member = modelValue;
  if (field == kDiameter) in.thickness = modelValue;  // one calibre, always accepted
  const InputCheck check = checkInputs(in, units);
  for (const InputProblem& problem : check.problems) {
    if (static_cast<int>(problem.field) == field) return problem.reason;
  }
  return check.accepted() ? "" : "is not accepted";
}

// The same for a value in `units`, whose limits the reason states in them.
std::string displayValueProblem(int field, float value, UnitSystem units) {
  return valueProblem(field, toModelUnits(value, kInputs[field].unit.quantity, units), units);
}

// The most model runs one row of a solution may take at `diameter` (model
// units); 0 when the diameter leaves no candidate.
std::uint64_t scanLength(SolvedInput solve, float diameter) {
  if (solve == SolvedInput::obliquity) return 801;
  return thicknessCandidates(diameter).count();
}

// Judges a diameter for --solve thickness; empty when fine.
std::string solveDiameterProblem(float diameter) {
  const ThicknessCandidates candidates = thicknessCandidates(diameter);
  if (candidates.empty()) {
    return "leaves no plate of whole thousandths of an inch " +
           limitText(InputField::thickness, UnitSystem::imperial) + " for --solve thickness";
  }
  if (candidates.count() > kMaxThicknessScan) {
    return "is too large for --solve thickness (more than " + std::to_string(kMaxThicknessScan) +
           " plates to scan)";
  }
  return "";
}

// The most rows one chart is drawn from.
constexpr std::uint64_t kMaxChartRows = 200'000;

struct ChartRequest {
  std::string path;
  int x = 0;     // the input along the horizontal axis
  FigureRef y;   // the figure up the vertical one
};

struct Command {
  RowPlan plan;
  TableLayout layout;
  bool header = true;
  unsigned jobs = 1;
  std::uint64_t evaluationsPerRow = 1;  // at most
  std::optional<ChartRequest> chart;
};

// What the command line asks for: a command, a rejection (its message
// starts with the option's name), or, for --help and --version, neither but
// a text for standard output.
struct ParseOutcome {
  std::optional<Command> command;
  std::optional<std::string> error;
  std::string text;
};

// The bytes of the case list at `path`: standard input for "-".
CaseBytes caseBytes(const std::string& path, const ProgramIo& io, std::shared_ptr<std::FILE>& file) {
  if (path == "-") {
    if (!io.readStandardInput) {
      return [](char*, std::size_t, std::string& error) -> std::ptrdiff_t {
        error = "standard input cannot be read";
        return -1;
      };
    }
    return io.readStandardInput;
  }
  errno = 0;
  file.reset(std::fopen(path.c_str(), "rb"), [](std::FILE* f) {
    if (f != nullptr) std::fclose(f);
  });
  const int openError = errno;
  return [&file, openError](char* buffer, std::size_t capacity, std::string& error) -> std::ptrdiff_t {
    if (!file) {
      error = std::strerror(openError);
      return -1;
    }
    errno = 0;
    const std::size_t count = std::fread(buffer, 1, capacity, file.get());
    if (count == 0 && std::ferror(file.get())) {
      error = std::strerror(errno != 0 ? errno : EIO);
      return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
  };
}

bool parseWholeNumber(const std::string& text, std::uint64_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, code] = std::from_chars(first, last, value);
  return code == std::errc() && end == last;
}

// Help fits 80 columns: option names in the first kHelpNameWidth, their
// descriptions wrapped at blanks in the rest.
constexpr std::size_t kHelpNameWidth = 28;
constexpr std::size_t kHelpWidth = 80;

std::string wrappedHelp(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line;
}

void fitHelpDescriptions(CLI::App& app) {
  for (CLI::Option* option : app.get_options()) {
    option->description(wrappedHelp(option->get_description(), kHelpWidth - kHelpNameWidth));
  }
}

// "a, b and c"
std::string nameList(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// Sets the layout's chosen columns from a list of names; returns why it
// cannot, or an empty text.
std::string chooseColumns(const std::string& list, TableLayout& layout) {
  layout.columns.clear();
  const std::vector<std::string> names = RowWriter(layout).allColumnNames();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, end - start);
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
      return text::quoteValue(name) + " is not a column of this table; its columns are " + nameList(names);
    }
    const auto index = static_cast<std::size_t>(found - names.begin());
    if (std::find(layout.columns.begin(), layout.columns.end(), index) != layout.columns.end()) {
      return text::quoteValue(name) + " is named twice";
    }
    layout.columns.push_back(index);
    if (end == list.size()) return "";
    start = end + 1;
  }
}

ParseOutcome parseOptions(int argc, const char* const* argv, const ProgramIo& io) {
  ParseOutcome outcome;
  const auto reject = [&](std::string message) {
    outcome.error.emplace(std::move(message));
    return outcome;
  };
  CLI::App app{"Tables, sweeps, case lists and inverse solutions of the armorpen model.",
               kProgramName};
  app.get_formatter()->column_width(kHelpNameWidth);
  app.footer(kHelpFooter);
  app.set_version_flag("--version", std::string(kProgramName) + " " + armorpen::version());

  std::array<std::string, kInputCount> sweepTexts;
  std::array<CLI::Option*, kInputCount> inputOptions{};
  for (int i = 0; i < kInputCount; ++i) {
    sweepTexts[i] = figureText(kInputs[i].initial);
    inputOptions[i] = app.add_option(optionName(i), sweepTexts[i], optionHelp(i))
                          ->type_name("SWEEP")
                          ->capture_default_str();
  }
  std::string casesPath;
  app.add_option("--cases", casesPath, "Read cases from a CSV file (- for standard input)")
      ->type_name("FILE");
  std::string unitsText = "imperial";
  app.add_option("--units", unitsText,
                 "Units of inputs and outputs: imperial (inches, pounds, feet/second) or metric "
                 "(mm, kg, m/s, J/cm^3)")
      ->type_name("SYSTEM")
      ->check(CLI::IsMember({"imperial", "metric"}))
      ->capture_default_str();
  std::string solveText;
  app.add_option("--solve", solveText,
                 "Solve for the largest thickness or obliquity that still penetrates")
      ->type_name("INPUT")
      ->check(CLI::IsMember({"thickness", "obliquity"}));
  std::string formatText = "csv";
  CLI::Option* formatOption =
      app.add_option("--format", formatText, "Output format: csv, tsv or jsonl")
          ->type_name("FORMAT")
          ->check(CLI::IsMember({"csv", "tsv", "jsonl"}))
          ->capture_default_str();
  bool json = false;
  app.add_flag("--json", json, "The same as --format jsonl");
  bool crlf = false;
  app.add_flag("--crlf", crlf, "End CSV records in CR LF (RFC 4180) instead of LF");
  bool noHeader = false;
  app.add_flag("--no-header", noHeader, "Leave out the CSV or TSV header record");
  std::string maxRowsText = std::to_string(kDefaultMaxRows);
  app.add_option("--max-rows", maxRowsText,
                 "Refuse commands with more rows (or, with --solve, model runs) than this")
      ->type_name("N")
      ->capture_default_str();
  std::string plotPath, plotX, plotY;
  app.add_option("--plot", plotPath,
                 "Draw a chart into this file (.svg, .png or .pdf) instead of writing the table")
      ->type_name("FILE");
  app.add_option("--x", plotX, "The chart's horizontal axis: an input (default: the input with "
                               "the most values)")
      ->type_name("INPUT");
  app.add_option("--y", plotY, "The chart's curves: a result column (default: nbl, or the "
                               "solved value with --solve)")
      ->type_name("COLUMN");
  std::string columnsText;
  app.add_option("--columns", columnsText,
                 "Write only these columns, in this order (names separated by commas, as in the "
                 "header)")
      ->type_name("LIST");
  std::string jobsText = std::to_string(std::max(io.processors, 1u));
  app.add_option("--jobs", jobsText, "Compute rows on this many threads")
      ->type_name("N")
      ->capture_default_str();
  fitHelpDescriptions(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    outcome.text = app.help();
    return outcome;
  } catch (const CLI::CallForVersion& version) {
    outcome.text = std::string(version.what()) + "\n";
    return outcome;
  } catch (const CLI::ParseError& error) {
    return reject(error.what());
  }

  std::uint64_t maxRows = 0;
  if (!parseWholeNumber(maxRowsText, maxRows) || maxRows == 0) {
    return reject("--max-rows: " + text::quoteValue(maxRowsText) + " is not a whole number from 1 to " +
                  std::to_string(UINT64_MAX));
  }
  constexpr std::uint64_t kMaxJobs = 1024;
  std::uint64_t jobs = 0;
  if (!parseWholeNumber(jobsText, jobs) || jobs == 0 || jobs > kMaxJobs) {
    return reject("--jobs: " + text::quoteValue(jobsText) + " is not a whole number from 1 to " +
                  std::to_string(kMaxJobs));
  }

  Command command;
  command.jobs = static_cast<unsigned>(jobs);
  RowPlan& plan = command.plan;
  TableLayout& layout = command.layout;
  plan.units = unitsText == "metric" ? UnitSystem::metric : UnitSystem::imperial;
  if (json) {
    if (formatOption->count() > 0 && formatText != "jsonl") {
      return reject("--json: cannot be given with --format " + formatText);
    }
    formatText = "jsonl";
  }
  layout.format = formatText == "jsonl" ? RowFormat::jsonLines
                  : formatText == "tsv" ? RowFormat::tsv
                                        : RowFormat::csv;
  if (crlf && layout.format != RowFormat::csv) {
    return reject("--crlf: only CSV has a choice of line ends (the format is " + formatText + ")");
  }
  layout.crlf = crlf;
  command.header = !noHeader;
  if (solveText == "thickness") plan.solve = SolvedInput::thickness;
  if (solveText == "obliquity") plan.solve = SolvedInput::obliquity;
  layout.solved = plan.solve;
  layout.units = plan.units;
  const int solvedField = plan.solve == SolvedInput::thickness   ? kThickness
                          : plan.solve == SolvedInput::obliquity ? kObliquity
                                                                 : -1;

  // In metric units an input that is not given has the initial value
  // converted; it keeps the initial value the model uses.
  const UnitSystem units = plan.units;
  for (int i = 0; i < kInputCount; ++i) {
    if (inputOptions[i]->count() == 0 && units == UnitSystem::metric) {
      const UnitDescriptor& unit = kInputs[i].unit;
      sweepTexts[i] = numberText(static_cast<double>(kInputs[i].initial) * unit.metricPerImperial);
    }
  }

  // The case list.
  std::array<bool, kInputCount> forbidden{};
  if (solvedField >= 0) forbidden[static_cast<std::size_t>(solvedField)] = true;
  if (!casesPath.empty()) {
    const std::string name = casesPath == "-" ? "standard input" : text::quoteName(casesPath);
    std::shared_ptr<std::FILE> file;
    const CaseBytes bytes = caseBytes(casesPath, io, file);
    CaseValueCheck check = [&](int field, float value, UnitSystem valueUnits) {
      std::string problem = displayValueProblem(field, value, valueUnits);
      if (problem.empty() && field == kDiameter && plan.solve == SolvedInput::thickness) {
        problem = solveDiameterProblem(toModelUnits(value, Quantity::length, valueUnits));
      }
      return problem;
    };
    CaseListBounds bounds;
    bounds.maxCases = maxRows;
    CaseListParse cases = readCaseList(bytes, casesPath == "-" ? "-" : name, units, forbidden,
                                       layout.format == RowFormat::tsv, check, bounds);
    if (!cases.readError.empty()) return reject("--cases: cannot read " + name + ": " + cases.readError);
    if (!cases.error.empty()) return reject(cases.error);
    for (int i = 0; i < kInputCount; ++i) {
      if (cases.list.given[static_cast<std::size_t>(i)] && inputOptions[i]->count() > 0) {
        return reject(optionName(i) + ": cannot be given with the " +
                      std::string(kInputs[i].name) + " column of " + name);
      }
    }
    plan.cases = std::move(cases.list);
    layout.passThrough = plan.cases.passThroughNames;
  } else {
    plan.cases.cases.emplace_back();
  }

  // The sweeps of the inputs the cases do not give.
  std::uint64_t crossCount = 1;
  for (int i = 0; i < kInputCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const std::string name = optionName(i);
    if (plan.cases.given[k]) continue;
    if (i == solvedField) {
      if (inputOptions[i]->count() > 0) {
        return reject(name + ": cannot be given with --solve " + solveText +
                      ", which searches it");
      }
      plan.sweeps[k] = Sweep(0.0);  // a placeholder; the search sets the value
      continue;
    }
    SweepParse sweep = parseSweep(sweepTexts[k], maxRows);
    if (!sweep.error.empty()) return reject(name + ": " + sweep.error);
    // Every limit that a value meets on its own is an interval, so the two
    // ends of each item speak for all its points.
    for (const SweepItem& item : sweep.sweep.items()) {
      const double last = rangePoint(item.start, item.end, item.step, item.count - 1, item.count);
      for (double typed : {item.start, last}) {
        const float value = typedFloat(typed);
        std::string problem = displayValueProblem(i, value, units);
        if (!problem.empty()) return reject(name + ": " + numberText(typed) + " " + problem);
        if (i == kDiameter && plan.solve == SolvedInput::thickness) {
          problem = solveDiameterProblem(toModelUnits(value, Quantity::length, units));
          if (!problem.empty()) return reject(name + ": " + figureText(value) + " " + problem);
        }
      }
    }
    crossCount = saturatingProduct(crossCount, sweep.sweep.size());
    plan.sweeps[k] = std::move(sweep.sweep);
  }
  plan.crossCount = crossCount;
  plan.rowCount = saturatingProduct(crossCount, plan.cases.cases.size());
  // A saturated count stands for more rows than any bound.
  if (plan.rowCount > maxRows || plan.rowCount == UINT64_MAX) {
    return reject("--max-rows: the command has " + countText(plan.rowCount) +
                  " rows, more than the bound of " + std::to_string(maxRows));
  }

  // With --solve every row scans its candidates: the bound counts them.
  if (plan.solve != SolvedInput::none) {
    std::uint64_t longest = 0;
    const auto consider = [&](float displayDiameter) {
      longest = std::max(longest, scanLength(plan.solve, toModelUnits(displayDiameter,
                                                                      Quantity::length, units)));
    };
    if (plan.cases.given[kDiameter]) {
      for (const Case& entry : plan.cases.cases) consider(entry.values[kDiameter]);
    } else {
      for (const SweepItem& item : plan.sweeps[kDiameter].items()) {
        consider(typedFloat(item.start));
        consider(typedFloat(
            rangePoint(item.start, item.end, item.step, item.count - 1, item.count)));
      }
    }
    command.evaluationsPerRow = std::max<std::uint64_t>(longest, 1);
    const std::uint64_t runs = saturatingProduct(plan.rowCount, longest);
    if (runs > maxRows || runs == UINT64_MAX) {
      return reject("--max-rows: --solve " + solveText + " may run the model up to " +
                    countText(runs) + " times (" + std::to_string(plan.rowCount) +
                    " rows of up to " + std::to_string(longest) +
                    " candidates), more than the bound of " + std::to_string(maxRows));
    }
  }
  // A chart: which input along x, which column up y.
  if (!columnsText.empty()) {
    if (!plotPath.empty()) return reject("--columns: only for a table, not with --plot");
    std::string problem = chooseColumns(columnsText, layout);
    if (!problem.empty()) return reject("--columns: " + problem);
  }
  if (plotPath.empty()) {
    if (!plotX.empty()) return reject("--x: only for a chart (--plot)");
    if (!plotY.empty()) return reject("--y: only for a chart (--plot)");
  } else {
    if (chartDevice(plotPath).empty()) {
      return reject("--plot: " + text::quoteName(plotPath) + " does not end in .svg, .png or .pdf");
    }
    if (!chartsAvailable()) return reject("--plot: " + drawChart(Chart{}, plotPath));
    if (plan.rowCount > kMaxChartRows) {
      return reject("--plot: the command has " + countText(plan.rowCount) +
                    " rows, more than a chart is drawn from (" + std::to_string(kMaxChartRows) +
                    ")");
    }
    // How many values each input takes.
    std::array<std::uint64_t, kInputCount> valueCounts{};
    for (int i = 0; i < kInputCount; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      if (i == solvedField) continue;
      if (plan.cases.given[k]) {
        std::vector<float> values;
        for (const Case& entry : plan.cases.cases) values.push_back(entry.values[k]);
        std::sort(values.begin(), values.end());
        valueCounts[k] = static_cast<std::uint64_t>(
            std::unique(values.begin(), values.end()) - values.begin());
      } else {
        valueCounts[k] = plan.sweeps[k].size();
      }
    }
    int x = -1;
    if (plotX.empty()) {
      for (int i = 0; i < kInputCount; ++i) {
        if (valueCounts[static_cast<std::size_t>(i)] > 1 &&
            (x < 0 || valueCounts[static_cast<std::size_t>(i)] >= valueCounts[static_cast<std::size_t>(x)])) {
          x = i;
        }
      }
      if (x < 0) return reject("--plot: a chart needs an input with more than one value");
    } else {
      for (int i = 0; i < kInputCount; ++i) {
        if (plotX == kInputs[i].name) x = i;
      }
      if (x < 0) {
        std::vector<std::string> inputs;
        for (const InputDescriptor& input : kInputs) inputs.emplace_back(input.name);
        return reject("--x: " + text::quoteValue(plotX) + " is not an input; the inputs are " +
                      nameList(inputs));
      }
      if (x == solvedField) return reject("--x: " + plotX + " is what --solve searches");
      if (valueCounts[static_cast<std::size_t>(x)] < 2) {
        return reject("--x: " + plotX + " has only one value");
      }
    }
    std::string y = plotY;
    if (y.empty()) {
      y = plan.solve == SolvedInput::thickness   ? kSolvedThickness.column
          : plan.solve == SolvedInput::obliquity ? kSolvedObliquity.column
                                                 : outputOf(OutputFigure::nbl).column;
    }
    const std::optional<FigureRef> yFigure = findFigure(y, plan.solve, units);
    if (!yFigure || yFigure->kind == FigureRef::Kind::input) {
      return reject("--y: " + text::quoteValue(y) + " is not a result column of this table; its " +
                    "result columns are " + nameList(resultFigureNames(plan.solve, units)));
    }
    command.chart = ChartRequest{plotPath, x, *yFigure};
  }
  outcome.command = std::move(command);
  return outcome;
}

void writeLine(ByteSink& sink, const std::string& text) {
  // Messages stay on one line whatever the option parser put in them, and
  // a control byte from the command line (an escape sequence typed into a
  // value) is shown, not sent to the terminal.
  std::string line = text::oneConsoleLine(text);
  line += '\n';
  sink.write(line.data(), line.size());
}

// Rows per chunk of work: about this many model runs.
constexpr std::uint64_t kRunsPerChunk = 4096;

const char* const kWriteFailed = ": the table could not be written completely";

std::string rowCountText(std::uint64_t rejected, std::uint64_t rows) {
  return std::to_string(rejected) + " of " + std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// A sink for a pipeline whose rows go elsewhere.
class NoBytes final : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
};

PipelineOutcome runRows(const Command& command, const ProgramIo& io, const RowWriter& writer,
                        ByteSink& sink, const RowMaker::RowTaker* take) {
  const RowPlan& plan = command.plan;
  ProgressLine progress(io.err, io.errIsTerminal, plan.rowCount, io.progressDelay);
  const ChunkMakerFactory makers = [&]() -> ChunkMaker {
    auto maker = std::make_shared<RowMaker>(plan, writer);
    return [maker, take](std::uint64_t first, std::uint64_t count, RowText& out) {
      const RowMaker::Counts counts =
          take != nullptr ? maker->takeRows(first, count, *take) : maker->writeRows(first, count, out);
      return ChunkCounts{counts.rejected, counts.evaluations};
    };
  };
  const std::uint64_t chunkRows =
      std::max<std::uint64_t>(1, kRunsPerChunk / command.evaluationsPerRow);
  return runRowPipeline(plan.rowCount, chunkRows, command.jobs, makers, sink, progress);
}

int writeRowsOut(const Command& command, const ProgramIo& io) {
  const RowWriter writer(command.layout);
  if (command.header) {
    RowText header;
    writer.writeHeader(header);
    if (!io.out.write(header.view().data(), header.size())) {
      writeLine(io.err, std::string(kProgramName) + kWriteFailed);
      return kExitWriteFailed;
    }
  }
  const PipelineOutcome outcome = runRows(command, io, writer, io.out, nullptr);
  if (!outcome.written) {
    writeLine(io.err, std::string(kProgramName) + kWriteFailed);
    return kExitWriteFailed;
  }
  const std::uint64_t rejected = outcome.counts.rejected;
  if (rejected > 0) {
    writeLine(io.err, std::string(kProgramName) + ": " + rowCountText(rejected, outcome.rows) +
                          " rejected (the rejected column says why)");
  }
  return rejected == outcome.rows ? kExitAllRejected : kExitSuccess;
}

// A chart is drawn from the rows as values (the rows of a chart are bounded).
int drawRows(const Command& command, const ProgramIo& io) {
  const ChartRequest& request = *command.chart;
  const RowPlan& plan = command.plan;
  const ChartSpec spec{request.x, request.y, plan.solve, plan.units};
  std::vector<ChartRow> rows(static_cast<std::size_t>(plan.rowCount));
  // Each row is taken by one worker only, into its own element.
  const RowMaker::RowTaker take = [&](std::uint64_t row, std::size_t caseIndex,
                                      const RowOutput& line) {
    ChartRow& out = rows[static_cast<std::size_t>(row)];
    out.caseIndex = caseIndex;
    std::copy(std::begin(line.inputs), std::end(line.inputs), out.inputs.begin());
    out.y = rowFigure(line, spec.y, spec.units);
  };
  const RowWriter writer(command.layout);
  NoBytes nowhere;
  const PipelineOutcome outcome = runRows(command, io, writer, nowhere, &take);
  const std::uint64_t rejected = outcome.counts.rejected;
  if (rejected == outcome.rows) {
    // A chart without a single point would look like a result: none is
    // drawn, and a file of that name is left as it was.
    writeLine(io.err, std::string(kProgramName) + ": " + rowCountText(rejected, outcome.rows) +
                          " rejected, so no chart was drawn and nothing was written to " +
                          text::quoteName(request.path) + " (the rejected column of the table says why)");
    return kExitAllRejected;
  }
  if (rejected > 0) {
    writeLine(io.err, std::string(kProgramName) + ": " + rowCountText(rejected, outcome.rows) +
                          " rejected (the rejected column says why)");
  }
  const std::string problem = drawChart(buildChart(rows, plan.cases, spec), request.path);
  if (!problem.empty()) {
    writeLine(io.err, std::string(kProgramName) + ": the chart " + text::quoteName(request.path) +
                          " could not be written: " + problem);
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

int writeTable(const Command& command, const ProgramIo& io) {
  return command.chart ? drawRows(command, io) : writeRowsOut(command, io);
}

}  // namespace

int runTableProgram(int argc, const char* const* argv, const ProgramIo& io) {
  const ParseOutcome outcome = parseOptions(argc, argv, io);
  if (outcome.error) {
    writeLine(io.err, std::string(kProgramName) + ": " + *outcome.error);
    return kExitUsage;
  }
  if (!outcome.command) {
    if (!io.out.write(outcome.text.data(), outcome.text.size())) return kExitWriteFailed;
    return kExitSuccess;
  }
  return writeTable(*outcome.command, io);
}

}  // namespace armorpen::table
