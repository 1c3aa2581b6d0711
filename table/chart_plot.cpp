#include "chart_plot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>

#ifdef ARMORPEN_HAVE_PLPLOT
#include <plplot.h>
#include <unistd.h>
#endif

namespace armorpen::table {

std::string chartDevice(const std::string& path) {
  const auto endsWith = [&](const char* ending) {
    const std::size_t n = std::strlen(ending);
    if (path.size() <= n) return false;
    std::string tail = path.substr(path.size() - n);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ending;
  };
  if (endsWith(".svg")) return "svgcairo";
  if (endsWith(".png")) return "pngcairo";
  if (endsWith(".pdf")) return "pdfcairo";
  return "";
}

#ifndef ARMORPEN_HAVE_PLPLOT

bool chartsAvailable() { return false; }

std::string drawChart(const Chart&, const std::string&) {
  return "this build of armorpen-table has no chart support (PLplot was not found)";
}

#else

namespace {

// Curve colours (cmap0 from index 2; 0 is the background, 1 the axes):
// well apart from each other and readable on white.
constexpr int kCurveColours[][3] = {
    {31, 119, 180}, {214, 39, 40},  {44, 160, 44},   {148, 103, 189}, {255, 127, 14},
    {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34},  {23, 190, 207},
    {0, 0, 128},    {128, 0, 0}};
constexpr int kColourCount = static_cast<int>(sizeof kCurveColours / sizeof kCurveColours[0]);
constexpr int kLineStyles = 8;  // PLplot's built-in dash patterns
constexpr std::size_t kMaxLegendEntries = 24;

// PLplot reads '#' as the start of an escape sequence.
std::string plotText(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void add(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // A range with room to draw in: padded, and never empty.
  void settle(double pad) {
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
};

}  // namespace

namespace {

// Whether a drawn file ends as a complete file of its kind does. PLplot
// does not report a failed write (a full disk, the file-size limit): a
// drawing cut short lacks its end.
bool endsComplete(const std::string& drawing, const std::string& device) {
  std::FILE* file = std::fopen(drawing.c_str(), "rb");
  if (file == nullptr) return false;
  char tail[16] = {};
  const bool read = std::fseek(file, -static_cast<long>(sizeof tail), SEEK_END) == 0 &&
                    std::fread(tail, 1, sizeof tail, file) == sizeof tail;
  std::fclose(file);
  if (!read) return false;
  const std::string_view end(tail, sizeof tail);
  if (device == "svgcairo") return end.find("</svg>") != std::string_view::npos;
  if (device == "pdfcairo") return end.find("%%EOF") != std::string_view::npos;
  return end.ends_with(std::string_view("IEND\xae\x42\x60\x82", 8));
}

// Copies the drawing into `path` as it is (a device, a FIFO, a link to
// one), every write checked.
std::string copyInto(const std::string& drawing, const std::string& path) {
  std::FILE* from = std::fopen(drawing.c_str(), "rb");
  if (from == nullptr) return std::strerror(errno);
  std::FILE* to = std::fopen(path.c_str(), "wb");
  if (to == nullptr) {
    const int error = errno;
    std::fclose(from);
    return std::strerror(error);
  }
  int error = 0;
  char block[1 << 16];
  for (std::size_t n; error == 0 && (n = std::fread(block, 1, sizeof block, from)) > 0;) {
    if (std::fwrite(block, 1, n, to) != n) error = errno != 0 ? errno : EIO;
  }
  if (std::fflush(to) != 0 && error == 0) error = errno;
  if (std::fclose(to) != 0 && error == 0) error = errno;
  std::fclose(from);
  return error == 0 ? "" : std::strerror(error);
}

void plotInto(const Chart& chart, const std::string& device, const std::string& path);

}  // namespace

bool chartsAvailable() { return true; }

// The chart is drawn into a new file beside `path` first, so that `path`
// is touched only once the chart is complete: a file that was there stays
// as it was when drawing fails. A regular file (or none) is then replaced
// by the drawing in one rename; anything else (a device, a FIFO) gets the
// drawing's bytes.
std::string drawChart(const Chart& chart, const std::string& path) {
  const std::string device = chartDevice(path);
  if (device.empty()) return "the file name must end in .svg, .png or .pdf";
  namespace fs = std::filesystem;
  std::error_code code;
  fs::path target = fs::path(path);
  if (fs::is_symlink(fs::symlink_status(target, code))) {
    const fs::path resolved = fs::canonical(target, code);
    if (!code) target = resolved;
  }
  const fs::file_status status = fs::status(target, code);
  bool replaceable = !fs::exists(status) || fs::is_regular_file(status);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // PLplot ends the program when it cannot open its file: the drawing's
  // file is made here, exclusively, under a name nobody else has. Where
  // the folder takes no new file, it goes to the temporary folder and its
  // bytes are copied.
  std::string drawing;
  for (int attempt = 0; drawing.empty(); ++attempt) {
    const std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(attempt) + ".drawing";
    const std::string candidate = ((replaceable ? folder : fs::temp_directory_path(code)) / name).string();
    if (std::FILE* claim = std::fopen(candidate.c_str(), "wbx")) {
      std::fclose(claim);
      drawing = candidate;
    } else if (replaceable && errno != EEXIST) {
      replaceable = false;
    } else if (errno != EEXIST || attempt >= 100) {
      return std::strerror(errno);
    }
  }
  plotInto(chart, device, drawing);
  std::string problem;
  if (!endsComplete(drawing, device)) {
    problem = "the drawing was cut short (a full disk, or the file-size limit?)";
  } else if (replaceable) {
    fs::rename(drawing, target, code);
    if (code) problem = code.message();
  } else {
    problem = copyInto(drawing, path);
  }
  fs::remove(drawing, code);
  return problem;
}

namespace {

void plotInto(const Chart& chart, const std::string& device, const std::string& path) {
  const ChartExtent extent = chartExtent(chart);
  Range xs, ys;
  xs.add(extent.xLow);
  xs.add(extent.xHigh);
  ys.add(extent.yLow);
  ys.add(extent.yHigh);
  xs.settle(0.0);
  ys.settle(0.05);

  plsdev(device.c_str());
  plsfnam(path.c_str());
  plspage(0, 0, 1100, 680, 0, 0);
  plscolbg(255, 255, 255);
  plscmap0n(2 + kColourCount);
  plscol0(1, 0, 0, 0);
  for (int i = 0; i < kColourCount; ++i) {
    plscol0(2 + i, kCurveColours[i][0], kCurveColours[i][1], kCurveColours[i][2]);
  }
  plinit();
  pladv(0);
  plvpor(0.1, 0.68, 0.11, 0.86);
  plwind(xs.low, xs.high, ys.low, ys.high);
  plcol0(1);
  plwidth(1);
  plschr(0, 0.9);
  plbox("bcnst", 0, 0, "bcnstv", 0, 0);
  plmtex("b", 3.2, 0.5, 0.5, plotText(chart.xLabel).c_str());
  plmtex("l", 4.6, 0.5, 0.5, plotText(chart.yLabel).c_str());
  plschr(0, 1.15);
  plmtex("t", 3.0, 0.0, 0.0, plotText(chart.title).c_str());
  plschr(0, 0.8);
  if (!chart.subtitle.empty()) plmtex("t", 1.2, 0.0, 0.0, plotText(chart.subtitle).c_str());

  // The curves, each cut at its gaps; a point without neighbours is marked.
  plwidth(2);
  for (std::size_t c = 0; c < chart.curves.size(); ++c) {
    const ChartCurve& curve = chart.curves[c];
    plcol0(2 + static_cast<int>(c % kColourCount));
    pllsty(1 + static_cast<int>(c / kColourCount % kLineStyles));
    std::size_t i = 0;
    while (i < curve.x.size()) {
      if (!std::isfinite(curve.y[i]) || !std::isfinite(curve.x[i])) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < curve.x.size() && std::isfinite(curve.y[end]) && std::isfinite(curve.x[end])) {
        ++end;
      }
      const auto n = static_cast<PLINT>(end - i);
      if (n == 1) {
        plpoin(1, &curve.x[i], &curve.y[i], 17);
      } else {
        plline(n, &curve.x[i], &curve.y[i]);
      }
      i = end;
    }
  }
  pllsty(1);
  plwidth(1);

  // The legend, beside the chart.
  const std::size_t shown = std::min(chart.curves.size(), kMaxLegendEntries);
  const bool more = chart.curves.size() > shown;
  const std::size_t entries = shown + (more ? 1 : 0);
  std::vector<std::string> texts;
  std::vector<PLINT> options, textColours, lineColours, lineStyles, symbolColours, symbolNumbers;
  std::vector<PLFLT> lineWidths, symbolScales;
  for (std::size_t c = 0; c < shown; ++c) {
    texts.push_back(plotText(chart.curves[c].label));
    options.push_back(PL_LEGEND_LINE);
    textColours.push_back(1);
    lineColours.push_back(2 + static_cast<PLINT>(c % kColourCount));
    lineStyles.push_back(1 + static_cast<PLINT>(c / kColourCount % kLineStyles));
    lineWidths.push_back(2);
  }
  if (more) {
    texts.push_back("and " + std::to_string(chart.curves.size() - shown) + " more curves");
    options.push_back(PL_LEGEND_NONE);
    textColours.push_back(1);
    lineColours.push_back(1);
    lineStyles.push_back(1);
    lineWidths.push_back(1);
  }
  symbolColours.assign(entries, 1);
  symbolNumbers.assign(entries, 1);
  symbolScales.assign(entries, 1);
  std::vector<const char*> textPointers, symbols(entries, "");
  for (const std::string& text : texts) textPointers.push_back(text.c_str());
  if (entries > 0) {
    PLFLT width = 0, height = 0;
    plschr(0, 0.85);
    pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.03, 0.0, 0.08, 0, 1, 1, 0, 0, static_cast<PLINT>(entries), options.data(), 0.8,
             0.75, 1.8, 0.0, textColours.data(), textPointers.data(), nullptr, nullptr, nullptr,
             nullptr, lineColours.data(), lineStyles.data(), lineWidths.data(),
             symbolColours.data(), symbolScales.data(), symbolNumbers.data(), symbols.data());
  }
  plend();
}

}  // namespace

#endif

}  // namespace armorpen::table
