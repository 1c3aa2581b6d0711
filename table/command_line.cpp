/*
 * Turns the command line into a checked Command, or into an error or a help text, before a row is
 * computed. CLI11 first stores the options as plain text in one OptionTexts, and a chain of steps
 * then judges that text, each returning an empty string or the message that ends the chain. The
 * order matters: units, format and search are settled first, then the case list, which decides the
 * inputs still to be swept, then the sweeps, which fix the number of rows. Column, chart and card
 * choices come last because they build on the finished plan and layout. Helpers near the top judge
 * single values, read the case list's bytes and make numbers into text.
 */
#include "command.h"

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

#include "by_range_options.h"
#include "case_list.h"
#include "chart_data.h"
#include "chart_plot.h"
#include "penetration_card.h"
#include "row_plan.h"
#include "row_writer.h"
#include "sweep.h"
#include "typed_value.h"
#include "workbook_sink.h"
#include "units.h"
#include "text/quoted.h"

namespace armorpen::table {
namespace {

// An InputField value doubles as the index of its input in kInputs, in the sweeps and in a case's
// values. These two get names of their own because the checks below treat them apart from the
// other inputs.
constexpr int kThickness = static_cast<int>(InputField::thickness);
constexpr int kDiameter = static_cast<int>(InputField::diameter);

// The option of input i ("--velocity") and its help: the label, the units
// of both systems and the limits, all from the library's table.
std::string optionName(int i) { return "--" + std::string(kInputs[i].name); }

std::string optionHelp(int i) {
  const InputDescriptor& input = kInputs[i];
  std::string help(input.label);
  help += ", ";
  help += input.unit.imperial.plural;
  // The metric unit is named only where it differs; an input measured alike in both systems shows
  // a single unit.
  if (input.unit.changesWithSystem()) {
    help += " or ";
    help += input.unit.metric.abbreviation;
  }
  // The limits are stated in imperial units whatever --units says, since the help is built before
  // the command line is parsed.
  return help + " (" + limitText(input.field, UnitSystem::imperial) + ")";
}

// fitHelpDescriptions wraps the descriptions of options and leaves this text alone, so its lines
// are broken by hand. It also states the exit statuses and the rules for ranges and case lists,
// and has to change together with them.
constexpr const char* kHelpFooter =
    "\nEach input takes a single value, a list (0,30,45,60) or a range start:end:step\n"
    "(0:80:5), and lists may hold ranges (0:40:10,45,60:80:5). A range holds the\n"
    "points start + i*step up to the end; the end is included where the step\n"
    "lands on it, within a billionth of a step. Every combination gives one row;\n"
    "the last input (--elongation) varies fastest.\n"
    "\n"
    "--cases FILE reads a CSV case list with a header record: columns named after\n"
    "the inputs, in any case, give each case its values (diameter, weight,\n"
    "thickness, quality, obliquity, velocity, elongation in the units of --units;\n"
    "with a unit, diameter_in, weight_lb, velocity_fps, velocity_m_s, \"diameter\n"
    "(mm)\", \"velocity [ft/s]\", ..., in that unit). The options give the inputs it\n"
    "lacks, and every other column is copied in front of the row. A header that\n"
    "names no input is refused unless --pass-through-only says the list holds\n"
    "only labels; so is an input in an unknown unit or named twice, an empty\n"
    "input cell, and a decimal comma without --decimal-comma. A header line with\n"
    "no comma but semicolons or tabs is read with that separator.\n"
    "\n"
    "A combination outside the entry limits (a plate too thin or too thick for\n"
    "its diameter, in calibres as --thickness says) gives a row with its reason in\n"
    "the rejected column.\n"
    "\n"
    "--solve thickness gives, for each combination of the other inputs, the\n"
    "thickest plate in whole thousandths of an inch that the shot still\n"
    "completely penetrates; --solve obliquity the largest obliquity in tenths of\n"
    "a degree; no larger candidate penetrates. The rest of a solve row is the run\n"
    "at the solution, for the row's striking velocity: its thickness (obliquity)\n"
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
    "output), 3 when every row was rejected (with --plot no chart is written).\n"
    "\n"
    "What each figure means, its units, rounding and limits, and what the model\n"
    "leaves out: /usr/share/doc/armorpen/model.md (docs/model.md in the armorpen\n"
    "source).\n";

#if !ARMORPEN_HAVE_DOUBLE_TO_CHARS
// The shortest text of `format` ("%.*e" or "%.*f") with a precision up to
// `most` that reads back as `value`; empty when none does.
std::string shortestReadingBack(const char* format, int most, double value) {
  // Room for the longest fixed form asked for: a sign, 309 digits, the point, 30 decimals and the
  // closing null make 342 characters.
  char text[400];
  // The precision rises from 0, so the first text that reads back has the fewest digits. For 0.25
  // in fixed form, precision 0 gives 0 and precision 1 gives one decimal, neither of which is
  // equal; precision 2 gives 0.25 and is returned.
  for (int precision = 0; precision <= most; ++precision) {
    std::snprintf(text, sizeof text, format, precision, value);
    if (std::strtod(text, nullptr) == value) return text;
  }
  return {};
}
#endif

// A double in its shortest round-trip text, for messages. Where the
// standard library cannot convert floating-point values (the build checks
// it), the same text made with printf: the shorter of the fewest-digit
// fixed and scientific forms that read back, fixed on a tie.
std::string numberText(double value) {
#if ARMORPEN_HAVE_DOUBLE_TO_CHARS
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room and its error code is not looked at.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
#else
  // These must leave first: a NaN equals nothing, itself included, so no text of it would ever
  // read back.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  // Precision 17 means 18 significant digits, one more than a double needs to read back, so the
  // scientific form is not empty. The fixed form can be: 1e-40 is all zeros within 30 decimals,
  // and the scientific text is then used.
  const std::string scientific = shortestReadingBack("%.*e", 17, value);
  const std::string fixed = shortestReadingBack("%.*f", 30, value);
  return !fixed.empty() && fixed.size() <= scientific.size() ? fixed : scientific;
#endif
}

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
  // Division finds the overflow before the product is made, and the test for a zero keeps that
  // division valid. The result stays at the largest value instead of wrapping round to a small
  // count that would slip under the bound on rows.
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

// The largest count is what saturatingProduct returns on overflow, so it is shown in words and not
// as if it were exact.
std::string countText(std::uint64_t n) {
  return n == UINT64_MAX ? std::string("too many") : std::to_string(n);
}

// Why a value of `field` (in model units) is refused whatever the other
// inputs; empty when some combination can accept it. For the thickness only
// its sign and finiteness are judged here: its limits depend on the
// diameter and are judged row by row.
std::string valueProblem(int field, float modelValue, UnitSystem units) {
  // Most values pass their own limits: that test alone, without a check of
  // the whole row.
  if (field != kThickness &&
      acceptsEntry(static_cast<InputField>(field), modelValue, field == kDiameter ? modelValue : RunInputs{}.diameter)) {
    return "";
  }
  if (field == kThickness) {
    // NaN is tested before the sign because it also fails the comparison with 0 and would
    // otherwise be reported as a value that is not positive.
    if (std::isnan(modelValue)) return "is not a number";
    if (std::isinf(modelValue)) return "must be a finite number";
    if (!(modelValue > 0)) return "must be greater than 0";
    return "";
  }
  // The other inputs keep their initial values, so that only the value under test can be at fault;
  // where the check still names other fields, their problems are passed over below.
  RunInputs in;
  in.*kInputs[field].member = modelValue;
  if (field == kDiameter) in.thickness = modelValue;  // one calibre, always accepted
  const InputCheck check = checkInputs(in, units);
  for (const InputProblem& problem : check.problems) {
    if (static_cast<int>(problem.field) == field) return problem.reason;
  }
  // Reached when no problem names this field. A row that is refused all the same gets a general
  // reason, so that the refusal is not lost.
  return check.accepted() ? "" : "is not accepted";
}

// The same for a value in `units`, whose limits the reason states in them.
std::string displayValueProblem(int field, float value, UnitSystem units) {
  // The value is judged in model units, while the units go along only to word the limits in the
  // message.
  return valueProblem(field, toModelUnits(value, kInputs[field].unit.quantity, units), units);
}

// Judges a diameter (model units) for a solution, as a row would; empty
// when fine. Rows refuse it with the same reason.
std::string solveDiameterProblem(SolvedInput solve, float diameter, UnitSystem units) {
  // Only the diameter is set; the other inputs stay at their initial values, as their real ones
  // may not be known yet when a case list is being read.
  RunInputs in;
  in.diameter = diameter;
  return solveProblem(solve, in, units);
}

// The bytes of the case list at `path`: standard input for "-".
CaseBytes caseBytes(const std::string& path, const ProgramIo& io, std::shared_ptr<std::FILE>& file) {
  if (path == "-") {
    // The reader is made even when there is no standard input, and reports that on its first call.
    // The failure then takes the same way to the user as a file that cannot be read.
    if (!io.readStandardInput) {
      return [](char*, std::size_t, std::string& error) -> std::ptrdiff_t {
        error = "standard input cannot be read";
        return -1;
      };
    }
    return io.readStandardInput;
  }
  errno = 0;
  // The deleter also runs for a null pointer when the file could not be opened, and fclose must
  // not be given one, hence the test.
  file.reset(std::fopen(path.c_str(), "rb"), [](std::FILE* f) {
    if (f != nullptr) std::fclose(f);
  });
  // Kept at once, because the reader reports it only when it is first called, and other library
  // calls may have changed errno by then.
  const int openError = errno;
  // The reader refers to the caller's pointer and holds no share of its own, so that pointer has
  // to outlive it. readCaseListOption keeps both as locals until the list is read.
  return [&file, openError](char* buffer, std::size_t capacity, std::string& error) -> std::ptrdiff_t {
    if (!file) {
      error = std::strerror(openError);
      return -1;
    }
    // The C standard does not ask fread to set errno. Clearing it first keeps an old error out of
    // the message, and EIO stands in when none was set.
    errno = 0;
    const std::size_t count = std::fread(buffer, 1, capacity, file.get());
    // Bytes that arrived before an error are still delivered. The stream's error mark stays set,
    // so a later call that gets nothing reports the failure; a count of 0 without the mark is the
    // end of the file.
    if (count == 0 && std::ferror(file.get())) {
      error = std::strerror(errno != 0 ? errno : EIO);
      return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
  };
}

// Takes decimal digits and nothing else: a blank, a sign or a trailing letter makes it fail, as
// does a number above 64 bits or an empty text. The value is not to be used after a failure, since
// 12x leaves 12 in it.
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

// Fills each line with as many words as fit and breaks only at blanks, so a word longer than the
// width stands whole on a line of its own. No line end follows the last line.
std::string wrappedHelp(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the blank in front of the word. At a width of 52, a line of 47 characters still
    // takes a word of 4 (52 in all), while a word of 5 would make 53 and starts the next line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line;
}

// Wraps the options that exist when it is called, so parseOptions calls it after the last one has
// been added. The width left for a description is 80 - 28 = 52.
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
  // The chosen columns are kept as indexes into this list of names. It is made from the layout, so
  // the layout's units, search and passed-through columns must be set before, or the indexes would
  // point at other columns.
  const std::vector<std::string> names = RowWriter(layout).allColumnNames();
  std::size_t start = 0;
  for (;;) {
    // Taking the smaller of the two turns "no comma found" into the end of the list. A trailing
    // comma therefore leaves an empty last name, which is looked up like the others and not
    // dropped.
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

// The command line as typed, before it is judged.
struct OptionTexts {
  // CLI11 writes into these members by reference while it parses, so the object has to stay in
  // place from the adding of the options to the end of the parse.
  std::array<std::string, kInputCount> sweeps;
  // Owned by the CLI::App, so given() works only while the app exists and after the options have
  // been added.
  std::array<CLI::Option*, kInputCount> inputOptions{};
  std::string casesPath, delimiter;
  bool decimalComma = false, passThroughOnly = false;
  std::string units = "imperial", solve, format = "csv";
  // Tells a typed --format csv from the default of the same text, which --json needs to know.
  CLI::Option* formatOption = nullptr;
  bool json = false, crlf = false, noHeader = false;
  // Kept as text, like the jobs, so that parseWholeNumber judges it and the message can quote what
  // was typed.
  std::string maxRows = std::to_string(kDefaultMaxRows);
  std::string plotPath, plotX, plotY, plotLabel, columns, jobs;

  // Asks CLI11 whether the option was typed, since the text alone cannot show it: an input that
  // was not typed already holds its default.
  bool given(int input) const { return inputOptions[static_cast<std::size_t>(input)]->count() > 0; }
};

void addInputOptions(CLI::App& app, OptionTexts& t) {
  for (int i = 0; i < kInputCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Set before the option is added, because capture_default_str copies the current text into the
    // help. The same text is later parsed as the sweep of an input that was not given.
    t.sweeps[k] = figureText(kInputs[i].initial);
    t.inputOptions[k] = app.add_option(optionName(i), t.sweeps[k], optionHelp(i))
                            ->type_name("SWEEP")
                            ->capture_default_str();
  }
}

void addCaseListOptions(CLI::App& app, OptionTexts& t) {
  app.add_option("--cases", t.casesPath, "Read cases from a CSV file (- for standard input)")
      ->type_name("FILE");
  app.add_option("--delimiter", t.delimiter,
                 "What separates the fields of the case list and of CSV output: , or ; or tab "
                 "(default: a comma, or the semicolon or tab of a case list's header line "
                 "without commas; a semicolon in output with --decimal-comma)")
      ->type_name("SEPARATOR")
      ->check(CLI::IsMember({",", ";", "tab"}));
  app.add_flag("--decimal-comma", t.decimalComma,
               "Read a comma in a number of the case list as its decimal point (3,5 is 3.5), and "
               "write CSV and TSV figures with a decimal comma");
  app.add_flag("--pass-through-only", t.passThroughOnly,
               "The case list holds only labels, no input column: each case is crossed with the "
               "options");
}

void addOutputOptions(CLI::App& app, OptionTexts& t, const ProgramIo& io) {
  app.add_option("--units", t.units,
                 "Units of inputs and outputs: imperial (inches, pounds, feet/second) or metric "
                 "(mm, kg, m/s, J/cm^3)")
      ->type_name("SYSTEM")
      ->check(CLI::IsMember({"imperial", "metric"}))
      ->capture_default_str();
  // Has no default: an empty text means that nothing is searched.
  app.add_option("--solve", t.solve, "Solve for the largest thickness or obliquity that still penetrates")
      ->type_name("INPUT")
      ->check(CLI::IsMember({"thickness", "obliquity"}));
  t.formatOption = app.add_option("--format", t.format,
                                  "Output format: csv, tsv, jsonl or xlsx (a workbook, written to "
                                  "standard output)")
                       ->type_name("FORMAT")
                       ->check(CLI::IsMember({"csv", "tsv", "jsonl", "xlsx"}))
                       ->capture_default_str();
  app.add_flag("--json", t.json, "The same as --format jsonl");
  app.add_flag("--crlf", t.crlf, "End CSV records in CR LF (RFC 4180) instead of LF");
  app.add_flag("--no-header", t.noHeader, "Leave out the CSV or TSV header record");
  app.add_option("--max-rows", t.maxRows,
                 "Refuse commands with more rows than this (a --solve row counts as one)")
      ->type_name("N")
      ->capture_default_str();
  app.add_option("--columns", t.columns,
                 "Write only these columns, in this order (names separated by commas, as in the "
                 "header)")
      ->type_name("LIST");
  // A processor count of 0 becomes 1, as readOutputChoices refuses 0 threads and would otherwise
  // reject a command that never mentioned --jobs.
  t.jobs = std::to_string(std::max(io.processors, 1u));
  app.add_option("--jobs", t.jobs, "Compute rows on this many threads")
      ->type_name("N")
      ->capture_default_str();
}

void addChartOptions(CLI::App& app, OptionTexts& t) {
  app.add_option("--plot", t.plotPath,
                 "Draw a chart into this file (.svg, .png or .pdf) instead of writing the table")
      ->type_name("FILE");
  // The axis, the curve and the labels start out empty, so that readChartRequest can refuse them
  // without --plot and choose their defaults once the plan is known.
  app.add_option("--x", t.plotX, "The chart's horizontal axis: an input (default: the input with "
                                 "the most values)")
      ->type_name("INPUT");
  app.add_option("--y", t.plotY, "The chart's curves: a result column (default: nbl, or the "
                                 "solved value with --solve)")
      ->type_name("COLUMN");
  app.add_option("--label", t.plotLabel, "What names each curve: case-list columns or inputs, "
                                         "separated by commas (default: what sets it apart)")
      ->type_name("LIST");
}

// The bound on rows, the threads, the units, the format and the search.
std::string readOutputChoices(OptionTexts& t, Command& command, std::uint64_t& maxRows) {
  if (!parseWholeNumber(t.maxRows, maxRows) || maxRows == 0) {
    return "--max-rows: " + text::quoteValue(t.maxRows) + " is not a whole number from 1 to " +
           std::to_string(UINT64_MAX);
  }
  // The limit also makes sure that the count fits the unsigned number it is cast to below.
  constexpr std::uint64_t kMaxJobs = 1024;
  std::uint64_t jobs = 0;
  if (!parseWholeNumber(t.jobs, jobs) || jobs == 0 || jobs > kMaxJobs) {
    return "--jobs: " + text::quoteValue(t.jobs) + " is not a whole number from 1 to " +
           std::to_string(kMaxJobs);
  }
  command.jobs = static_cast<unsigned>(jobs);
  RowPlan& plan = command.plan;
  TableLayout& layout = command.layout;
  plan.units = t.units == "metric" ? UnitSystem::metric : UnitSystem::imperial;
  if (t.json) {
    // Only a typed format can clash: the default csv gives way silently, and --json together with
    // --format jsonl is accepted.
    if (t.formatOption->count() > 0 && t.format != "jsonl") return "--json: cannot be given with --format " + t.format;
    t.format = "jsonl";
  }
  // A workbook is made from the rows as CSV.
  command.workbook = t.format == "xlsx";
  layout.format = t.format == "jsonl" ? RowFormat::jsonLines
                  : t.format == "tsv" ? RowFormat::tsv
                                      : RowFormat::csv;
  // Compares the typed format, since layout.format is CSV for a workbook too and would let --crlf
  // through.
  if (t.crlf && t.format != "csv") {
    return "--crlf: only CSV has a choice of line ends (the format is " + t.format + ")";
  }
  if (command.workbook) {
    if (t.noHeader) return "--no-header: a workbook always has its header row (frozen, with a filter)";
    if (!workbooksAvailable()) {
      return "--format: xlsx: this armorpen-table was built without libxlsxwriter, so it writes no workbook";
    }
  }
  layout.crlf = t.crlf;
  command.header = !t.noHeader;
  if (t.solve == "thickness") plan.solve = SolvedInput::thickness;
  if (t.solve == "obliquity") plan.solve = SolvedInput::obliquity;
  layout.solved = plan.solve;
  layout.units = plan.units;
  // In metric units an input that is not given has the initial value
  // converted; it keeps the initial value the model uses.
  for (int i = 0; i < kInputCount; ++i) {
    // The converted value goes back into text because readSweeps parses each sweep from text, and
    // numberText loses no digit on the way. With a factor of 25.4, an initial 2 would become 50.8.
    // Inputs that were given are left as typed, being metric already.
    if (!t.given(i) && plan.units == UnitSystem::metric) {
      const UnitDescriptor& unit = kInputs[i].unit;
      t.sweeps[static_cast<std::size_t>(i)] =
          numberText(static_cast<double>(kInputs[i].initial) * unit.metricPerImperial);
    }
  }
  return "";
}

// The case list, when there is one; else the one case without columns.
std::string readCaseListOption(const OptionTexts& t, const ProgramIo& io, std::uint64_t maxRows,
                               Command& command) {
  RowPlan& plan = command.plan;
  if (t.casesPath.empty()) {
    if (t.passThroughOnly) return "--pass-through-only: only with a case list (--cases)";
    // One case without values stands for "no list": the rows are the sweeps' combinations times
    // the cases, so an empty list would leave no rows at all. None of its inputs counts as given,
    // so the options supply them.
    plan.cases.add(Case{});
    return "";
  }
  const std::string name = t.casesPath == "-" ? "standard input" : text::quoteName(t.casesPath);
  std::shared_ptr<std::FILE> file;
  const CaseBytes bytes = caseBytes(t.casesPath, io, file);
  CaseListOptions options;
  options.units = plan.units;
  const int solvedField = solvedFieldOf(plan.solve);
  // A column for the input that --solve searches would contradict the search, just as the option
  // of that input does in readSweeps.
  if (solvedField >= 0) options.forbidden[static_cast<std::size_t>(solvedField)] = true;
  options.tsv = command.layout.format == RowFormat::tsv;
  // Output in JSON Lines or in a workbook must be UTF-8, and labels from the list are copied into
  // it; the text in the next line names the format for the message.
  options.utf8Only = command.layout.format == RowFormat::jsonLines || command.workbook;
  options.utf8Format = command.workbook ? "a workbook" : "JSON Lines";
  // Judges each cell as sweepProblem judges a typed value, including the extra limit on the
  // diameter when the thickness is searched. It reads plan.solve, so the search has to be chosen
  // before the list is read.
  options.check = [&plan](int field, float value, UnitSystem valueUnits) {
    std::string problem = displayValueProblem(field, value, valueUnits);
    if (problem.empty() && field == kDiameter && plan.solve == SolvedInput::thickness) {
      problem = solveDiameterProblem(plan.solve, toModelUnits(value, Quantity::length, valueUnits), valueUnits);
    }
    return problem;
  };
  // The rows are the cases times the combinations of the sweeps, so the bound on rows serves as
  // the bound on cases too.
  options.bounds.maxCases = maxRows;
  // A null character stands for a separator that was not chosen, which leaves the choice to the
  // list's header line.
  options.delimiter = t.delimiter == "tab" ? '\t' : t.delimiter.empty() ? '\0' : t.delimiter[0];
  options.decimalComma = t.decimalComma;
  options.passThroughOnly = t.passThroughOnly;
  options.jobs = command.jobs;
  CaseListParse cases = readCaseList(bytes, t.casesPath == "-" ? "-" : name, options);
  if (!cases.readError.empty()) return "--cases: cannot read " + name + ": " + cases.readError;
  if (!cases.error.empty()) return cases.error;
  for (int i = 0; i < kInputCount; ++i) {
    // An input may come from the list or from its option, not from both. Only typed options count
    // here; the default of an input that has a column is simply not used.
    if (cases.list.given[static_cast<std::size_t>(i)] && t.given(i)) {
      return optionName(i) + ": cannot be given with the " + std::string(kInputs[i].name) +
             " column of " + name;
    }
  }
  plan.cases = std::move(cases.list);
  // Copied from the plan, because the list was moved there in the line above and the local one no
  // longer holds the names.
  command.layout.passThrough = plan.cases.passThroughNames;
  return "";
}

// The separator and decimal mark of CSV and TSV output. The options read
// a case list too; without one they must shape the output.
std::string readOutputShape(const OptionTexts& t, Command& command) {
  TableLayout& layout = command.layout;
  const bool cases = !t.casesPath.empty();
  // A workbook has to be excluded by name, since its layout says CSV although no separated text is
  // written for the user.
  const bool table = t.plotPath.empty() && !command.workbook;
  const bool csv = table && layout.format == RowFormat::csv;
  const bool tsv = table && layout.format == RowFormat::tsv;
  const std::string output = !t.plotPath.empty() ? std::string("a chart") : t.format;
  if (!t.delimiter.empty()) {
    const char separator = t.delimiter == "tab" ? '\t' : t.delimiter[0];
    // With CSV output the separator shapes the output even when there is a case list. For other
    // output it is accepted if there is a list to read with it, or if it is the tab that TSV uses
    // anyway.
    if (csv) {
      layout.separator = separator;
    } else if (!cases && !(tsv && separator == '\t')) {
      return "--delimiter: only for CSV output or a case list (--cases); the output is " + output;
    }
  }
  if (t.decimalComma) {
    if (csv || tsv) {
      layout.decimalComma = true;
      // Spreadsheets that write decimal commas part CSV fields with semicolons.
      if (csv && t.delimiter.empty()) layout.separator = ';';
      // Only a typed --delimiter , gets here, as the line above has put a semicolon where none was
      // typed. Written with commas for both, 3,5 could not be told from two fields.
      if (csv && layout.separator == ',') {
        return "--decimal-comma: a figure's comma would part the fields of CSV separated by "
               "commas; --delimiter ; or tab separates them (a case list with commas is read "
               "as its header shows without --delimiter)";
      }
    } else if (!cases) {
      return "--decimal-comma: only for CSV or TSV output or a case list (--cases); the output is " + output;
    }
  }
  return "";
}

// Judges the two ends of each item of input i's sweep: every limit that a
// value meets on its own is an interval, so they speak for all its points.
std::string sweepProblem(int i, const Sweep& sweep, const RowPlan& plan) {
  for (const SweepItem& item : sweep.items()) {
    // The last point can lie short of the typed end: 0:50:20 holds 0, 20 and 40, so 40 is judged
    // and not 50. A single value has a count of 1, and both ends are then the same.
    const double last = rangePoint(item.start, item.end, item.step, item.count - 1, item.count);
    for (double typed : {item.start, last}) {
      // In a table by range these two slots hold other quantities than their inputs' names say, so
      // the limits of obliquity and velocity must not be applied to them.
      if (plan.byRange && (i == kRangeSlot || i == kMuzzleVelocitySlot)) {
        if (std::string problem = byRangeSweepProblem(i, typed); !problem.empty()) return problem;
        continue;
      }
      const float value = typedFloat(typed);
      std::string problem = displayValueProblem(i, value, plan.units);
      if (!problem.empty()) return optionName(i) + ": " + numberText(typed) + " " + problem;
      // The thickness search puts a limit of its own on the diameter. It is tested after the
      // ordinary limits, whose reason comes first.
      if (i == kDiameter && plan.solve == SolvedInput::thickness) {
        problem = solveDiameterProblem(plan.solve, toModelUnits(value, Quantity::length, plan.units), plan.units);
        if (!problem.empty()) return optionName(i) + ": " + figureText(value) + " " + problem;
      }
    }
  }
  return "";
}

// The option a sweep comes from: in a table by range the obliquity slot
// holds --range and the velocity slot --muzzle-velocity.
std::string sweepOptionName(int i, const RowPlan& plan) {
  if (plan.byRange && i == kRangeSlot) return "--range";
  if (plan.byRange && i == kMuzzleVelocitySlot && !plan.byRange->rangeTable) return "--muzzle-velocity";
  return optionName(i);
}

// The sweeps of the inputs the cases do not give, and the rows they make.
std::string readSweeps(const OptionTexts& t, std::uint64_t maxRows, Command& command) {
  RowPlan& plan = command.plan;
  const int solvedField = solvedFieldOf(plan.solve);
  std::uint64_t crossCount = 1;
  for (int i = 0; i < kInputCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Inputs with a column in the case list take no part in the product below, as each case brings
    // its own value.
    if (plan.cases.given[k]) continue;
    if (i == solvedField) {
      // The default text of the searched input is ignored; only a typed option is refused. The
      // placeholder does not enter the product, so a solved row counts once however many
      // candidates are tried for it.
      if (t.given(i)) return optionName(i) + ": cannot be given with --solve " + t.solve + ", which searches it";
      plan.sweeps[k] = Sweep(0.0);  // a placeholder; the search sets the value
      continue;
    }
    // The bound on rows goes to the parser too, so a single sweep is held to it as well as the
    // product.
    SweepParse sweep = parseSweep(t.sweeps[k], maxRows);
    if (!sweep.error.empty()) return sweepOptionName(i, plan) + ": " + sweep.error;
    std::string problem = sweepProblem(i, sweep.sweep, plan);
    if (!problem.empty()) return problem;
    crossCount = saturatingProduct(crossCount, sweep.sweep.size());
    plan.sweeps[k] = std::move(sweep.sweep);
  }
  plan.crossCount = crossCount;
  // With 5 obliquities, 3 velocities and 10 cases, the combinations are 15 and the rows 150. The
  // test below names the saturated count itself because --max-rows may be the largest 64-bit
  // number, and no count is greater than that.
  plan.rowCount = saturatingProduct(crossCount, plan.cases.size());
  // A saturated count stands for more rows than any bound.
  if (plan.rowCount > maxRows || plan.rowCount == UINT64_MAX) {
    return "--max-rows: the command has " + countText(plan.rowCount) +
           " rows, more than the bound of " + std::to_string(maxRows);
  }
  return "";
}

// A workbook's sheet holds a bounded number of rows.
std::string checkWorkbookRows(const Command& command) {
  if (!command.workbook || command.plan.rowCount <= kMaxWorkbookRows) return "";
  return "--format: xlsx: the command has " + countText(command.plan.rowCount) +
         " rows, more than a worksheet holds below its header (" + std::to_string(kMaxWorkbookRows) + ")";
}

std::string readColumnsChoice(const OptionTexts& t, Command& command) {
  if (t.columns.empty()) return "";
  if (!t.plotPath.empty()) return "--columns: only for a table, not with --plot";
  // Runs after the case list has been read, so that passed-through columns can be chosen by name
  // as well.
  const std::string problem = chooseColumns(t.columns, command.layout);
  return problem.empty() ? "" : "--columns: " + problem;
}

// How many values each input takes (0 for the searched one).
std::array<std::uint64_t, kInputCount> valueCounts(const RowPlan& plan) {
  std::array<std::uint64_t, kInputCount> counts{};
  for (int i = 0; i < kInputCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (i == solvedFieldOf(plan.solve)) continue;
    if (!plan.cases.given[k]) {
      counts[k] = plan.sweeps[k].size();
      continue;
    }
    // For a column of the list the distinct values count, not the cases. Sorting brings equal
    // values together, which std::unique needs: 3, 6, 3 becomes 3, 3, 6 and counts 2.
    std::vector<float> values;
    Case entry;
    for (std::size_t c = 0; c < plan.cases.size(); ++c) {
      plan.cases.load(c, entry);
      values.push_back(entry.values[k]);
    }
    std::sort(values.begin(), values.end());
    counts[k] = static_cast<std::uint64_t>(std::unique(values.begin(), values.end()) - values.begin());
  }
  return counts;
}

// The chart's horizontal axis: --x, or the input with the most values.
std::string chartX(const OptionTexts& t, const RowPlan& plan, int& x) {
  const std::array<std::uint64_t, kInputCount> counts = valueCounts(plan);
  const auto count = [&](int i) { return counts[static_cast<std::size_t>(i)]; };
  x = -1;
  if (t.plotX.empty()) {
    for (int i = 0; i < kInputCount; ++i) {
      // Equal counts go to the later input: with 5 obliquities and 5 velocities the axis is the
      // velocity. Inputs with a single value and the searched one, whose count is 0, are never
      // chosen.
      if (count(i) > 1 && (x < 0 || count(i) >= count(x))) x = i;
    }
    return x < 0 ? "--plot: a chart needs an input with more than one value" : "";
  }
  for (int i = 0; i < kInputCount; ++i) {
    if (t.plotX == kInputs[i].name) x = i;
  }
  if (plan.byRange) {
    // The range and the muzzle velocity stand in the obliquity and
    // velocity slots; the striking conditions follow the range.
    if (x == kRangeSlot || x == kMuzzleVelocitySlot) {
      // In a table by range the input names obliquity and velocity are refused, although their
      // slots are in use, because those slots hold the range and the muzzle velocity, which have
      // axis names of their own just below.
      return "--x: " + t.plotX + " comes from the range in a table by range; the axis can be range";
    }
    if (t.plotX == "range") x = kRangeSlot;
    if (t.plotX == "muzzle_velocity") x = kMuzzleVelocitySlot;
  }
  if (x < 0) {
    std::vector<std::string> inputs;
    for (const InputDescriptor& input : kInputs) inputs.emplace_back(input.name);
    return "--x: " + text::quoteValue(t.plotX) + " is not an input; the inputs are " + nameList(inputs);
  }
  // Tested before the count: the searched input counts 0 values, and the next line would give the
  // wrong reason for it.
  if (x == solvedFieldOf(plan.solve)) return "--x: " + t.plotX + " is what --solve searches";
  if (count(x) < 2) return "--x: " + t.plotX + " has only one value";
  return "";
}

// --label: the case list's passed-through columns and the inputs that
// name the curves.
std::string readCurveLabel(const OptionTexts& t, const RowPlan& plan, int x, std::vector<LabelColumn>& label) {
  if (t.plotLabel.empty()) return "";
  std::vector<std::string> names;
  // The bound includes the size itself, so a trailing comma gives an empty last name that is
  // refused below. After the last name, start is one past the size and the loop ends.
  for (std::size_t start = 0; start <= t.plotLabel.size();) {
    const std::size_t end = std::min(t.plotLabel.find(',', start), t.plotLabel.size());
    names.push_back(t.plotLabel.substr(start, end - start));
    start = end + 1;
  }
  // The names offered in the message: the list's labels and the inputs, without the input along
  // the axis, which varies within a curve, and without the searched one.
  std::vector<std::string> known = plan.cases.passThroughNames;
  for (int i = 0; i < kInputCount; ++i) {
    if (i != x && i != solvedFieldOf(plan.solve)) known.emplace_back(kInputs[i].name);
  }
  for (const std::string& name : names) {
    LabelColumn column;
    const auto passed = std::find(plan.cases.passThroughNames.begin(), plan.cases.passThroughNames.end(), name);
    const auto input = std::find_if(std::begin(kInputs), std::end(kInputs),
                                    [&](const InputDescriptor& d) { return d.name == name; });
    // A passed-through column wins over an input of the same name. An input must also be among the
    // known names, which keeps out the axis and the searched input.
    if (passed != plan.cases.passThroughNames.end()) {
      column = {LabelColumn::Kind::passThrough, static_cast<int>(passed - plan.cases.passThroughNames.begin())};
    } else if (input != std::end(kInputs) && std::find(known.begin(), known.end(), name) != known.end()) {
      column = {LabelColumn::Kind::input, static_cast<int>(input - std::begin(kInputs))};
    } else {
      return "--label: " + text::quoteValue(name) + " names no curve; the columns that can are " + nameList(known);
    }
    for (const LabelColumn& earlier : label) {
      if (earlier.kind == column.kind && earlier.index == column.index) return "--label: " + text::quoteValue(name) + " is named twice";
    }
    label.push_back(column);
  }
  return "";
}

// A chart: which input along x, which column up y.
std::string readChartRequest(const OptionTexts& t, Command& command) {
  const RowPlan& plan = command.plan;
  if (t.plotPath.empty()) {
    // Without --plot these options would have no effect, so they are refused and not silently
    // ignored.
    if (!t.plotX.empty()) return "--x: only for a chart (--plot)";
    if (!t.plotY.empty()) return "--y: only for a chart (--plot)";
    if (!t.plotLabel.empty()) return "--label: only for a chart (--plot)";
    return "";
  }
  if (chartDevice(t.plotPath).empty()) {
    return "--plot: " + text::quoteName(t.plotPath) + " does not end in .svg, .png or .pdf";
  }
  // In a build that cannot draw, drawChart is called with an empty chart for the reason it
  // returns, which then serves as the message.
  if (!chartsAvailable()) return "--plot: " + drawChart(Chart{}, t.plotPath);
  // Judged before chartX, which may load each case several times to count values, so that this
  // work stays bounded as well.
  if (plan.rowCount > kMaxChartRows) {
    return "--plot: the command has " + countText(plan.rowCount) +
           " rows, more than a chart is drawn from (" + std::to_string(kMaxChartRows) + ")";
  }
  int x = -1;
  if (std::string problem = chartX(t, plan, x); !problem.empty()) return problem;
  std::string y = t.plotY;
  if (y.empty()) {
    // The figure drawn by default is the one the command is about: the solved value of a search,
    // else the nbl column.
    y = plan.solve == SolvedInput::thickness   ? kSolvedThickness.column
        : plan.solve == SolvedInput::obliquity ? kSolvedObliquity.column
                                               : outputOf(OutputFigure::nbl).column;
  }
  const std::optional<FigureRef> yFigure = findFigure(y, plan.solve, plan.units);
  // findFigure can also return an input, which is no result and cannot go up the vertical axis.
  if (!yFigure || yFigure->kind == FigureRef::Kind::input) {
    return "--y: " + text::quoteValue(y) + " is not a result column of this table; its " +
           "result columns are " + nameList(resultFigureNames(plan.solve, plan.units));
  }
  std::vector<LabelColumn> label;
  if (std::string problem = readCurveLabel(t, plan, x, label); !problem.empty()) return problem;
  command.chart = ChartRequest{t.plotPath, x, *yFigure, std::move(label)};
  return "";
}

}  // namespace

ParseOutcome parseOptions(int argc, const char* const* argv, const ProgramIo& io) {
  ParseOutcome outcome;
  CLI::App app{"Tables, sweeps, case lists and inverse solutions of the armorpen model.",
               kProgramName};
  app.get_formatter()->column_width(kHelpNameWidth);
  app.footer(kHelpFooter);
  app.set_version_flag("--version", std::string(kProgramName) + " " + armorpen::version());
  OptionTexts texts;
  addInputOptions(app, texts);
  addCaseListOptions(app, texts);
  addOutputOptions(app, texts, io);
  addChartOptions(app, texts);
  ByRangeTexts byRange;
  addByRangeOptions(app, byRange);
  CardTexts card;
  addCardOptions(app, card);
  // Comes after the last group of options, or the descriptions added later would stay on one long
  // line.
  fitHelpDescriptions(app);
  try {
    // CLI11 reports --help and --version by exceptions derived from ParseError. Their handlers
    // must therefore stand before the general one, which would turn them into errors.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    outcome.text = app.help();
    return outcome;
  } catch (const CLI::CallForVersion& version) {
    outcome.text = std::string(version.what()) + "\n";
    return outcome;
  } catch (const CLI::ParseError& error) {
    outcome.error = error.what();
    return outcome;
  }

  // A card shows the solved thickness: it is solved unless asked otherwise.
  if (!card.path.empty() && texts.solve.empty()) texts.solve = "thickness";
  // Each step judges its options, in the order of the messages' priority.
  Command command;
  // Filled in by readOutputChoices and passed on to the case list and the sweeps, which hold to
  // the same bound.
  std::uint64_t maxRows = 0;
  std::string problem = readOutputChoices(texts, command, maxRows);
  if (problem.empty()) {
    InputOptionsGiven inputs;
    for (int i = 0; i < kInputCount; ++i) inputs.given[static_cast<std::size_t>(i)] = texts.given(i);
    inputs.solve = texts.solve;
    // Has to come before readSweeps: it is given the sweep texts that are parsed there, and
    // sweepProblem looks at plan.byRange to know what the slots hold.
    problem = readByRangeOptions(byRange, inputs, texts.sweeps, command);
    // A fit makes one row of its own, so the command is complete here, with no cases or sweeps
    // read into its plan.
    if (problem.empty() && command.fit) {
      outcome.command = std::move(command);
      return outcome;
    }
  }
  // From here on each step runs only while no problem has been found, so the first one is
  // reported, and a step can rely on what the steps before it have set.
  if (problem.empty()) problem = readCaseListOption(texts, io, maxRows, command);
  if (problem.empty()) problem = readOutputShape(texts, command);
  if (problem.empty()) problem = checkByRangeCases(byRange, command);
  if (problem.empty()) problem = readSweeps(texts, maxRows, command);
  if (problem.empty()) problem = checkWorkbookRows(command);
  if (problem.empty()) problem = checkImmuneSweeps(command);
  // Reckoned for the initial diameter and not for the diameters of the rows. It only sizes the
  // chunks of work, so a rough figure is enough.
  command.evaluationsPerRow = rowRunsAtMost(command.plan.solve, RunInputs{}.diameter);
  if (problem.empty() && !command.immune) problem = readColumnsChoice(texts, command);
  // The tables of --immune-zone skip the column and chart steps, so the options that do not suit
  // them are refused here. If several apply, the last one tested is reported.
  if (problem.empty() && command.immune) {
    if (command.layout.format == RowFormat::jsonLines) problem = "--immune-zone: writes CSV or TSV, not JSON Lines";
    if (command.workbook) problem = "--immune-zone: writes CSV or TSV, not a workbook";
    if (!texts.columns.empty()) problem = "--columns: not with --immune-zone";
  }
  if (problem.empty() && !command.immune) problem = readChartRequest(texts, command);
  if (problem.empty() && command.immune && !texts.plotPath.empty()) {
    if (chartDevice(texts.plotPath).empty()) {
      problem = "--plot: " + text::quoteName(texts.plotPath) + " does not end in .svg, .png or .pdf";
    } else if (!chartsAvailable()) {
      problem = "--plot: " + drawChart(Chart{}, texts.plotPath);
    } else {
      // Only the path matters to the request here; index 0 and a default figure fill the remaining
      // fields, as no axis is chosen through readChartRequest.
      command.chart = ChartRequest{texts.plotPath, 0, FigureRef{}};
    }
  }
  // Comes last, when the plan, the layout and a possible chart are settled in the command it is
  // given.
  if (problem.empty()) problem = readCardRequest(card, !byRange.horizontalAngle.empty(), command);
  // A rejected command line hands back the message alone; the half-filled command is dropped, so a
  // caller never sees both.
  if (!problem.empty()) {
    outcome.error = std::move(problem);
    return outcome;
  }
  outcome.command = std::move(command);
  return outcome;
}

}  // namespace armorpen::table
