#include "chart_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "text/utf8.h"

namespace armorpen::table {
namespace {

// Advance widths of the printable ASCII characters in the sans-serif face
// of the charts, in capital heights (measured from its rendering; a little
// generous). Other characters take the widest.
constexpr double kAsciiWidths[95] = {
    0.449, 0.562, 0.618, 1.124, 0.843, 1.292, 1.067, 0.393, 0.506, 0.506,  // space to )
    0.674, 1.124, 0.449, 0.506, 0.449, 0.449, 0.843, 0.843, 0.843, 0.843,  // * to 3
    0.843, 0.843, 0.843, 0.843, 0.843, 0.843, 0.449, 0.449, 1.124, 1.124,  // 4 to =
    1.124, 0.730, 1.348, 0.954, 0.899, 0.955, 1.011, 0.843, 0.787, 1.011,  // > to G
    1.011, 0.393, 0.393, 0.899, 0.730, 1.124, 1.011, 1.067, 0.787, 1.067,  // H to Q
    0.899, 0.843, 0.787, 0.955, 0.899, 1.292, 0.899, 0.787, 0.899, 0.506,  // R to [
    0.449, 0.506, 1.124, 0.674, 0.674, 0.843, 0.843, 0.730, 0.843, 0.843,  // \ to e
    0.449, 0.843, 0.843, 0.393, 0.393, 0.787, 0.393, 1.292, 0.843, 0.843,  // f to o
    0.843, 0.843, 0.507, 0.674, 0.506, 0.843, 0.787, 1.067, 0.787, 0.787,  // p to y
    0.674, 0.843, 0.449, 0.843, 1.124};                                    // z to ~
constexpr double kWidestCharacter = 1.35;
// The ink of a line of text around its middle line, in capital heights:
// accents above, descenders below.
constexpr double kAbove = 0.72;
constexpr double kBelow = 0.80;

constexpr double kMargin = 12;
constexpr double kTitleHeight = 19;
constexpr double kSubtitleHeight = 14;
constexpr double kAxisTitleHeight = 15;
constexpr double kTickHeight = 13;
constexpr double kLegendHeight = 13.5;
constexpr double kSampleLength = 34;
constexpr double kSampleGap = 8;
constexpr double kSmallLegendHeight = 11.5;
constexpr double kColumnGap = 24;

PixelBox boxOf(const PlacedText& t) {
  const double w = textWidth(t.text, t.height);
  if (t.vertical) {
    // Read upwards: the text's top faces left.
    return {t.x - kAbove * t.height, t.y - (1 - t.align) * w, t.x + kBelow * t.height,
            t.y + t.align * w};
  }
  return {t.x - t.align * w, t.y - kAbove * t.height, t.x + (1 - t.align) * w,
          t.y + kBelow * t.height};
}

void place(ChartLayout& layout, std::string text, double x, double y, double height,
           double align, bool vertical = false) {
  PlacedText t{std::move(text), x, y, height, align, vertical, {}};
  t.box = boxOf(t);
  layout.texts.push_back(std::move(t));
}

// The words of a text, each with the blank that follows it.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

// Lines no wider than `width`, made of whole pieces where possible.
std::vector<std::string> wrapped(const std::vector<std::string>& pieces, double height,
                                 double width) {
  std::vector<std::string> lines;
  std::string line;
  const auto endLine = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (const std::string& piece : pieces) {
    if (!line.empty() && textWidth(line + piece, height) > width) endLine();
    line += piece;
  }
  endLine();
  return lines;
}

// `text`, shortened with an ellipsis to fit `width` if it does not.
std::string fitted(const std::string& text, double height, double width) {
  if (textWidth(text, height) <= width) return text;
  const std::string ellipsis = "\xe2\x80\xa6";
  std::size_t end = text.size();
  while (end > 0) {
    end = text::utf8PreviousStart(text, end);
    std::string shorter = text.substr(0, end);
    while (!shorter.empty() && (shorter.back() == ' ' || shorter.back() == ',')) shorter.pop_back();
    if (textWidth(shorter + ellipsis, height) <= width) return shorter + ellipsis;
  }
  return ellipsis;
}

// Tick steps of 1, 2 and 5 times a power of ten.
double nextStep(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double mantissa = step / power;
  if (mantissa < 1.5) return 2 * power;
  if (mantissa < 3.5) return 5 * power;
  return 10 * power;
}

AxisTicks ticksWithStep(double low, double high, double step) {
  AxisTicks ticks{low, high, step, {}};
  const double first = std::ceil(low / step - 1e-9);
  const double last = std::floor(high / step + 1e-9);
  for (double k = first; k <= last && ticks.values.size() < 1000; ++k) ticks.values.push_back(k * step);
  return ticks;
}

// The first step of the 1-2-5 series at or above `least`.
double stepAtLeast(double least) {
  double step = std::pow(10.0, std::floor(std::log10(least)));
  while (step < least * (1 - 1e-12)) step = nextStep(step);
  return step;
}

}  // namespace

std::string tickText(double value, double step) {
  const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::min(decimals, 12), value);
  std::string out(text);
  if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);
  return out;
}

namespace {

double widestTick(const AxisTicks& ticks) {
  double widest = 0;
  for (double v : ticks.values) widest = std::max(widest, textWidth(tickText(v, ticks.step), kTickHeight));
  return widest;
}

// Ranges with room to draw in: never empty, y padded a little.
void settleRange(double& low, double& high, double pad) {
  if (!(low <= high)) {
    low = 0;
    high = 1;
  }
  if (low == high) {
    const double half = low == 0 ? 1 : std::fabs(low) * 0.05;
    low -= half;
    high += half;
  }
  const double extra = (high - low) * pad;
  low -= extra;
  high += extra;
}

// The title and subtitle from the top; returns where they end.
double placeHeading(ChartLayout& layout, const Chart& chart) {
  double top = kMargin;
  const double width = layout.width - 2 * kMargin;
  for (const std::string& line : wrapped(words(chart.title), kTitleHeight, width)) {
    place(layout, fitted(line, kTitleHeight, width), kMargin, top + kAbove * kTitleHeight,
          kTitleHeight, 0);
    top += 1.6 * kTitleHeight;
  }
  for (const std::string& line : wrapped(chart.subtitleParts, kSubtitleHeight, width)) {
    place(layout, fitted(line, kSubtitleHeight, width), kMargin, top + kAbove * kSubtitleHeight,
          kSubtitleHeight, 0);
    top += 1.55 * kSubtitleHeight;
  }
  return top + 4;
}

// Where the legend leaves room for the plot.
struct LegendRoom {
  double right;   // the plot's right edge at most
  double bottom;  // the plot's bottom, with its tick labels and title, at most
};

// The legend's labels at one text height, and how they would sit below
// the plot.
struct LegendPlan {
  double height = kLegendHeight;
  double pitch = 1.75 * kLegendHeight;
  std::vector<std::string> labels;
  double entryWidth = 0;
  std::size_t columns = 1, rows = 0, shown = 0;
};

// A curve's legend entry, no wider than `room`: its label, and why it has
// no point when it has none (where the label is shortened, the note stays).
std::string legendEntry(const ChartCurve& curve, double height, double room) {
  if (curve.note.empty()) return fitted(curve.label, height, room);
  if (curve.label.empty()) return fitted(curve.note, height, room);
  const std::string note = " (" + curve.note + ")";
  return fitted(curve.label, height, room - textWidth(note, height) + 2) + note;
}

LegendPlan planLegend(const Chart& chart, double height, double W, double H) {
  LegendPlan plan;
  plan.height = height;
  plan.pitch = 1.75 * height;
  const double labelRoom = W - 2 * kMargin - kSampleLength - kSampleGap;
  double widest = 0;
  for (const ChartCurve& curve : chart.curves) {
    plan.labels.push_back(legendEntry(curve, height, labelRoom));
    widest = std::max(widest, textWidth(plan.labels.back(), height));
  }
  plan.entryWidth = kSampleLength + kSampleGap + widest;
  const std::size_t n = chart.curves.size();
  plan.columns = std::max<std::size_t>(
      1, static_cast<std::size_t>((W - 2 * kMargin + kColumnGap) / (plan.entryWidth + kColumnGap)));
  const std::size_t maxRows = std::max<std::size_t>(2, static_cast<std::size_t>(0.3 * H / plan.pitch));
  plan.rows = (n + plan.columns - 1) / plan.columns;
  plan.shown = n;
  if (plan.rows > maxRows) {
    plan.rows = maxRows - 1;  // and a line that says how many there are
    plan.shown = plan.rows * plan.columns;
  }
  return plan;
}

LegendRoom placeLegend(ChartLayout& layout, const Chart& chart, double top) {
  const double W = layout.width, H = layout.height;
  LegendRoom room{W - kMargin - 28, H - kMargin};
  const std::size_t n = chart.curves.size();
  // One curve that nothing sets apart needs no legend.
  if (n == 0 || (n == 1 && chart.curves[0].label.empty() && chart.curves[0].note.empty())) return room;
  LegendPlan plan = planLegend(chart, kLegendHeight, W, H);
  const auto entry = [&](std::size_t i, double left, double middle) {
    layout.samples.push_back({i, left, left + kSampleLength, middle});
    place(layout, plan.labels[i], left + kSampleLength + kSampleGap, middle, plan.height, 0);
  };
  // Beside the plot.
  if (plan.entryWidth <= 0.37 * W && static_cast<double>(n) * plan.pitch <= H - top - kMargin - 60) {
    const double left = W - kMargin - plan.entryWidth;
    for (std::size_t i = 0; i < n; ++i) entry(i, left, top + plan.pitch * (static_cast<double>(i) + 0.5));
    room.right = left - 24;
    return room;
  }
  // Below it, down each column in turn; in smaller letters if that labels
  // more curves.
  if (plan.shown < n) {
    LegendPlan smaller = planLegend(chart, kSmallLegendHeight, W, H);
    if (smaller.shown > plan.shown) plan = std::move(smaller);
  }
  const double legendTop =
      H - kMargin - plan.pitch * static_cast<double>(plan.rows + (plan.shown < n ? 1 : 0));
  for (std::size_t i = 0; i < plan.shown; ++i) {
    const double left = kMargin + static_cast<double>(i / plan.rows) * (plan.entryWidth + kColumnGap);
    entry(i, left, legendTop + plan.pitch * (static_cast<double>(i % plan.rows) + 0.5));
  }
  if (plan.shown < n) {
    const std::string note = "The first " + std::to_string(plan.shown) + " of " + std::to_string(n) +
                             " curves are labelled; " + std::to_string(n - plan.shown) +
                             " more are drawn without a label.";
    place(layout, fitted(note, plan.height, W - 2 * kMargin), kMargin,
          legendTop + plan.pitch * (static_cast<double>(plan.rows) + 0.5), plan.height, 0);
  }
  room.bottom = legendTop - 8;
  return room;
}

void placeAxes(ChartLayout& layout, const Chart& chart, double top, const LegendRoom& room) {
  const ChartExtent extent = chartExtent(chart);
  double xLow = extent.xLow, xHigh = extent.xHigh, yLow = extent.yLow, yHigh = extent.yHigh;
  settleRange(xLow, xHigh, 0);
  settleRange(yLow, yHigh, 0.05);

  // From the bottom up: the x axis title, the x tick labels, the plot.
  const double xTitleMiddle = room.bottom - kBelow * kAxisTitleHeight;
  const double xTickMiddle = xTitleMiddle - (kAbove * kAxisTitleHeight + 6 + kBelow * kTickHeight);
  PixelBox& plot = layout.plot;
  plot.top = top + kAbove * kTickHeight + 4;
  plot.bottom = xTickMiddle - kAbove * kTickHeight - 5;
  plot.right = room.right;

  // The y ticks about 2.5 label heights apart at least.
  const double plotHeight = std::max(plot.bottom - plot.top, 1.0);
  layout.y = ticksWithStep(yLow, yHigh,
                           stepAtLeast((yHigh - yLow) * 2.5 * kTickHeight / plotHeight));
  // The lowest y label stays above the row of x labels: where its tick
  // would sit at the very bottom, the axis reaches a little lower.
  if (!layout.y.values.empty()) {
    // The x labels start 5 pixels below the plot.
    const double least = kBelow * kTickHeight - 5 + 1;  // pixels above the bottom
    const double lowest = layout.y.values.front();
    if ((lowest - yLow) / (yHigh - yLow) * plotHeight < least) {
      const double g = least / plotHeight;
      yLow = (lowest - g * yHigh) / (1 - g);
      layout.y = ticksWithStep(yLow, yHigh, layout.y.step);
    }
  }
  // The y axis title, upwards, as high as the plot allows.
  double yTitleHeight = kAxisTitleHeight;
  const double yTitleWidth = textWidth(chart.yLabel, 1);
  if (yTitleWidth * yTitleHeight > plotHeight) yTitleHeight = std::max(8.0, plotHeight / yTitleWidth);
  const double yTitleMiddle = kMargin + kAbove * yTitleHeight;
  plot.left = yTitleMiddle + kBelow * yTitleHeight + 8 + widestTick(layout.y) + 6;

  // The x ticks far enough apart for their labels, and the last label
  // inside the image: the plot narrows until it is.
  const double rightmost = layout.width - 1;
  AxisTicks xTicks;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const double plotWidth = std::max(plot.right - plot.left, 1.0);
    double step = stepAtLeast((xHigh - xLow) / 12);
    xTicks = ticksWithStep(xLow, xHigh, step);
    while (step / (xHigh - xLow) * plotWidth < widestTick(xTicks) + 14) {
      step = nextStep(step);
      xTicks = ticksWithStep(xLow, xHigh, step);
    }
    if (xTicks.values.empty()) break;
    const double last = xTicks.values.back();
    const double lastRight = plot.left + (last - xLow) / (xHigh - xLow) * plotWidth +
                             textWidth(tickText(last, step), kTickHeight) / 2;
    if (lastRight <= rightmost) break;
    plot.right -= lastRight - rightmost;
  }
  layout.x = xTicks;
  const double plotWidth = std::max(plot.right - plot.left, 1.0);

  const auto xPixel = [&](double v) { return plot.left + (v - xLow) / (xHigh - xLow) * plotWidth; };
  const auto yPixel = [&](double v) { return plot.bottom - (v - yLow) / (yHigh - yLow) * plotHeight; };
  place(layout, chart.xLabel, (plot.left + plot.right) / 2, xTitleMiddle, kAxisTitleHeight, 0.5);
  place(layout, chart.yLabel, yTitleMiddle, (plot.top + plot.bottom) / 2, yTitleHeight, 0.5, true);
  const std::size_t fixedTexts = layout.texts.size();
  // The x labels first: where the axes meet, the start of the swept range
  // matters more than the lowest y label.
  for (double v : layout.x.values) place(layout, tickText(v, layout.x.step), xPixel(v), xTickMiddle, kTickHeight, 0.5);
  for (double v : layout.y.values) place(layout, tickText(v, layout.y.step), plot.left - 6, yPixel(v), kTickHeight, 1);

  // A tick label that would still leave the image or touch another text
  // is left out rather than drawn over it.
  std::vector<PlacedText> kept(layout.texts.begin(), layout.texts.begin() + static_cast<std::ptrdiff_t>(fixedTexts));
  for (std::size_t i = fixedTexts; i < layout.texts.size(); ++i) {
    const PlacedText& t = layout.texts[i];
    bool clear = t.box.inside(layout.width, layout.height);
    for (const PlacedText& other : kept) clear = clear && !t.box.overlaps(other.box);
    if (clear) kept.push_back(t);
  }
  layout.texts = std::move(kept);
}

}  // namespace

double textWidth(std::string_view text, double height) {
  double width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      width += kAsciiWidths[byte - 0x20];
      ++i;
    } else {
      width += kWidestCharacter;
      i += std::max<std::size_t>(1, text::utf8CharacterLength(text.substr(i)));
    }
  }
  return width * height * 1.06 + 2;
}

ChartLayout layOutChart(const Chart& chart, double width, double height) {
  ChartLayout layout;
  layout.width = width;
  layout.height = height;
  const double top = placeHeading(layout, chart);
  const LegendRoom room = placeLegend(layout, chart, top);
  placeAxes(layout, chart, top, room);
  return layout;
}

}  // namespace armorpen::table
