#include "chart_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "csv_reader.h"
#include "row_writer.h"

namespace armorpen::table {
namespace {

std::string axisLabel(const ColumnInfo& column, UnitSystem units) {
  std::string label(column.title);
  const std::string_view unit = unitLabel(column.quantity, units);
  if (!unit.empty()) label.append(" (").append(unit).append(")");
  return label;
}

// "obliquity 30 degrees"
std::string valueLabel(const ColumnInfo& column, const std::string& value, UnitSystem units) {
  std::string label(column.base);
  label.append(" ").append(value);
  const std::string_view unit = unitLabel(column.quantity, units);
  if (!unit.empty()) label.append(" ").append(unit);
  return label;
}

std::string lowerFirst(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
  return out;
}

}  // namespace

ChartExtent chartExtent(const Chart& chart) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  ChartExtent extent{kInfinity, -kInfinity, kInfinity, -kInfinity};
  for (const ChartCurve& curve : chart.curves) {
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
      const double x = curve.x[i];
      const double y = curve.y[i];
      if (!std::isfinite(x)) continue;
      extent.xLow = std::min(extent.xLow, x);
      extent.xHigh = std::max(extent.xHigh, x);
      if (!std::isfinite(y)) continue;
      extent.yLow = std::min(extent.yLow, y);
      extent.yHigh = std::max(extent.yHigh, y);
    }
  }
  return extent;
}

ChartBuild buildChart(std::string_view csv, std::string_view x, std::string_view y,
                      std::size_t passThrough, UnitSystem units, std::string_view solved) {
  ChartBuild result;
  const ColumnInfo* xColumn = findFigureColumn(x);
  const ColumnInfo* yColumn = findFigureColumn(y);
  if (xColumn == nullptr || yColumn == nullptr) {
    result.error = "no such column";
    return result;
  }
  const CsvParse table = parseCsv(csv);
  if (!table.error.empty() || table.records.empty()) {
    result.error = "the table could not be read back";
    return result;
  }
  const std::vector<CsvField>& header = table.records.front().fields;
  const auto columnIndex = [&](const ColumnInfo& column) -> int {
    const std::string name = columnName(column.base, column.quantity, units);
    for (std::size_t i = passThrough; i < header.size(); ++i) {
      if (header[i].text == name) return static_cast<int>(i);
    }
    return -1;
  };
  const int xIndex = columnIndex(*xColumn);
  const int yIndex = columnIndex(*yColumn);
  if (xIndex < 0 || yIndex < 0) {
    result.error = "the table has no such column";
    return result;
  }

  // The inputs other than x, and which of them differ between rows.
  std::vector<int> others;
  std::vector<const ColumnInfo*> otherColumns;
  for (const ColumnInfo& column : inputColumns()) {
    const int index = columnIndex(column);
    if (index < 0 || index == xIndex || column.base == solved) continue;
    others.push_back(index);
    otherColumns.push_back(&column);
  }
  std::vector<bool> varies(others.size(), false);
  bool passVaries = false;
  const std::vector<CsvField>& first = table.records.size() > 1 ? table.records[1].fields : header;
  for (std::size_t r = 1; r < table.records.size(); ++r) {
    const std::vector<CsvField>& fields = table.records[r].fields;
    for (std::size_t k = 0; k < others.size(); ++k) {
      const auto i = static_cast<std::size_t>(others[k]);
      if (fields[i].text != first[i].text) varies[k] = true;
    }
    for (std::size_t i = 0; i < passThrough; ++i) {
      if (fields[i].text != first[i].text) passVaries = true;
    }
  }

  // One curve per combination, in order of first appearance.
  Chart& chart = result.chart;
  std::map<std::string, std::size_t> curveOf;
  for (std::size_t r = 1; r < table.records.size(); ++r) {
    const std::vector<CsvField>& fields = table.records[r].fields;
    std::string key, label;
    if (passVaries) {
      for (std::size_t i = 0; i < passThrough; ++i) {
        key += fields[i].text + '\x1f';
        if (!fields[i].text.empty()) label += (label.empty() ? "" : " ") + fields[i].text;
      }
    }
    for (std::size_t k = 0; k < others.size(); ++k) {
      if (!varies[k]) continue;
      const std::string& value = fields[static_cast<std::size_t>(others[k])].text;
      key += value + '\x1f';
      label += (label.empty() ? "" : ", ") + valueLabel(*otherColumns[k], value, units);
    }
    auto [it, added] = curveOf.emplace(key, chart.curves.size());
    if (added) {
      chart.curves.emplace_back();
      chart.curves.back().label = label.empty() ? std::string(yColumn->title) : label;
    }
    ChartCurve& curve = chart.curves[it->second];
    const std::string& xText = fields[static_cast<std::size_t>(xIndex)].text;
    const std::string& yText = fields[static_cast<std::size_t>(yIndex)].text;
    curve.x.push_back(xText.empty() ? NAN : std::strtod(xText.c_str(), nullptr));
    curve.y.push_back(yText.empty() ? NAN : std::strtod(yText.c_str(), nullptr));
  }
  // Points in the order of x (a list need not be sorted); the gaps stay
  // where their rows fall.
  for (ChartCurve& curve : chart.curves) {
    std::vector<std::size_t> order(curve.x.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return curve.x[a] < curve.x[b]; });
    ChartCurve sorted;
    sorted.label = curve.label;
    for (std::size_t i : order) {
      sorted.x.push_back(curve.x[i]);
      sorted.y.push_back(curve.y[i]);
    }
    curve = std::move(sorted);
  }

  // What every curve shares.
  for (std::size_t k = 0; k < others.size(); ++k) {
    if (varies[k] || table.records.size() < 2) continue;
    const std::string& value = first[static_cast<std::size_t>(others[k])].text;
    if (value.empty()) continue;
    chart.subtitle += (chart.subtitle.empty() ? "" : ", ") + valueLabel(*otherColumns[k], value, units);
  }
  chart.xLabel = axisLabel(*xColumn, units);
  chart.yLabel = axisLabel(*yColumn, units);
  chart.title = std::string(yColumn->title) + " against " + lowerFirst(xColumn->title);
  return result;
}

}  // namespace armorpen::table
