/*
 * Renders printer pages to PDF and checks the result from outside, through poppler's text and
 * picture tools. Text checks rebuild each line from word boxes and compare it with the printer's
 * own line, then test which half of the paper it lies in. Picture checks look for dark rows in a
 * rasterised page instead, so they do not depend on the text layer. A last test covers fonts that
 * must be refused. Each paper size is rendered, written to a scratch directory and read back
 * before the next.
 */
#include "report/pdf_pages.h"

#include <gtest/gtest.h>

#include "pdf_inspection.h"
#include "printed_pages.h"

namespace armorpen {
namespace {

using test_support::PageShape;

// The words of a printer line, blanks removed, as pdftotext reports them.
std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    // The last word has no blank after it, so `end` is npos: substr then stops at the end of the
    // line, and the next search from npos ends the loop. "  AB C" gives "AB" from 2 to 4, then "C"
    // from 5.
    const std::size_t end = line.find(' ', at);
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string withoutTrailingBlanks(std::string text) {
  // A line of blanks alone gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(PdfPagesTest, EveryShapeReadsBackLineForLineWithEachSheetInItsHalf) {
  const std::vector<PageShape> shapes = test_support::pageShapes();
  std::vector<PrintedPage> pages;
  for (const PageShape& shape : shapes) pages.push_back(test_support::printedPage(shape));
  test_support::TempDir dir;
  for (const PaperSize& paper : {a4Paper(), letterPaper()}) {
    SCOPED_TRACE(paper.name);
    const PdfDocument document = renderPdf(pages, paper);
    ASSERT_EQ(document.error, "");
    const std::string path = dir.file(paper.name + ".pdf");
    test_support::writeFile(path, document.bytes);
    const std::string info = test_support::commandOutput("pdfinfo '" + path + "'");
    // The line end in the pattern keeps a count of 7 from matching 70.
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages.size()) + "\n"), std::string::npos) << info;

    const std::vector<test_support::PdfTextPage> read = test_support::readPdfText(path);
    ASSERT_EQ(read.size(), shapes.size());
    for (std::size_t p = 0; p < shapes.size(); ++p) {
      const PageShape& shape = shapes[p];
      SCOPED_TRACE(shape.name);
      const test_support::PdfTextPage& page = read[p];
      EXPECT_NEAR(page.width, paper.width, 0.01);
      EXPECT_NEAR(page.height, paper.height, 0.01);

      // The printer's lines that show anything, with the index of each.
      const std::vector<std::string> printed = printerPageLines(shape.text);
      // Blank lines leave no words in the PDF, so they are skipped, but the original index is kept
      // because `topLines` counts blank lines too.
      std::vector<std::size_t> shown;
      for (std::size_t i = 0; i < printed.size(); ++i) {
        if (!wordsOf(printed[i]).empty()) shown.push_back(i);
      }
      ASSERT_EQ(page.lines.size(), shown.size());

      // The fixed pitch and the left edge, from the first line's first word.
      const test_support::Word& first = page.lines.front().words.front();
      // Box width over character count: a 10-character word 60 points wide gives a pitch of 6.
      const double pitch = (first.xMax - first.xMin) / static_cast<double>(first.text.size());
      // The leftmost word on the page stands for column 0, so the comparison needs at least one
      // line that starts without indentation.
      double left = 1e9;
      for (const test_support::TextLine& line : page.lines) left = std::min(left, line.words.front().xMin);
      const double middle = page.height / 2;
      for (std::size_t l = 0; l < shown.size(); ++l) {
        const std::size_t index = shown[l];
        const test_support::TextLine& line = page.lines[l];
        SCOPED_TRACE(printed[index]);
        EXPECT_EQ(test_support::lineText(line, left, pitch), withoutTrailingBlanks(printed[index]));
        EXPECT_GE(line.words.front().xMin, kPageMargin - 0.01);
        EXPECT_LE(line.xMax(), paper.width - kPageMargin + 0.01);
        EXPECT_GE(line.yMin(), kPageMargin - 0.01);
        EXPECT_LE(line.yMax(), paper.height - kPageMargin + 0.01);
        if (!shape.cut) continue;
        // With `topLines` 25, indexes 0 to 24 must lie above the middle; with 0, every line must
        // lie below it.
        if (index < shape.topLines) {
          EXPECT_LT(line.yMax(), middle);
        } else {
          EXPECT_GT(line.yMin(), middle);
        }
      }
    }
  }
}

TEST(PdfPagesTest, TheInkOfEachSheetLiesInItsHalfOfThePicture) {
  // Picked by position in pageShapes(): both are cut pages with text in both halves, which the ink
  // checks below need.
  const PageShape twoSheets = test_support::pageShapes()[0];
  const PageShape topAndIntroduction = test_support::pageShapes()[5];
  test_support::TempDir dir;
  for (const PaperSize& paper : {a4Paper(), letterPaper()}) {
    SCOPED_TRACE(paper.name);
    const PdfDocument document = renderPdf({test_support::printedPage(twoSheets), test_support::printedPage(topAndIntroduction)}, paper);
    ASSERT_EQ(document.error, "");
    const std::string path = dir.file("page.pdf");
    test_support::writeFile(path, document.bytes);
    int status = -1;
    // pdftoppm adds the page number to the prefix, giving page-1.png and page-2.png; the second
    // paper overwrites the first one's files.
    test_support::commandOutput("pdftoppm -png -r 50 '" + path + "' '" + dir.file("page") + "'", &status);
    ASSERT_EQ(status, 0);
    for (const std::string& picture : {dir.file("page-1.png"), dir.file("page-2.png")}) {
      SCOPED_TRACE(picture);
      const std::vector<bool> rows = test_support::inkRows(picture);
      ASSERT_FALSE(rows.empty());
      const std::size_t middle = rows.size() / 2;
      // Rows of ink near the edges of each half: both halves are used, and
      // a band around the middle, where the cut goes, stays clear.
      const auto inkBetween = [&](std::size_t from, std::size_t to) {
        // The range is half open, and find returns its end when no row holds ink.
        return std::find(rows.begin() + static_cast<std::ptrdiff_t>(from),
                         rows.begin() + static_cast<std::ptrdiff_t>(to), true) !=
               rows.begin() + static_cast<std::ptrdiff_t>(to);
      };
      // Letter paper at 50 dpi is 550 rows: the band is 9, the middle 275, and rows 266 to 283
      // must be clear.
      const std::size_t band = rows.size() / 60;  // 14 points of paper each side
      EXPECT_TRUE(inkBetween(0, middle / 4)) << "the top sheet starts near the top";
      EXPECT_TRUE(inkBetween(middle + band, middle + middle / 4)) << "the bottom part starts below the cut";
      EXPECT_FALSE(inkBetween(middle - band, middle + band)) << "nothing printed across the cut";
    }
  }
}

TEST(PdfPagesTest, AFontThatCannotBeFoundIsAnErrorNotASubstitute) {
  const PdfDocument document = renderPdf({pageOfLines({"A"})}, a4Paper(), "No Such Font Family Anywhere");
  EXPECT_TRUE(document.bytes.empty());
  EXPECT_NE(document.error.find("no font No Such Font Family Anywhere"), std::string::npos) << document.error;
  // This family has to be installed, or the error would not be the one about pitch.
  const PdfDocument proportional = renderPdf({pageOfLines({"A"})}, a4Paper(), "DejaVu Sans");
  EXPECT_TRUE(proportional.bytes.empty());
  EXPECT_NE(proportional.error.find("not fixed-pitch"), std::string::npos) << proportional.error;
}

}  // namespace
}  // namespace armorpen
