#include "report/page_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printed_pages.h"

namespace armorpen {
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

// A fixed-pitch font's measures, like Courier New's.
FontMetrics courierLike() { return {0.6, 0.83, 0.3, 1.13}; }

// A page of two sheets: the cut across the paper first, then the type
// size, then one text call per line with something on it, in the page's
// order and where the layout put it.
TEST(PageDrawingTest, APageOfTwoSheetsIsTheCutAndItsLines) {
  const PageLayout layout = layOutPage(test_support::printedPage(test_support::pageShapes()[0]), letterPaper(),
                                      courierLike());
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
  const PageLayout layout = layOutPage(pageOfLines({"TITLE", "", "   ", "LAST"}), a4Paper(), courierLike());
  RecordingCanvas canvas;
  drawPage(layout, canvas);
  ASSERT_EQ(canvas.calls.size(), 3u);
  EXPECT_EQ(canvas.calls[0].kind, Call::Kind::fontSize);
  EXPECT_EQ(canvas.calls[1].text, "TITLE");
  EXPECT_EQ(canvas.calls[2].text, "LAST");
  EXPECT_GT(canvas.calls[2].y, canvas.calls[1].y);
}

}  // namespace
}  // namespace armorpen
