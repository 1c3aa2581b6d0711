#include "platform/windows/page_drawing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace armorpen::platform {
namespace {

// The drawing calls of a page, as they were made.
struct Call {
  enum class Kind { fontSize, cut, text } kind;
  double x = 0;  // the text's left end; the paper's width for the cut
  double y = 0;  // the baseline, the cut's height, or the font size
  std::string text;
};

class RecordingCanvas : public PageCanvas {
 public:
  void setFontSize(double points) override { calls.push_back({Call::Kind::fontSize, 0, points, {}}); }
  void cutLine(double y, double paperWidth) override {
    calls.push_back({Call::Kind::cut, paperWidth, y, {}});
  }
  void text(double x, double baseline, std::string_view text) override {
    calls.push_back({Call::Kind::text, x, baseline, std::string(text)});
  }
  std::vector<Call> calls;
};

// The printer pages of a golden session, each up to its form feed.
std::vector<std::string> sessionPages(const std::string& session) {
  std::ifstream file(std::string(ARMORPEN_SESSIONS_DIR) + "/" + session + ".printer", std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string text = bytes.str();
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 2) {
    pages.push_back(text.substr(start, end + 1 - start));
  }
  return pages;
}

// A fixed-pitch font's measures, like Courier New's.
FontMetrics courierLike() { return {0.6, 0.83, 0.3, 1.13}; }

// A page of two sheets: the cut across the paper first, then the type
// size, then one text call per line with something on it, in the page's
// order and where the layout put it.
TEST(PageDrawingTest, APageOfTwoSheetsIsTheCutAndItsLines) {
  const std::vector<std::string> pages = sessionPages("page-halves");
  ASSERT_FALSE(pages.empty());
  const PageLayout layout = layOutPage(pages[0], letterPaper(), courierLike());
  ASSERT_TRUE(layout.hasCut);
  RecordingCanvas canvas;
  drawPage(layout, canvas);

  ASSERT_GE(canvas.calls.size(), 3u);
  EXPECT_EQ(canvas.calls[0].kind, Call::Kind::cut);
  EXPECT_DOUBLE_EQ(canvas.calls[0].y, 396);
  EXPECT_DOUBLE_EQ(canvas.calls[0].x, 612);
  EXPECT_EQ(canvas.calls[1].kind, Call::Kind::fontSize);
  EXPECT_DOUBLE_EQ(canvas.calls[1].y, layout.fontSize);

  std::vector<const PlacedLine*> shown;
  for (const PlacedLine& line : layout.lines) {
    if (!line.text.empty()) shown.push_back(&line);
  }
  ASSERT_EQ(canvas.calls.size(), 2 + shown.size());
  bool sawBottom = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Call& call = canvas.calls[2 + i];
    EXPECT_EQ(call.kind, Call::Kind::text);
    EXPECT_EQ(call.text, shown[i]->text);
    EXPECT_DOUBLE_EQ(call.x, shown[i]->x);
    EXPECT_DOUBLE_EQ(call.y, shown[i]->baseline);
    // Each sheet on its own side of the cut.
    if (shown[i]->region == PageRegion::top) {
      EXPECT_LT(call.y, layout.cutY) << call.text;
    }
    if (shown[i]->region == PageRegion::bottom) {
      sawBottom = true;
      EXPECT_GT(call.y, layout.cutY) << call.text;
    }
  }
  EXPECT_TRUE(sawBottom);
  EXPECT_EQ(canvas.calls[2].text, "** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **");
}

TEST(PageDrawingTest, AWholePageHasNoCutAndBlankLinesDrawNothing) {
  const PageLayout layout = layOutPage("TITLE\n\n   \nLAST\n\f", a4Paper(), courierLike());
  RecordingCanvas canvas;
  drawPage(layout, canvas);
  ASSERT_EQ(canvas.calls.size(), 3u);
  EXPECT_EQ(canvas.calls[0].kind, Call::Kind::fontSize);
  EXPECT_EQ(canvas.calls[1].text, "TITLE");
  EXPECT_EQ(canvas.calls[2].text, "LAST");
  EXPECT_GT(canvas.calls[2].y, canvas.calls[1].y);
}

TEST(PrinterGeometryTest, PaperAndDeviceCoordinates) {
  // Letter at 600 dots per inch, printable from a quarter inch in.
  const PrinterGeometry letter{600, 600, 5100, 6600, 150, 150};
  const PaperSize paper = letter.paper();
  EXPECT_EQ(paper.name, "letter");
  EXPECT_DOUBLE_EQ(paper.width, 612);
  EXPECT_DOUBLE_EQ(paper.height, 792);
  // The page margin of half an inch is a quarter inch into the printable area.
  EXPECT_EQ(letter.deviceX(36), 150);
  EXPECT_EQ(letter.deviceY(36), 150);
  EXPECT_EQ(letter.deviceY(396), 3150);
  EXPECT_EQ(letter.deviceHeight(12), 100);

  // A4 at 300 by 600 dots per inch.
  const PrinterGeometry a4{300, 600, 2480, 7016, 0, 0};
  EXPECT_EQ(a4.paper().name, "a4");
  EXPECT_EQ(a4.deviceX(72), 300);
  EXPECT_EQ(a4.deviceY(72), 600);

  EXPECT_EQ((PrinterGeometry{600, 600, 6000, 6000, 0, 0}.paper().name), "custom");
  // A device that tells no resolution has no paper.
  EXPECT_DOUBLE_EQ(PrinterGeometry{}.paper().width, 0);
}

}  // namespace
}  // namespace armorpen::platform
