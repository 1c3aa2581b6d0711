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
#include <fcntl.h>
#include <plplot.h>
#include <unistd.h>

#include <fstream>

#include "chart_layout.h"
#include "loader/shared_library.h"
#include "text/quoted.h"

// The folder PLplot opens its device drivers from: PLPLOT_DRV_DIR, or the
// one it was built with. Exported by the library, declared in its private
// header only.
extern "C" const char* plGetDrvDir(void);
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
  // PLplot's own SVG device writes its texts as <text> (cairo's would be
  // outlines that cannot be selected, searched or read aloud).
  if (endsWith(".svg")) return "svg";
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

std::string chartDeviceProblem(const std::string&) { return ""; }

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
#define ARMORPEN_PLPLOT_FUNCTIONS(X)                                                                    \
  X(c_plcol0) X(c_pllsty) X(c_plwidth) X(c_plline) X(c_plfill) X(c_plsdev) X(plsfile) X(c_plspage)      \
  X(c_plscolbg) X(c_plscmap0n) X(c_plscol0) X(c_plinit) X(c_pladv) X(c_plvpor) X(c_plwind) X(c_plbox)   \
  X(c_plgchr) X(c_plgspa) X(c_plschr) X(c_plptex) X(c_plend) X(plgDevs) X(plGetDrvDir)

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

// A round mark at (x, y), a filled polygon (a symbol would be a letter of
// the SVG's text). `rx` and `ry` are its radius in the units of each axis.
void markPoint(const PlplotFunctions& pl, double x, double y, double rx, double ry) {
  constexpr int kCorners = 20;
  PLFLT xs[kCorners], ys[kCorners];
  for (int k = 0; k < kCorners; ++k) {
    const double angle = 2 * 3.14159265358979323846 * k / kCorners;
    xs[k] = x + rx * std::cos(angle);
    ys[k] = y + ry * std::sin(angle);
  }
  pl.plfill(kCorners, xs, ys);
}

// The curves, each cut at its gaps. Where a curve stops because its figure
// stops being defined (a gap follows or comes before), its last point is
// marked, and so is a point without neighbours.
void drawCurves(const PlplotFunctions& pl, const Chart& chart, const ChartLayout& layout) {
  constexpr double kMarkRadius = 3.3;  // pixels
  const double rx = kMarkRadius * (layout.x.high - layout.x.low) / (layout.plot.right - layout.plot.left);
  const double ry = kMarkRadius * (layout.y.high - layout.y.low) / (layout.plot.bottom - layout.plot.top);
  pl.plwidth(2);
  for (std::size_t c = 0; c < chart.curves.size(); ++c) {
    const ChartCurve& curve = chart.curves[c];
    useCurvePen(pl, c);
    for (const CurvePiece& piece : curvePieces(curve)) {
      const std::size_t i = piece.first, last = piece.first + piece.count - 1;
      if (piece.count > 1) pl.plline(static_cast<PLINT>(piece.count), &curve.x[i], &curve.y[i]);
      if (piece.markFirst) markPoint(pl, curve.x[i], curve.y[i], rx, ry);
      if (piece.markLast) markPoint(pl, curve.x[last], curve.y[last], rx, ry);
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
  if (device == "svg") return end.find("</svg>") != std::string_view::npos;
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

void plotInto(const PlplotFunctions& pl, const Chart& chart, const std::string& device, std::FILE* file);
void plotCard(const PlplotFunctions& pl, const CardPage& page, const std::string& device, std::FILE* file);

// Draws with `plot` into the open drawing file (PLplot closes it).
using Plotter = std::function<void(const PlplotFunctions&, const std::string& device, std::FILE* file)>;
std::string drawInto(const std::string& path, const Plotter& plot);

}  // namespace

bool chartsAvailable() { return true; }

namespace {

// The Debian package that holds the driver of `device`.
std::string devicePackage(const std::string& device) {
  const std::string package = device == "svg" ? ARMORPEN_PLPLOT_SVG_PACKAGE : ARMORPEN_PLPLOT_CAIRO_PACKAGE;
  if (!package.empty()) return "the Debian package " + package;
  return device == "svg" ? "PLplot's svg driver" : "PLplot's cairo driver";
}

// Whether a "*.driver_info" file of `folder` lists `device` (a line
// "device:description:...", as PLplot reads them).
bool folderListsDevice(const std::string& folder, const std::string& device) {
  namespace fs = std::filesystem;
  std::error_code code;
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    if (it->path().extension() != ".driver_info") continue;
    std::ifstream file(it->path());
    for (std::string line; std::getline(file, line);) {
      if (line.starts_with(device + ":")) return true;
    }
  }
  return false;
}

}  // namespace

std::string chartDeviceProblem(const std::string& path) {
  const std::string device = chartDevice(path);
  if (device.empty()) return "the file name must end in .svg, .png or .pdf";
  std::string loadError;
  const PlplotFunctions* pl = plplotFunctions(loadError);
  if (pl == nullptr) return loadError + " (charts are drawn with PLplot)";
  // PLplot ends the program when its drivers folder lists no device at
  // all, and asks at the terminal for another device when the one named
  // is missing: the folder is read first, and PLplot asked only when it
  // lists the device.
  const char* folder = pl->plGetDrvDir();
  bool listed = folder != nullptr && folderListsDevice(folder, device);
  if (listed) {
    constexpr int kMostDevices = 256;
    const char* menus[kMostDevices] = {};
    const char* names[kMostDevices] = {};
    const char** menuList = menus;
    const char** nameList = names;
    int count = kMostDevices;
    pl->plgDevs(&menuList, &nameList, &count);
    listed = false;
    for (int i = 0; i < std::min(count, kMostDevices); ++i) listed = listed || (names[i] != nullptr && device == names[i]);
  }
  if (listed) return "";
  return "PLplot has no " + device + " device in " + (folder != nullptr ? text::quoteName(folder) : "its drivers folder") +
         "; it comes with " + devicePackage(device);
}

namespace {

// PLplot's prompts read standard input. While it draws, its standard
// input is /dev/null, so that nothing of PLplot's can wait for the user's
// terminal or read the program's piped input; it is given back after.
class NoStandardInput {
 public:
  NoStandardInput() : saved_(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3)) {
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0) return;
    // Where standard input was closed, /dev/null takes its place itself.
    if (nothing != STDIN_FILENO) {
      ::dup2(nothing, STDIN_FILENO);
      ::close(nothing);
    }
    replaced_ = true;
  }
  NoStandardInput(const NoStandardInput&) = delete;
  NoStandardInput& operator=(const NoStandardInput&) = delete;
  ~NoStandardInput() {
    if (replaced_ && saved_ >= 0) {
      ::dup2(saved_, STDIN_FILENO);
    } else if (replaced_) {
      ::close(STDIN_FILENO);  // closed, as it was
    }
    if (saved_ >= 0) ::close(saved_);
  }

 private:
  int saved_;
  bool replaced_ = false;
};

}  // namespace

std::string drawChart(const Chart& chart, const std::string& path) {
  return drawInto(path, [&](const PlplotFunctions& pl, const std::string& device, std::FILE* file) {
    plotInto(pl, chart, device, file);
  });
}

std::string drawCard(const CardPage& page, const std::string& path) {
  return drawInto(path, [&](const PlplotFunctions& pl, const std::string& device, std::FILE* file) {
    plotCard(pl, page, device, file);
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
  if (std::string problem = chartDeviceProblem(path); !problem.empty()) return problem;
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
  // The drawing's file is made here, exclusively, under a name nobody else
  // has, and PLplot gets it open: PLplot never sees a file name, which it
  // would read as a pattern (%n) and, when it cannot open it, ask for
  // another at the terminal. Where the folder takes no new file, it goes
  // to the temporary folder and its bytes are copied.
  const NoStandardInput guard;  // before the file is made: it must not become standard input
  std::string drawing;
  std::FILE* file = nullptr;
  for (int attempt = 0; file == nullptr; ++attempt) {
    const std::string name =
        ".armorpen-chart-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".drawing";
    const std::string candidate = ((replaceable ? folder : fs::temp_directory_path(code)) / name).string();
    if ((file = std::fopen(candidate.c_str(), "wbx")) != nullptr) {
      drawing = candidate;
    } else if (replaceable && errno != EEXIST) {
      replaceable = false;
    } else if (errno != EEXIST || attempt >= 100) {
      return std::strerror(errno);
    }
  }
  plot(*pl, device, file);  // PLplot closes the file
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

// The character scale (plschr) that makes a text a given height in the
// units of the window: the driver gives its default character height and
// the page in millimetres, and the window spans the page's `width` units.
struct TextScale {
  PLFLT defaultHeight = 0;
  double unitsPerMm = 0;
  double of(double height) const { return height / (defaultHeight * unitsPerMm); }
};

TextScale textScale(const PlplotFunctions& pl, double width) {
  TextScale scale;
  PLFLT height = 0, pageLeft = 0, pageRight = 0, pageBottom = 0, pageTop = 0;
  pl.plgchr(&scale.defaultHeight, &height);
  pl.plgspa(&pageLeft, &pageRight, &pageBottom, &pageTop);
  scale.unitsPerMm = width / (pageRight - pageLeft);
  return scale;
}

void plotInto(const PlplotFunctions& pl, const Chart& chart, const std::string& device, std::FILE* file) {
  const ChartLayout layout = layOutChart(chart, kImageWidth, kImageHeight);
  const double W = layout.width, H = layout.height;

  pl.plsdev(device.c_str());
  pl.plsfile(file);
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
  drawCurves(pl, chart, layout);

  // Every text where the layout put it, in the image's pixels.
  pl.plvpor(0, 1, 0, 1);
  pl.plwind(0, W, 0, H);
  const TextScale textHeight = textScale(pl, W);
  pl.plcol0(1);
  for (const PlacedText& t : layout.texts) {
    pl.plschr(0, textHeight.of(t.height));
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

void plotCard(const PlplotFunctions& pl, const CardPage& page, const std::string& device, std::FILE* file) {
  // The drivers take the page in points (pixels for PNG).
  const double scale = device == "pngcairo" ? kCardPixelsPerPoint : 1;
  const double W = page.width, H = page.height;
  pl.plsdev(device.c_str());
  pl.plsfile(file);
  pl.plspage(0, 0, static_cast<PLINT>(std::lround(W * scale)), static_cast<PLINT>(std::lround(H * scale)), 0, 0);
  pl.plscolbg(255, 255, 255);
  pl.plscmap0n(3);
  pl.plscol0(1, 0, 0, 0);
  pl.plinit();
  pl.pladv(0);
  pl.plvpor(0, 1, 0, 1);
  pl.plwind(0, W, 0, H);
  const TextScale textHeight = textScale(pl, W);
  pl.plcol0(1);
  for (const CardRule& rule : page.rules) {
    pl.plwidth(rule.width * scale);
    const PLFLT xs[2] = {rule.x0, rule.x1};
    const PLFLT ys[2] = {H - rule.y0, H - rule.y1};
    pl.plline(2, xs, ys);
  }
  for (const PlacedText& t : page.texts) {
    pl.plschr(0, textHeight.of(t.height));
    pl.plptex(t.x, H - t.y, 1, 0, t.align, plotText(t.text).c_str());
  }
  pl.plend();
}

}  // namespace

#endif

}  // namespace armorpen::table
