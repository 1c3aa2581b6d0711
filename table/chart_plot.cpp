#include "chart_plot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#ifdef ARMORPEN_HAVE_PLPLOT
#include <plplot.h>
#include <unistd.h>

#include "chart_layout.h"
#include "loader/shared_library.h"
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

std::string drawCard(const CardPage&, const std::string&) {
  return "this build of armorpen-table has no chart support (PLplot was not found)";
}

#else

namespace {

// Curve colours (cmap0 from index 3; 0 is the background, 1 the axes and
// texts, 2 the grid): well apart from each other and readable on white.
constexpr int kCurveColours[][3] = {
    {31, 119, 180}, {214, 39, 40},  {44, 160, 44},   {148, 103, 189}, {255, 127, 14},
    {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34},  {23, 190, 207},
    {0, 0, 128},    {128, 0, 0}};
constexpr int kColourCount = static_cast<int>(sizeof kCurveColours / sizeof kCurveColours[0]);
constexpr int kFirstCurveColour = 3;
constexpr int kLineStyles = 8;  // PLplot's built-in dash patterns
constexpr int kImageWidth = 1100;
constexpr int kImageHeight = 680;

// PLplot is opened when a chart is drawn, not linked, so a table without
// --plot never maps it (loader/shared_library.h). Its header gives each
// function a c_ name behind a macro: the list names the symbols, and the
// calls, pl.plinit() and so on, reach them through the same macros.
#define ARMORPEN_PLPLOT_FUNCTIONS(X)                                                                      \
  X(c_plcol0) X(c_pllsty) X(c_plwidth) X(c_plssym) X(c_plline) X(c_plpoin) X(c_plsdev) X(c_plsfnam)       \
  X(c_plspage) X(c_plscolbg) X(c_plscmap0n) X(c_plscol0) X(c_plinit) X(c_pladv) X(c_plvpor) X(c_plwind)   \
  X(c_plbox) X(c_plgchr) X(c_plgspa) X(c_plschr) X(c_plptex) X(c_plend)

struct PlplotFunctions {
  ARMORPEN_PLPLOT_FUNCTIONS(ARMORPEN_DECLARE_FUNCTION)
};

const PlplotFunctions* plplotFunctions(std::string& error) {
  return loader::loadFunctions<PlplotFunctions>(
      ARMORPEN_PLPLOT_SONAME,
      [](loader::SharedLibrary& library, PlplotFunctions& f) { ARMORPEN_PLPLOT_FUNCTIONS(ARMORPEN_BIND_FUNCTION) },
      error);
}

// PLplot reads '#' as the start of an escape sequence.
std::string plotText(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

void useCurvePen(const PlplotFunctions& pl, std::size_t curve) {
  pl.plcol0(kFirstCurveColour + static_cast<int>(curve % kColourCount));
  pl.pllsty(1 + static_cast<int>(curve / kColourCount % kLineStyles));
}

// The curves, each cut at its gaps. Where a curve stops because its figure
// stops being defined (a gap follows or comes before), its last point is
// marked, and so is a point without neighbours.
void drawCurves(const PlplotFunctions& pl, const Chart& chart) {
  pl.plwidth(2);
  pl.plssym(0, 1.1);
  for (std::size_t c = 0; c < chart.curves.size(); ++c) {
    const ChartCurve& curve = chart.curves[c];
    useCurvePen(pl, c);
    for (const CurvePiece& piece : curvePieces(curve)) {
      const std::size_t i = piece.first, last = piece.first + piece.count - 1;
      if (piece.count > 1) pl.plline(static_cast<PLINT>(piece.count), &curve.x[i], &curve.y[i]);
      pl.pllsty(1);
      if (piece.markFirst) pl.plpoin(1, &curve.x[i], &curve.y[i], 17);
      if (piece.markLast) pl.plpoin(1, &curve.x[last], &curve.y[last], 17);
      useCurvePen(pl, c);
    }
  }
  pl.pllsty(1);
  pl.plwidth(1);
}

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

void plotInto(const PlplotFunctions& pl, const Chart& chart, const std::string& device, const std::string& path);
void plotCard(const PlplotFunctions& pl, const CardPage& page, const std::string& device, const std::string& path);

using Plotter = std::function<void(const PlplotFunctions&, const std::string& device, const std::string& drawing)>;
std::string drawInto(const std::string& path, const Plotter& plot);

}  // namespace

bool chartsAvailable() { return true; }

std::string drawChart(const Chart& chart, const std::string& path) {
  return drawInto(path, [&](const PlplotFunctions& pl, const std::string& device, const std::string& drawing) {
    plotInto(pl, chart, device, drawing);
  });
}

std::string drawCard(const CardPage& page, const std::string& path) {
  return drawInto(path, [&](const PlplotFunctions& pl, const std::string& device, const std::string& drawing) {
    plotCard(pl, page, device, drawing);
  });
}

namespace {

// A drawing is made into a new file beside `path` first, so that `path`
// is touched only once the drawing is complete: a file that was there stays
// as it was when drawing fails. A regular file (or none) is then replaced
// by the drawing in one rename; anything else (a device, a FIFO) gets the
// drawing's bytes.
std::string drawInto(const std::string& path, const Plotter& plot) {
  const std::string device = chartDevice(path);
  if (device.empty()) return "the file name must end in .svg, .png or .pdf";
  std::string loadError;
  const PlplotFunctions* pl = plplotFunctions(loadError);
  if (pl == nullptr) return loadError + " (charts are drawn with PLplot)";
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
  plot(*pl, device, drawing);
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

void plotInto(const PlplotFunctions& pl, const Chart& chart, const std::string& device, const std::string& path) {
  const ChartLayout layout = layOutChart(chart, kImageWidth, kImageHeight);
  const double W = layout.width, H = layout.height;

  pl.plsdev(device.c_str());
  pl.plsfnam(path.c_str());
  pl.plspage(0, 0, kImageWidth, kImageHeight, 0, 0);
  pl.plscolbg(255, 255, 255);
  pl.plscmap0n(kFirstCurveColour + kColourCount);
  pl.plscol0(1, 0, 0, 0);
  pl.plscol0(2, 215, 215, 215);
  for (int i = 0; i < kColourCount; ++i) {
    pl.plscol0(kFirstCurveColour + i, kCurveColours[i][0], kCurveColours[i][1], kCurveColours[i][2]);
  }
  pl.plinit();
  pl.pladv(0);

  // The plot, in the units of its axes.
  const PixelBox& p = layout.plot;
  pl.plvpor(p.left / W, p.right / W, 1 - p.bottom / H, 1 - p.top / H);
  pl.plwind(layout.x.low, layout.x.high, layout.y.low, layout.y.high);
  pl.plwidth(1);
  pl.plcol0(2);
  pl.plbox("g", layout.x.step, 0, "g", layout.y.step, 0);
  pl.plcol0(1);
  pl.plbox("bcst", layout.x.step, 0, "bcst", layout.y.step, 0);
  drawCurves(pl, chart);

  // Every text where the layout put it, in the image's pixels.
  pl.plvpor(0, 1, 0, 1);
  pl.plwind(0, W, 0, H);
  PLFLT defaultHeight = 0, height = 0, pageLeft = 0, pageRight = 0, pageBottom = 0, pageTop = 0;
  pl.plgchr(&defaultHeight, &height);
  pl.plgspa(&pageLeft, &pageRight, &pageBottom, &pageTop);
  const double pixelsPerMm = W / (pageRight - pageLeft);
  pl.plcol0(1);
  for (const PlacedText& t : layout.texts) {
    pl.plschr(0, t.height / (defaultHeight * pixelsPerMm));
    if (t.vertical) {
      pl.plptex(t.x, H - t.y, 0, 1, t.align, plotText(t.text).c_str());
    } else {
      pl.plptex(t.x, H - t.y, 1, 0, t.align, plotText(t.text).c_str());
    }
  }
  pl.plwidth(2);
  for (const LegendSample& sample : layout.samples) {
    useCurvePen(pl, sample.curve);
    const PLFLT xs[2] = {sample.x0, sample.x1};
    const PLFLT ys[2] = {H - sample.y, H - sample.y};
    pl.plline(2, xs, ys);
  }
  pl.plend();
}

// PNG cards are drawn at this many pixels per point of the paper.
constexpr double kCardPixelsPerPoint = 2;

void plotCard(const PlplotFunctions& pl, const CardPage& page, const std::string& device, const std::string& path) {
  // The cairo drivers take the page in points (pixels for PNG).
  const double scale = device == "pngcairo" ? kCardPixelsPerPoint : 1;
  const double W = page.width, H = page.height;
  pl.plsdev(device.c_str());
  pl.plsfnam(path.c_str());
  pl.plspage(0, 0, static_cast<PLINT>(std::lround(W * scale)), static_cast<PLINT>(std::lround(H * scale)), 0, 0);
  pl.plscolbg(255, 255, 255);
  pl.plscmap0n(3);
  pl.plscol0(1, 0, 0, 0);
  pl.plinit();
  pl.pladv(0);
  pl.plvpor(0, 1, 0, 1);
  pl.plwind(0, W, 0, H);
  PLFLT defaultHeight = 0, height = 0, pageLeft = 0, pageRight = 0, pageBottom = 0, pageTop = 0;
  pl.plgchr(&defaultHeight, &height);
  pl.plgspa(&pageLeft, &pageRight, &pageBottom, &pageTop);
  const double pointsPerMm = W / (pageRight - pageLeft);
  pl.plcol0(1);
  for (const CardRule& rule : page.rules) {
    pl.plwidth(rule.width * scale);
    const PLFLT xs[2] = {rule.x0, rule.x1};
    const PLFLT ys[2] = {H - rule.y0, H - rule.y1};
    pl.plline(2, xs, ys);
  }
  for (const PlacedText& t : page.texts) {
    pl.plschr(0, t.height / (defaultHeight * pointsPerMm));
    pl.plptex(t.x, H - t.y, 1, 0, t.align, plotText(t.text).c_str());
  }
  pl.plend();
}

}  // namespace

#endif

}  // namespace armorpen::table
