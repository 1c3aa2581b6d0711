/*
 * Turns table rows into a chart: it finds which inputs vary, gathers the rows into one draft curve
 * per combination of these, groups drafts whose lines are identical, and then shares out the
 * naming between subtitle and curve labels. buildChart runs these steps in that order, each
 * resting on the one before; the groups point into the drafts, which must stay in place until the
 * curves are copied out. The lists of labelled columns, of shown flags and of a draft's values run
 * in parallel. Two further functions read a finished chart for drawing: one cuts a curve at its
 * gaps, the other measures the extent of the points.
 */
#include "chart_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <set>

namespace armorpen::table {
namespace {

// In a chart by range the range is in yards or metres, a unit of its own.
constexpr ColumnInfo kRangeColumn{"range", Quantity::length, "Range"};
constexpr ColumnInfo kMuzzleVelocityColumn{"muzzle_velocity", Quantity::velocity, "Muzzle velocity"};

// The range column is known by its address, so callers must pass the column itself and not a copy,
// which would get the ordinary unit of a length.
std::string_view unitText(const ColumnInfo& column, UnitSystem units) {
  if (&column == &kRangeColumn) return rangeColumnUnit(0, units);
  return unitLabel(column.quantity, units);
}

// The column an input slot of the chart's rows stands for.
const ColumnInfo& inputColumn(int i, const ChartAxes& axes) {
  if (axes.byRange && i == kRangeSlot) return kRangeColumn;
  if (axes.byRange && i == kMuzzleVelocitySlot) return kMuzzleVelocityColumn;
  return figureColumn(FigureRef{FigureRef::Kind::input, i}, axes.solved);
}

std::string axisLabel(const ColumnInfo& column, UnitSystem units) {
  std::string label(column.title);
  const std::string_view unit = unitText(column, units);
  if (!unit.empty()) label.append(" (").append(unit).append(")");
  return label;
}

// Changes only the letters A to Z, whatever the locale: "Range" becomes "range" for use inside a
// title.
std::string lowerFirst(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
  return out;
}

// "a", "a and b", "a, b and c"
std::string joinedList(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// Values that set curves apart are compared by bits, so a NaN matches itself where == would not,
// and 0 differs from -0.
std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The passed-through fields of a case as one label: its non-empty fields.
std::string caseText(const Case& entry) {
  std::string text;
  for (const std::string_view field : entry.passThrough) {
    if (field.empty()) continue;
    if (!text.empty()) text += ' ';
    text += field;
  }
  return text;
}

// One curve while it is built: what sets it apart, and its points.
struct CurveDraft {
  std::string caseLabel;
  std::string chosenLabel;    // from the columns the command chose
  std::vector<float> values;  // of the labelled inputs, in their order
  ChartCurve curve;
  // Starts true and is and-ed with each row; a draft is made only when a row is at hand, so it is
  // not left true for want of rows.
  bool allRejected = true;
};

// Why a curve has no point: its rows were rejected, or its figure is one
// that such rows leave empty.
std::string emptyCurveNote(const CurveDraft& draft, const ChartAxes& axes) {
  for (double y : draft.curve.y) {
    if (!std::isnan(y)) return "";
  }
  // Tested before the figure's own reasons, as it holds whatever the figure is. One row that was
  // not rejected is enough to go on to those.
  if (draft.allRejected) return "every row rejected";
  if (axes.y.kind == FigureRef::Kind::solved) return "no solution";
  // The kind is checked first because index counts into kOutputs only for a result.
  if (axes.y.kind == FigureRef::Kind::result && kOutputs[axes.y.index].onlyComplete) {
    return "no complete penetration";
  }
  return "no figure defined";
}

// Equality is exact, with no tolerance, and the x values must agree too. Gaps are compared apart
// from the figures because NaN is unequal to itself. The note counts as well: two empty curves
// with different reasons stay two entries in the legend.
bool sameLine(const ChartCurve& a, const ChartCurve& b) {
  if (a.x != b.x || a.y.size() != b.y.size() || a.note != b.note) return false;
  for (std::size_t i = 0; i < a.y.size(); ++i) {
    const bool gapA = std::isnan(a.y[i]);
    if (gapA != std::isnan(b.y[i]) || (!gapA && a.y[i] != b.y[i])) return false;
  }
  return true;
}

// Sorts positions and not the points, so that x and y move together: x 30, 0, 60 with y 5, 9, 1
// gives the order 1, 0, 2, hence x 0, 30, 60 with y 9, 5, 1. Rows with equal x keep their order in
// the table. x must hold no NaN, which the comparison could not place.
void sortByX(ChartCurve& curve) {
  std::vector<std::size_t> order(curve.x.size());
  std::iota(order.begin(), order.end(), 0);
  // A list need not be sorted; gaps stay where their rows fall.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return curve.x[a] < curve.x[b]; });
  ChartCurve sorted;
  for (std::size_t i : order) {
    sorted.x.push_back(curve.x[i]);
    sorted.y.push_back(curve.y[i]);
  }
  curve.x = std::move(sorted.x);
  curve.y = std::move(sorted.y);
}

// What tells the curves apart and what they share.
struct Dimensions {
  std::vector<int> inputs;     // the inputs other than x and the solved one
  std::vector<bool> varies;    // per entry of `inputs`
  std::vector<bool> labelled;  // named in the labels: those that vary
  bool caseVaries = false;
};

Dimensions findDimensions(const std::vector<ChartRow>& rows, const CaseList& cases,
                          const ChartAxes& axes) {
  Dimensions d;
  const int solvedField = solvedFieldOf(axes.solved);
  for (int i = 0; i < kInputCount; ++i) {
    // The solved input changes with the solution from row to row; counted here, it would split one
    // curve into many.
    if (i != axes.x && i != solvedField) d.inputs.push_back(i);
  }
  d.varies.assign(d.inputs.size(), false);
  d.labelled.assign(d.inputs.size(), false);
  // The first row is the yardstick below, so there must be one.
  if (rows.empty()) return d;
  const std::string firstCase = caseText(cases.at(rows.front().caseIndex));
  for (const ChartRow& row : rows) {
    if (caseText(cases.at(row.caseIndex)) != firstCase) d.caseVaries = true;
    for (std::size_t k = 0; k < d.inputs.size(); ++k) {
      const std::size_t i = static_cast<std::size_t>(d.inputs[k]);
      // Comparing with the first row alone is enough: if all rows equal it, they equal each other.
      if (bitsOf(row.inputs[i]) != bitsOf(rows.front().inputs[i])) d.varies[k] = true;
    }
  }
  // The same flags choose the values kept in a draft and the label columns in buildChart, which is
  // what keeps the two lists in step.
  d.labelled = d.varies;
  return d;
}

// "obliquity 30 degrees", or with several values "obliquity 0, 30 and 60 degrees".
std::string valuesLabel(const ColumnInfo& column, const std::vector<float>& values,
                        UnitSystem units) {
  std::vector<std::string> texts;
  for (float value : values) texts.push_back(figureText(value));
  std::string label = std::string(column.base) + " " + joinedList(texts);
  const std::string_view unit = unitText(column, units);
  if (!unit.empty()) label.append(" ").append(unit);
  return label;
}

// `columns`, `shown` and the draft's values share one index. The case text comes first, then the
// shown inputs, as in "M7, obliquity 30 degrees".
std::string draftLabel(const CurveDraft& draft, const std::vector<const ColumnInfo*>& columns,
                       const std::vector<bool>& shown, UnitSystem units) {
  std::string label = draft.caseLabel;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (!shown[k]) continue;
    if (!label.empty()) label += ", ";
    label += valuesLabel(*columns[k], {draft.values[k]}, units);
  }
  return label;
}

// The distinct values of each labelled input among curves drawn as one.
std::vector<std::vector<float>> groupValues(const std::vector<const CurveDraft*>& group,
                                            std::size_t columns) {
  // Values keep the order of their first appearance, one list per column; a group with at least
  // one curve leaves no list empty.
  std::vector<std::vector<float>> values(columns);
  for (const CurveDraft* draft : group) {
    for (std::size_t k = 0; k < columns; ++k) {
      std::vector<float>& seen = values[k];
      if (std::find(seen.begin(), seen.end(), draft->values[k]) == seen.end()) {
        seen.push_back(draft->values[k]);
      }
    }
  }
  return values;
}

// The label of curves drawn as one: where they differ in one thing only,
// its values are listed ("obliquity 0, 30 and 60 degrees"); otherwise the
// labels are joined.
std::string groupLabel(const std::vector<const CurveDraft*>& group,
                       const std::vector<const ColumnInfo*>& columns, const std::vector<bool>& shown,
                       UnitSystem units) {
  std::vector<std::string> caseLabels;
  std::vector<std::vector<float>> values = groupValues(group, columns.size());
  for (std::size_t k = 0; k < columns.size(); ++k) {
    // A hidden column is cut to one value so that it does not count as a difference below.
    if (!shown[k]) values[k].resize(1);
  }
  for (const CurveDraft* draft : group) {
    if (std::find(caseLabels.begin(), caseLabels.end(), draft->caseLabel) == caseLabels.end()) {
      caseLabels.push_back(draft->caseLabel);
    }
  }
  // The case texts together count as one thing that can differ, and each shown column as another.
  std::size_t differing = caseLabels.size() > 1 ? 1 : 0;
  for (const std::vector<float>& seen : values) differing += seen.size() > 1 ? 1 : 0;
  // Curves at obliquity 0 and 30, both of diameter 3, differ in one thing and become one list. Had
  // the second diameter 4 as well, listing both inputs would suggest four combinations where there
  // are two, so the full labels are joined with "; " instead.
  if (differing <= 1) {
    std::string label = joinedList(caseLabels);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (!shown[k]) continue;
      if (!label.empty()) label += ", ";
      label += valuesLabel(*columns[k], values[k], units);
    }
    return label;
  }
  std::string label;
  for (const CurveDraft* draft : group) {
    if (!label.empty()) label += "; ";
    label += draftLabel(*draft, columns, shown, units);
  }
  return label;
}

// A curve's label from the chosen columns of its first row.
std::string chosenLabel(const ChartRow& row, const CaseList& cases, const ChartAxes& axes) {
  std::vector<std::string> parts;
  for (const LabelColumn& column : axes.label) {
    if (column.kind == LabelColumn::Kind::passThrough) {
      const std::vector<std::string_view> fields = cases.at(row.caseIndex).passThrough;
      const std::size_t k = static_cast<std::size_t>(column.index);
      // An index past the case's fields, or an empty field, adds nothing, so no stray comma
      // appears.
      if (k < fields.size() && !fields[k].empty()) parts.emplace_back(fields[k]);
    } else {
      parts.push_back(valuesLabel(figureColumn({FigureRef::Kind::input, column.index}, axes.solved),
                                  {row.inputs[static_cast<std::size_t>(column.index)]}, axes.units));
    }
  }
  std::string label;
  for (const std::string& part : parts) label += (label.empty() ? "" : ", ") + part;
  return label;
}

// One curve per combination of what sets curves apart, in order of first
// appearance, its points in the order of x.
std::vector<CurveDraft> draftCurves(const std::vector<ChartRow>& rows, const CaseList& cases,
                                    const ChartAxes& axes, const Dimensions& d) {
  std::vector<CurveDraft> drafts;
  std::map<std::string, std::size_t> draftOf;
  for (const ChartRow& row : rows) {
    // Built afresh for each row, but kept only when the row opens a new curve.
    CurveDraft key;
    if (d.caseVaries) key.caseLabel = caseText(cases.at(row.caseIndex));
    // The separator keeps neighbouring parts from running together: without it 12 and 3 would give
    // the same key as 1 and 23.
    std::string id = key.caseLabel + '\x1f';
    for (std::size_t k = 0; k < d.inputs.size(); ++k) {
      if (!d.varies[k]) continue;
      const float value = row.inputs[static_cast<std::size_t>(d.inputs[k])];
      id += std::to_string(bitsOf(value)) + '\x1f';
      if (d.labelled[k]) key.values.push_back(value);
    }
    // For a known key emplace changes nothing and returns the old entry; for a new one the number
    // stored is the position the draft is about to take in `drafts`.
    auto [it, added] = draftOf.emplace(id, drafts.size());
    if (added) {
      key.chosenLabel = chosenLabel(row, cases, axes);
      drafts.push_back(std::move(key));
    }
    // Taken after the push above, which may move the drafts and would leave an earlier reference
    // dangling.
    ChartCurve& curve = drafts[it->second].curve;
    curve.x.push_back(row.inputs[static_cast<std::size_t>(axes.x)]);
    // Infinities become NaN as well, since the later comparisons and the note test for a gap with
    // isnan alone.
    curve.y.push_back(std::isfinite(row.y) ? row.y : std::numeric_limits<double>::quiet_NaN());
    drafts[it->second].allRejected = drafts[it->second].allRejected && row.rejected;
  }
  for (CurveDraft& draft : drafts) {
    sortByX(draft.curve);
    // The note needs every row of the curve, and must be set before curves are compared, as
    // sameLine looks at it.
    draft.curve.note = emptyCurveNote(draft, axes);
  }
  return drafts;
}

// The curves grouped by their line: identical curves are drawn once.
std::vector<std::vector<const CurveDraft*>> identicalGroups(const std::vector<CurveDraft>& drafts) {
  // Groups come in the order of their first curve. Comparing with that curve alone will do,
  // because sameLine is exact and so all members equal one another.
  std::vector<std::vector<const CurveDraft*>> groups;
  for (const CurveDraft& draft : drafts) {
    auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
      return sameLine(group.front()->curve, draft.curve);
    });
    if (same == groups.end()) {
      groups.push_back({&draft});
    } else {
      same->push_back(&draft);
    }
  }
  return groups;
}

void addSubtitlePart(Chart& chart, std::string part) {
  // The comma joins the earlier part only once another follows, so the last part ends without one
  // and the parts can be set one after another as they are.
  if (!chart.subtitleParts.empty()) chart.subtitleParts.back() += ", ";
  chart.subtitleParts.push_back(std::move(part));
}

}  // namespace

// With y 5, 7, gap, 9 the pieces are points 0 to 1, marked at the end, and point 3, marked once. A
// curve without gaps gives one piece with no marks, unless it is a single point.
std::vector<CurvePiece> curvePieces(const ChartCurve& curve) {
  std::vector<CurvePiece> pieces;
  // Lists of unequal length are read only as far as both reach.
  const std::size_t n = std::min(curve.x.size(), curve.y.size());
  const auto defined = [&](std::size_t i) { return std::isfinite(curve.x[i]) && std::isfinite(curve.y[i]); };
  std::size_t i = 0;
  while (i < n) {
    if (!defined(i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && defined(end)) ++end;
    CurvePiece piece{i, end - i, false, false};
    // A piece that starts after point 0 has a gap before it, as the piece before stopped at an
    // undefined point.
    piece.markFirst = piece.count == 1 || i > 0;
    // A single point already has its mark from markFirst; a second would fall on the same spot.
    piece.markLast = piece.count > 1 && end < n;
    pieces.push_back(piece);
    i = end;
  }
  return pieces;
}

ChartExtent chartExtent(const Chart& chart) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Lows start at plus infinity and highs at minus infinity, so that the first point replaces
  // both. Each curve must have as many y as x values.
  ChartExtent extent{kInfinity, -kInfinity, kInfinity, -kInfinity};
  for (const ChartCurve& curve : chart.curves) {
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
      const double x = curve.x[i];
      const double y = curve.y[i];
      if (!std::isfinite(x)) continue;
      extent.xLow = std::min(extent.xLow, x);
      extent.xHigh = std::max(extent.xHigh, x);
      // Tested only after x is counted: the points (0, gap) and (30, 5) give x from 0 to 30, and y
      // from 5 to 5.
      if (!std::isfinite(y)) continue;
      extent.yLow = std::min(extent.yLow, y);
      extent.yHigh = std::max(extent.yHigh, y);
    }
  }
  return extent;
}

Chart buildChart(const std::vector<ChartRow>& rows, const CaseList& cases, const ChartAxes& axes) {
  Chart chart;
  const ColumnInfo& xColumn = inputColumn(axes.x, axes);
  const ColumnInfo& yColumn = figureColumn(axes.y, axes.solved);
  chart.xLabel = axisLabel(xColumn, axes.units);
  chart.yLabel = axisLabel(yColumn, axes.units);
  chart.title = std::string(yColumn.title) + " against " + lowerFirst(xColumn.title);
  // Without rows the chart still has its title and axis labels, but no curves and no subtitle.
  if (rows.empty()) return chart;

  const Dimensions d = findDimensions(rows, cases, axes);
  // Pointers to the columns themselves, so that unitText still knows the range column by its
  // address.
  std::vector<const ColumnInfo*> labelColumns;
  for (std::size_t k = 0; k < d.inputs.size(); ++k) {
    if (d.labelled[k]) labelColumns.push_back(&inputColumn(d.inputs[k], axes));
  }
  const std::vector<CurveDraft> drafts = draftCurves(rows, cases, axes, d);
  const std::vector<std::vector<const CurveDraft*>> groups = identicalGroups(drafts);

  // What every curve shares: the inputs with one value, and those that
  // every curve drawn holds all values of (the figure does not depend on
  // them).
  for (std::size_t k = 0; k < d.inputs.size(); ++k) {
    // An input that does not vary has the same value in every row, so the first row speaks for
    // all.
    if (d.varies[k]) continue;
    const int i = d.inputs[k];
    addSubtitlePart(chart, valuesLabel(inputColumn(i, axes),
                                       {rows.front().inputs[static_cast<std::size_t>(i)]},
                                       axes.units));
  }
  std::vector<const CurveDraft*> everyDraft;
  for (const CurveDraft& draft : drafts) everyDraft.push_back(&draft);
  const std::vector<std::vector<float>> all = groupValues(everyDraft, labelColumns.size());
  std::vector<bool> shown(labelColumns.size(), true);
  for (std::size_t k = 0; k < labelColumns.size(); ++k) {
    bool everywhere = true;
    for (const auto& group : groups) {
      // A group's values are a subset of all values, so equal counts mean equal sets. If the
      // curves for obliquity 0 and 30 coincide at diameter 3, and likewise at diameter 4, both
      // groups hold both obliquities and that input moves to the subtitle; diameter has one value
      // of two in each group and stays in the labels.
      everywhere = everywhere && groupValues(group, labelColumns.size())[k].size() == all[k].size();
    }
    if (!everywhere) continue;
    // All flags must be settled before the first groupLabel call, or curves would repeat what the
    // subtitle says.
    shown[k] = false;
    addSubtitlePart(chart, valuesLabel(*labelColumns[k], all[k], axes.units));
  }
  for (const auto& group : groups) {
    // A copy, because the drafts are const; it brings the note along, and only the label is new.
    ChartCurve curve = group.front()->curve;
    curve.label = groupLabel(group, labelColumns, shown, axes.units);
    chart.curves.push_back(std::move(curve));
  }
  if (!axes.label.empty()) {
    // The chosen columns name the curves they tell apart.
    std::vector<std::string> chosen;
    for (const auto& group : groups) {
      std::vector<std::string> labels;
      for (const CurveDraft* draft : group) {
        if (std::find(labels.begin(), labels.end(), draft->chosenLabel) == labels.end()) {
          labels.push_back(draft->chosenLabel);
        }
      }
      // One entry per group, in the order of chart.curves, so that the same index serves both
      // below.
      chosen.push_back(joinedList(labels));
    }
    for (std::size_t c = 0; c < chosen.size(); ++c) {
      // A chosen label is used only where no other curve has it: of "M7", "M7" and "M8", only the
      // third replaces its label, and the first two keep those that tell them apart.
      if (!chosen[c].empty() && std::count(chosen.begin(), chosen.end(), chosen[c]) == 1) {
        chart.curves[c].label = chosen[c];
      }
    }
  }
  return chart;
}

}  // namespace armorpen::table
