/*
 * Lays out printed pages with fixed font measures and checks the geometry by recomputing each
 * line's box. Distances are in points and y grows downward from the top of the paper; the font's
 * measures are fractions of the type size. The sample shapes are tried on both papers for staying
 * inside their limits and for using the largest type that fits, and odd texts follow. Lines are
 * matched by index with those of printerPageLines, blank ones included.
 */
#include "report/page_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "printed_pages.h"

namespace armorpen {
namespace {

using test_support::PageShape;

// DejaVu Sans Mono's measures, as the PDF renderer reads them.
const FontMetrics kFont{0.602, 0.928, 0.236, 1.164};

std::string describe(const PageShape& shape, const PaperSize& paper) { return shape.name + " on " + paper.name; }

TEST(PageLayoutTest, EachShapeKeepsItsSheetsInTheirHalvesAndEveryLineInsideTheMargins) {
  for (const PaperSize& paper : {a4Paper(), letterPaper()}) {
    for (const PageShape& shape : test_support::pageShapes()) {
      SCOPED_TRACE(describe(shape, paper));
      const PageLayout layout = layOutPage(test_support::printedPage(shape), paper, kFont);
      const std::vector<std::string> texts = printerPageLines(shape.text);
      // Has to stop the test on a mismatch, since the loop below reads layout.lines with the
      // indexes of texts.
      ASSERT_EQ(layout.lines.size(), texts.size());
      EXPECT_EQ(layout.hasCut, shape.cut);
      // The middle of the paper is given even for a shape without a cut.
      EXPECT_DOUBLE_EQ(layout.cutY, paper.height / 2);
      const double size = layout.fontSize;
      EXPECT_GT(size, 9.5);  // readable on both papers
      EXPECT_LE(size, kLargestFontSize);
      double previous = 0;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const PlacedLine& line = layout.lines[i];
        EXPECT_EQ(line.text, texts[i]);
        // A line's box is rebuilt from its baseline. At size 10 it reaches 9.28 points above and
        // 2.36 below, and 80 characters are 481.6 points wide. The 1e-9 in the checks absorbs
        // rounding.
        const double top = line.baseline - kFont.ascent * size;
        const double bottom = line.baseline + kFont.descent * size;
        const double right = line.x + static_cast<double>(line.text.size()) * kFont.advance * size;
        EXPECT_GE(line.x, layout.left - 1e-9) << i;
        EXPECT_LE(right, layout.right + 1e-9) << i;
        EXPECT_GE(top, layout.top - 1e-9) << i;
        // A blank line draws nothing, so it may hang below the limit, but it still has to keep its
        // place in the order.
        if (!line.text.empty()) {
          EXPECT_LE(bottom, layout.bottom + 1e-9) << i;
        }
        EXPECT_GT(line.baseline, previous) << "lines keep their order";
        previous = line.baseline;
        if (!shape.cut) {
          EXPECT_EQ(line.region, PageRegion::whole);
        } else if (i < shape.topLines) {
          EXPECT_EQ(line.region, PageRegion::top) << i;
          if (!line.text.empty()) {
            EXPECT_LE(bottom, layout.cutY - kCutClearance + 1e-9) << i;
          }
        } else {
          // The first line at index topLines already belongs to the bottom sheet, and its top
          // edge, not its baseline, must clear the cut.
          EXPECT_EQ(line.region, PageRegion::bottom) << i;
          EXPECT_GE(top, layout.cutY + kCutClearance - 1e-9) << i;
        }
      }
    }
  }
}

TEST(PageLayoutTest, TheFontIsAsLargeAsFits) {
  // Either a printer line of 80 columns spans the printable width, or a
  // half (or the whole page) is filled down to its limit.
  for (const PaperSize& paper : {a4Paper(), letterPaper()}) {
    for (const PageShape& shape : test_support::pageShapes()) {
      SCOPED_TRACE(describe(shape, paper));
      const PageLayout layout = layOutPage(test_support::printedPage(shape), paper, kFont);
      std::size_t widest = 0;
      // Each line with text overwrites the value for its half, and since lines run down the page
      // the last one left is the lowest. A whole page counts as a top half.
      double lowestTop = 0;
      double lowestBottom = 0;
      for (const PlacedLine& line : layout.lines) {
        widest = std::max(widest, line.text.size());
        if (line.text.empty()) continue;
        const double bottom = line.baseline + kFont.descent * layout.fontSize;
        (line.region == PageRegion::bottom ? lowestBottom : lowestTop) = bottom;
      }
      // A page of short lines is still measured as kPrinterColumns wide, so few words on a page do
      // not make its type larger.
      const double width = static_cast<double>(std::max(widest, kPrinterColumns)) * kFont.advance * layout.fontSize;
      const double topLimit = layout.hasCut ? layout.cutY - kCutClearance : layout.bottom;
      const bool fillsWidth = std::abs(width - (layout.right - layout.left)) < 1e-6;
      const bool fillsHeight =
          std::abs(lowestTop - topLimit) < 1e-6 || std::abs(lowestBottom - layout.bottom) < 1e-6;
      // If neither limit were touched, a larger size would still fit.
      EXPECT_TRUE(fillsWidth || fillsHeight) << width << " " << lowestTop << " " << lowestBottom;
    }
  }
  // On A4 every shape is wide rather than tall: all get the same type.
  for (const PageShape& shape : test_support::pageShapes()) {
    // With half-inch margins 523.276 points remain, and 80 columns of 0.602 give a size of about
    // 10.87.
    const PageLayout layout = layOutPage(test_support::printedPage(shape), a4Paper(), kFont);
    EXPECT_NEAR(layout.fontSize, (595.276 - 2 * kPageMargin) / (80 * kFont.advance), 1e-6) << shape.name;
  }
  // A line wider than a printer's makes the type smaller, still inside.
  const PageLayout wide = layOutPage(pageOfLines({std::string(160, 'x')}), a4Paper(), kFont);
  // Twice the columns give half the size, about 5.43.
  EXPECT_NEAR(wide.fontSize, (595.276 - 2 * kPageMargin) / (160 * kFont.advance), 1e-6);
}

TEST(PageLayoutTest, BottomSheetStartsJustBelowTheCutAndTopSheetAtTheTopMargin) {
  const PageLayout layout = layOutPage(test_support::printedPage(test_support::pageShapes()[0]), letterPaper(), kFont);
  const double ascent = kFont.ascent * layout.fontSize;
  EXPECT_DOUBLE_EQ(layout.lines.front().baseline, kPageMargin + ascent);
  // Index 25 is the first line of the bottom sheet, and 396 is half of letter's 792 points. The
  // ascent is added because the clearance is kept to the top of the letters.
  EXPECT_DOUBLE_EQ(layout.lines[25].baseline, 396 + kCutClearance + ascent);
  EXPECT_EQ(layout.lines[25].text, "  **INPUTS:");
}

TEST(PageLayoutTest, OddPagesStayInsideThePaper) {
  const PageShape twoSheets = test_support::pageShapes()[0];
  struct Case {
    std::string name;
    std::string text;
  };
  // These strain one limit each: 400 columns force the type down to about 2.17 by width, and 200
  // lines force it down by height. Dropping the last character of the sample takes away its form
  // feed.
  const std::vector<Case> cases = {
      {"an eject alone", "\f"},
      {"nothing at all", ""},
      {"a page left without its form feed", twoSheets.text.substr(0, twoSheets.text.size() - 1)},
      {"a sheet cut short before its separator", twoSheets.text.substr(0, 300)},
      {"a very long line", std::string(400, 'x') + "\n\f"},
      {"many lines", [] {
         std::string text;
         for (int i = 0; i < 200; ++i) text += "line\n";
         return text + "\f";
       }()},
      {"text after the form feed is the next page's", "A\n\fB\nC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageLayout layout = layOutPage(pageOfLines(printerPageLines(c.text)), a4Paper(), kFont);
    // For a page without lines the loop below checks nothing, so this is what shows that the size
    // stays usable.
    EXPECT_GT(layout.fontSize, 0);
    for (const PlacedLine& line : layout.lines) {
      EXPECT_LE(line.x + static_cast<double>(line.text.size()) * kFont.advance * layout.fontSize,
                layout.right + 1e-9);
      EXPECT_LE(line.baseline + kFont.descent * layout.fontSize, layout.bottom + 1e-9);
    }
  }
  // Reading stops at the first form feed, so B and C are left out, and a form feed alone gives no
  // lines rather than one blank line.
  EXPECT_EQ(printerPageLines("A\n\fB\nC\n"), std::vector<std::string>{"A"});
  EXPECT_TRUE(printerPageLines("\f").empty());
}

}  // namespace
}  // namespace armorpen
