/*
 * Turns one gun's table by range into a one-page card, with ranges down and horizontal angles
 * across. The options are read into the command's card request and checked by cardProblem(); later
 * writeCard() has cardTable() solve the rows once for each angle, lays the result out and draws
 * it. Problems travel as texts, where an empty one means success. The solving and drawing lean on
 * the checks: they dereference the card and the range plan without testing them.
 */
#include "penetration_card.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <ctime>
#include <memory>

#include "chart_plot.h"
#include "figure.h"
#include "row_plan.h"
#include "row_writer.h"
#include "sweep.h"
#include "text/quoted.h"
#include "units.h"

#ifdef ARMORPEN_HAVE_PLPLOT
#include "platform/posix/paper_setting.h"
#endif

namespace armorpen::table {

namespace {

std::string figureText(double value) {
  char text[kFigureMaxLength];
  return std::string(text, writeFigure(text, static_cast<float>(value)));
}

std::string withUnit(double value, std::string_view unit) {
  std::string text = figureText(value);
  if (!unit.empty()) text.append(" ").append(unit);
  return text;
}

void writeLine(ByteSink& sink, const std::string& text) {
  std::string line = text::oneConsoleLine(text);
  line += '\n';
  sink.write(line.data(), line.size());
}

// The solved thickness of every row of `plan`, and the rows' ranges and
// muzzle velocity, in the table's units.
struct ColumnOfRows {
  // NaN stands for a missing figure; cardTable() prints it as "-".
  std::vector<float> thickness, ranges;
  std::array<float, kInputCount> inputs{};
  float muzzleVelocity = 0;
};

// Solves the table once with `angle` as the horizontal angle. Copying the plan copies only its
// pointer to the range settings, so these are copied too before the angle is changed; otherwise
// the command's own plan would change with it.
ColumnOfRows solveRows(const Command& command, double angle) {
  RowPlan plan = command.plan;
  auto byRange = std::make_shared<ByRangePlan>(*plan.byRange);
  byRange->horizontalAngle = angle;
  plan.byRange = byRange;
  const RowWriter writer(command.layout);
  RowMaker maker(plan, writer);
  ColumnOfRows out;
  const auto rows = static_cast<std::size_t>(plan.rowCount);
  // Sized beforehand, because rows are stored by their number; a row without a range keeps its NaN
  // there.
  out.thickness.assign(rows, NAN);
  out.ranges.assign(rows, NAN);
  maker.takeRows(0, plan.rowCount, [&](std::uint64_t row, std::size_t, const RowOutput& line) {
    const auto r = static_cast<std::size_t>(row);
    out.thickness[r] = rowFigure(line, FigureRef{FigureRef::Kind::solved, 0}, plan.units);
    for (std::size_t i = 0; i < out.inputs.size(); ++i) out.inputs[i] = line.input(i);
    if (line.range != nullptr) {
      out.ranges[r] = line.range->values[0];
      out.muzzleVelocity = line.range->muzzleVelocity;
    }
  });
  return out;
}

// The date in UTC, year first, or an empty text when the clock's value cannot be converted.
std::string todayText() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[32] = "";
#ifdef _WIN32
  // The two functions take their arguments in opposite order and report success differently.
  const bool known = gmtime_s(&utc, &now) == 0;
#else
  const bool known = gmtime_r(&now, &utc) != nullptr;
#endif
  if (known) std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

// The gun's name: the case list's name (or gun) column, when it has one.
std::string gunName(const Command& command) {
  // Columns are tried in the list's order, and an empty cell moves on to the next match. Only the
  // first case is read: cardProblem() has refused any other number of cases.
  const CaseList& cases = command.plan.cases;
  for (std::size_t i = 0; i < cases.passThroughNames.size(); ++i) {
    if (cases.passThroughNames[i] == "name" || cases.passThroughNames[i] == "gun") {
      const Case gun = cases.at(0);
      if (i < gun.passThrough.size() && !gun.passThrough[i].empty()) return std::string(gun.passThrough[i]);
    }
  }
  return "";
}

}  // namespace

void addCardOptions(CLI::App& app, CardTexts& t) {
  app.add_option("--card", t.path,
                 "With --range: draw the penetration card of the gun into this file (.pdf, .png or .svg), "
                 "the thickest plate penetrated by range and obliquity")
      ->type_name("FILE");
  // The option is kept because the angles have a default text: only its count tells whether the
  // user typed them.
  t.anglesOption = app.add_option("--card-obliquities", t.angles,
                                  "The card's columns: horizontal angles from square to the plate, in degrees")
                       ->type_name("LIST")
                       ->capture_default_str();
}

std::string readCardRequest(const CardTexts& t, bool horizontalAngleGiven, Command& command) {
  if (t.path.empty()) return t.anglesOption->count() > 0 ? "--card-obliquities: only with --card" : "";
  if (chartDevice(t.path).empty()) return "--card: " + text::quoteName(t.path) + " does not end in .pdf, .png or .svg";
  if (horizontalAngleGiven) return "--horizontal-angle: not with --card, whose columns are the horizontal angles";
  CardRequest request{t.path, {}};
  if (std::string problem = readCardAngles(t.angles, request.angles); !problem.empty()) return problem;
  // Stored before the check, since cardProblem() reads the path from the command; a refused card
  // therefore stays in it.
  command.card = std::move(request);
  return cardProblem(command);
}

std::string readCardAngles(const std::string& text, std::vector<double>& angles) {
  angles.clear();
  std::size_t start = 0;
  for (;;) {
    // With "0,30", end is 1 and then 4, the size, which ends the loop. A trailing comma gives one
    // more, empty item: after "0," start equals the size, which substr() still accepts.
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    double value = 0;
    std::string error;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!parseNumber(item, value, error) || !(value >= 0 && value < 90)) {
      return "--card-obliquities: " + text::quoteValue(item) +
             " is not an angle of at least 0 and below 90 degrees (the list is like 0,30,45,60)";
    }
    angles.push_back(value);
    if (angles.size() > kMaxCardAngles) {
      return "--card-obliquities: at most " + std::to_string(kMaxCardAngles) + " angles fit a card";
    }
    if (end == text.size()) return "";
    start = end + 1;
  }
}

std::string cardProblem(const Command& command) {
  const RowPlan& plan = command.plan;
  // This test comes first because later ones dereference byRange.
  if (plan.byRange == nullptr) return "--card: needs a table by range (--range with --muzzle-velocity)";
  if (plan.solve != SolvedInput::thickness) return "--card: shows the solved thickness, so only with --solve thickness";
  if (plan.byRange->plate != PlateKind::side) return "--card: is for the side (--plate side), whose angle its columns are";
  if (command.chart) return "--card: not with --plot";
  if (command.immune) return "--card: not with --immune-zone";
  if (plan.cases.size() != 1) return "--card: is for one gun; the case list has " + std::to_string(plan.cases.size());
  // Only the range may vary. With one case and one value of everything else, the row count tested
  // below is the number of ranges.
  for (int i = 0; i < kInputCount; ++i) {
    if (i != kRangeSlot && plan.sweeps[static_cast<std::size_t>(i)].size() > 1) {
      return "--" + std::string(kInputs[i].name) + ": takes one value on a card (its rows are the ranges)";
    }
  }
  if (plan.rowCount > kMaxCardRanges) {
    return "--range: a card holds at most " + std::to_string(kMaxCardRanges) + " ranges, not " +
           std::to_string(plan.rowCount);
  }
  // Here drawChart() is called for its text alone, which gives the reason charts are unavailable.
  if (!chartsAvailable()) return "--card: " + drawChart(Chart{}, command.card->path);
  if (std::string problem = chartDeviceProblem(command.card->path); !problem.empty()) return "--card: " + problem;
  return "";
}

CardTable cardTable(const Command& command, const std::string& date) {
  const RowPlan& plan = command.plan;
  const ByRangePlan& byRange = *plan.byRange;
  const UnitSystem units = plan.units;
  const std::vector<double>& angles = command.card->angles;
  CardTable card;
  const std::string_view length = unitLabel(Quantity::length, units);
  card.rangeHeading = "Range (" + std::string(rangeColumnUnit(0, units)) + ")";
  card.figureHeading = "Thickest plate penetrated (" + std::string(length) + "), by obliquity";
  std::vector<ColumnOfRows> columns;
  // Every angle solves all rows again: 4 angles and 50 ranges make 200 solutions.
  for (const double angle : angles) {
    columns.push_back(solveRows(command, angle));
    card.obliquities.push_back(figureText(angle) + "\u00b0");
  }
  // The columns differ only in their angle, so the first one's ranges serve all. There is a first:
  // readCardAngles() never accepts a list without an angle.
  const ColumnOfRows& first = columns.front();
  for (std::size_t r = 0; r < first.ranges.size(); ++r) {
    card.ranges.push_back(std::isnan(first.ranges[r]) ? "-" : figureText(first.ranges[r]));
    std::vector<std::string>& row = card.figures.emplace_back();
    for (const ColumnOfRows& column : columns) {
      row.push_back(std::isnan(column.thickness[r]) ? "-" : figureText(column.thickness[r]));
    }
  }

  // The title: the gun's name, else what it fires.
  const auto input = [&](InputField field) {
    const int i = static_cast<int>(field);
    return withUnit(first.inputs[static_cast<std::size_t>(i)], unitLabel(kInputs[i].unit.quantity, units));
  };
  const std::string velocity = withUnit(first.muzzleVelocity, unitLabel(Quantity::velocity, units));
  card.title = gunName(command);
  if (card.title.empty()) {
    card.title = "Penetration card: " + input(InputField::diameter) + ", " + input(InputField::weight) + ", " +
                 velocity;
  }
  std::string inputs = "Muzzle velocity " + velocity;
  // Leaves out the range, which the rows show, the muzzle velocity, already written above, and the
  // thickness, which is the figure solved for.
  for (int i = 0; i < kInputCount; ++i) {
    if (i == kRangeSlot || i == kMuzzleVelocitySlot || i == static_cast<int>(InputField::thickness)) continue;
    std::string label(kInputs[i].label);
    for (char& c : label) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    inputs += "; " + label + " " + input(kInputs[i].field);
  }
  card.subtitle.push_back(inputs);
  std::string source = "Striking conditions ";
  // A range table takes precedence. Without one, the form factor is named before the ballistic
  // coefficient, and with neither the drag function stands alone.
  if (byRange.rangeTable != nullptr) {
    source += "from the range table " + byRange.rangeTableName;
  } else {
    source += "from a trajectory: drag function " + std::string(trajectory::dragFunctionOf(byRange.drag).name);
    if (byRange.formFactor) {
      source += ", form factor " + figureText(*byRange.formFactor);
    } else if (byRange.ballisticCoefficient) {
      source += ", ballistic coefficient " + figureText(*byRange.ballisticCoefficient) + " lb/in\u00b2";
    }
  }
  source += "; side plate";
  if (byRange.inclination != 0) source += " inclined " + figureText(byRange.inclination) + "\u00b0";
  card.subtitle.push_back(source);
  card.subtitle.push_back(date);
  card.note = "Obliquity: the horizontal angle from square to the plate, combined with the angle of fall; "
              "\"-\": no plate is penetrated, the range is beyond reach, or the obliquity is 80 degrees or more.";
  return card;
}

// Returns kExitWriteFailed, after a message on the error stream, if drawing reports a problem.
// Without PLplot in the build, the paper is A4.
int writeCard(const Command& command, const ProgramIo& io) {
  const std::string& path = command.card->path;
#ifdef ARMORPEN_HAVE_PLPLOT
  const PaperSize paper = platform::choosePaper().paper;
#else
  const PaperSize paper = a4Paper();
#endif
  const std::string problem = drawCard(layOutCard(cardTable(command, todayText()), paper), path);
  if (!problem.empty()) {
    writeLine(io.err, std::string(kProgramName) + ": the card " + text::quoteName(path) +
                          " could not be written: " + problem);
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

}  // namespace armorpen::table
