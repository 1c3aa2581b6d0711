// Whole sessions of the program printing to a PDF file: the same pages as
// the text printer gets, one PDF page each, every sheet in its half.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "pdf_inspection.h"
#include "printed_pages.h"
#include "report/page_layout.h"

namespace armorpen {
namespace {

// Runs the program on a golden session's script with the printer named.
// In a sanitizer build the program's exit must not count fontconfig's
// lasting configuration as a leak.
int runSession(const std::string& session, const std::string& printer, const std::string& paper) {
  const std::string command = "env -u ARMORPEN_PRINT_FORMAT LSAN_OPTIONS=suppressions=" ARMORPEN_LSAN_SUPPRESSIONS
                              " ARMORPEN_PAPER=" + paper + " ARMORPEN_PRINTER='" +
                              printer + "' '" + ARMORPEN_PROGRAM + "' < '" + ARMORPEN_SESSIONS_DIR + "/" +
                              session + ".script' > /dev/null 2>&1";
  return std::system(command.c_str());
}

std::string trimmedRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(PdfSessionTest, APdfFileHoldsTheSessionsPagesEachSheetInItsHalf) {
  test_support::TempDir dir;
  for (const std::string session : {"page-halves", "unit-words"}) {
    const std::vector<std::string> textPages = test_support::splitPages(test_support::goldenPrinterOutput(session));
    std::vector<std::string> shown;
    for (const std::string& page : textPages) {
      if (pageOfLines(printerPageLines(page)).showsText()) shown.push_back(page);
    }
    for (const auto& [paper, width, height] :
         {std::tuple{"a4", 595.276, 841.89}, std::tuple{"letter", 612.0, 792.0}}) {
      SCOPED_TRACE(session + " on " + paper);
      const std::string pdf = dir.file(session + "-" + paper + ".pdf");
      ASSERT_EQ(runSession(session, pdf, paper), 0);
      const std::vector<test_support::PdfTextPage> pages = test_support::readPdfText(pdf);
      ASSERT_EQ(pages.size(), shown.size()) << "one PDF page for each page that shows anything";
      for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const test_support::PdfTextPage& page = pages[p];
        EXPECT_NEAR(page.width, width, 0.01);
        EXPECT_NEAR(page.height, height, 0.01);
        std::vector<std::string> lines;
        for (const std::string& line : printerPageLines(shown[p])) {
          if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(trimmedRight(line));
        }
        ASSERT_EQ(page.lines.size(), lines.size());
        // A page that opens with the page header is cut below its
        // separator; one that opens with a sheet lies below the cut.
        std::size_t topLines = 0;
        if (lines.front().starts_with("** ARMORPEN")) {
          while (topLines < lines.size() && lines[topLines] != "** ** ** ** ** ** **") ++topLines;
          ++topLines;
        }
        const bool bottomAlone = lines.front() == "  **INPUTS:";
        const test_support::Word& first = page.lines.front().words.front();
        const double pitch = (first.xMax - first.xMin) / static_cast<double>(first.text.size());
        double left = 1e9;
        for (const test_support::TextLine& line : page.lines) left = std::min(left, line.words.front().xMin);
        for (std::size_t l = 0; l < lines.size(); ++l) {
          EXPECT_EQ(test_support::lineText(page.lines[l], left, pitch), lines[l]);
          if (l < topLines) {
            EXPECT_LT(page.lines[l].yMax(), height / 2) << lines[l];
          } else if (topLines > 0 || bottomAlone) {
            EXPECT_GT(page.lines[l].yMin(), height / 2) << lines[l];
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace armorpen
