// A PDF file grown page by page with incremental updates, read as readers
// read it: every cross-reference section, followed back through /Prev,
// points at the objects it names, qpdf finds the file sound after every
// addition, poppler finds every page, in order, and each page looks and
// reads as cairo draws it in a document of its own.

#include "report/pdf_pages_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdf_inspection.h"
#include "printed_pages.h"
#include "tests/support/temp_dir.h"

namespace armorpen {
namespace {

using test_support::commandOutput;
using test_support::TempDir;
using test_support::writeFile;

PrintedPage pageText(int number) { return pageOfLines({"PAGE " + std::to_string(number) + " OF THE SESSION"}); }

std::vector<PrintedPage> pagesText(int from, int to) {
  std::vector<PrintedPage> pages;
  for (int number = from; number <= to; ++number) pages.push_back(pageText(number));
  return pages;
}

// Checks every section of the chain from the last startxref: each entry
// in use points at "N 0 obj" for its own N. Gives the sections read.
int checkCrossReferences(const std::string& file) {
  int sections = 0;
  std::size_t xref = std::stoul(file.substr(file.rfind("startxref") + 10));
  for (;;) {
    EXPECT_EQ(file.compare(xref, 4, "xref"), 0) << "at " << xref;
    if (file.compare(xref, 4, "xref") != 0) return sections;
    ++sections;
    std::size_t at = xref + 5;
    while (file.compare(at, 7, "trailer") != 0) {
      char* end = nullptr;
      const unsigned long first = std::strtoul(file.c_str() + at, &end, 10);
      const unsigned long count = std::strtoul(end, &end, 10);
      at = file.find('\n', static_cast<std::size_t>(end - file.c_str())) + 1;
      for (unsigned long k = 0; k < count; ++k, at += 20) {
        if (file[at + 17] != 'n') continue;
        const std::size_t offset = std::stoul(file.substr(at, 10));
        const std::string header = std::to_string(first + k) + " 0 obj";
        EXPECT_EQ(file.compare(offset, header.size(), header), 0) << header << " at " << offset;
      }
    }
    const std::size_t trailerEnd = file.find(">>", at);
    const std::size_t prev = file.find("/Prev", at);
    if (prev == std::string::npos || prev > trailerEnd) return sections;
    xref = std::stoul(file.substr(prev + 6));
  }
}

bool qpdfFindsSound(const std::string& path) {
  int status = -1;
  const std::string said = commandOutput("qpdf --check '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << said;
  return status == 0 && said.find("WARNING") == std::string::npos;
}

int pdfPages(const std::string& path) {
  const std::string info = commandOutput("pdfinfo '" + path + "' 2>&1");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The file as the printer leaves it after each addition: a document, then
// updates of one page, of pages that waited (a full disk), across the
// page tree's leaves and branches.
TEST(PdfPagesFileTest, EachUpdateAddsItsPagesAndTheFileStaysWhole) {
  TempDir dir;
  const std::string path = dir.file("grown.pdf");
  PdfPagesFile pdf(a4Paper());
  const PdfDocument first = pdf.document({pageText(1)});
  ASSERT_EQ(first.error, "");
  std::string file = first.bytes;
  pdf.written();
  const std::vector<std::vector<PrintedPage>> additions = {
      {pageText(2)}, pagesText(3, 4), {pageText(5)}, pagesText(6, 40), pagesText(41, 1030), {pageText(1031)}};
  int pages = 1;
  int sections = 1;
  for (const std::vector<PrintedPage>& added : additions) {
    const PdfDocument update = pdf.update(added);
    ASSERT_EQ(update.error, "");
    file += update.bytes;
    pdf.written();
    pages += static_cast<int>(added.size());
    ++sections;
    SCOPED_TRACE(pages);
    EXPECT_EQ(pdf.size(), file.size());
    EXPECT_EQ(pdf.pageCount(), static_cast<std::size_t>(pages));
    EXPECT_EQ(checkCrossReferences(file), sections);
    writeFile(path, file);
    EXPECT_TRUE(qpdfFindsSound(path));
    EXPECT_EQ(pdfPages(path), pages);
  }
  const std::string text = commandOutput("pdftotext '" + path + "' - 2>&1");
  std::size_t at = 0;
  for (int page = 1; page <= pages; ++page) {
    at = text.find("PAGE " + std::to_string(page) + " OF THE SESSION\n", at);
    ASSERT_NE(at, std::string::npos) << "page " << page << " in its place";
  }
}

TEST(PdfPagesFileTest, AnUpdateCountsOnlyOnceWritten) {
  PdfPagesFile pdf(letterPaper());
  const PdfDocument first = pdf.document({pageText(1)});
  ASSERT_EQ(first.error, "");
  EXPECT_FALSE(pdf.hasFile()) << "not before it is written";
  pdf.written();
  EXPECT_EQ(pdf.size(), first.bytes.size());
  const PdfDocument lost = pdf.update({pageText(2)});
  ASSERT_EQ(lost.error, "");
  EXPECT_EQ(pdf.size(), first.bytes.size()) << "an update that did not reach the file";
  // The next one is made for the file as it is.
  const PdfDocument update = pdf.update({pageText(2), pageText(3)});
  pdf.written();
  TempDir dir;
  writeFile(dir.file("sheets.pdf"), first.bytes + update.bytes);
  EXPECT_TRUE(qpdfFindsSound(dir.file("sheets.pdf")));
  EXPECT_EQ(pdfPages(dir.file("sheets.pdf")), 3);
}

TEST(PdfPagesFileTest, AFontThatCannotBeFoundIsAnError) {
  PdfPagesFile pdf(a4Paper(), "No Such Font Family Anywhere");
  const PdfDocument document = pdf.document({pageText(1)});
  EXPECT_NE(document.error.find("no font No Such Font Family Anywhere"), std::string::npos) << document.error;
  EXPECT_EQ(document.bytes, "");
}

// The font is in the file once: a page of two full sheets adds its own
// drawing and little else.
TEST(PdfPagesFileTest, APageOfTwoSheetsAddsAFewKilobytes) {
  const PrintedPage sheets = test_support::printedPage(test_support::pageShapes().front());
  PdfPagesFile pdf(a4Paper());
  const PdfDocument first = pdf.document({sheets});
  ASSERT_EQ(first.error, "");
  pdf.written();
  std::size_t added = 0;
  for (int page = 0; page < 10; ++page) {
    const PdfDocument update = pdf.update({sheets});
    ASSERT_EQ(update.error, "");
    pdf.written();
    added += update.bytes.size();
  }
  EXPECT_LE(added, 10u * 3 * 1024) << "ten pages";
}

// The red, green and blue of every pixel of a PNG picture.
std::vector<unsigned char> pixels(const std::string& pngPath, int& width, int& height) {
  std::vector<unsigned char> levels;
  cairo_surface_t* image = cairo_image_surface_create_from_png(pngPath.c_str());
  width = height = 0;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < height; ++y) levels.insert(levels.end(), data + y * stride, data + y * stride + 4 * width);
  }
  cairo_surface_destroy(image);
  return levels;
}

// Every page shape, as the last page of a grown file, is the picture cairo
// draws of it alone and reads back as its lines.
TEST(PdfPagesFileTest, AGrownPageLooksAndReadsAsCairoDrawsIt) {
  TempDir dir;
  for (const test_support::PageShape& shape : test_support::pageShapes()) {
    SCOPED_TRACE(shape.name);
    const PrintedPage page = test_support::printedPage(shape);
    PdfPagesFile pdf(a4Paper());
    const PdfDocument first = pdf.document({pageText(1)});
    ASSERT_EQ(first.error, "");
    pdf.written();
    const PdfDocument update = pdf.update({page});
    ASSERT_EQ(update.error, "");
    writeFile(dir.file("grown.pdf"), first.bytes + update.bytes);
    const PdfDocument alone = renderPdf({page}, a4Paper());
    ASSERT_EQ(alone.error, "");
    writeFile(dir.file("alone.pdf"), alone.bytes);
    for (const char* name : {"grown", "alone"}) {
      const std::string pdfPath = dir.file(std::string(name) + ".pdf");
      const int page = std::string(name) == "grown" ? 2 : 1;
      commandOutput("pdftoppm -png -r 100 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                    " -singlefile '" + pdfPath + "' '" + dir.file(name) + "'");
    }
    int width = 0, height = 0, aloneWidth = 0, aloneHeight = 0;
    const std::vector<unsigned char> grown = pixels(dir.file("grown.png"), width, height);
    const std::vector<unsigned char> drawn = pixels(dir.file("alone.png"), aloneWidth, aloneHeight);
    ASSERT_GT(width, 0);
    EXPECT_EQ(width, aloneWidth);
    EXPECT_EQ(height, aloneHeight);
    EXPECT_TRUE(grown == drawn) << "the same picture";

    const std::vector<test_support::PdfTextPage> read = test_support::readPdfText(dir.file("grown.pdf"));
    ASSERT_EQ(read.size(), 2u);
    const std::vector<test_support::PdfTextPage> readAlone = test_support::readPdfText(dir.file("alone.pdf"));
    ASSERT_EQ(readAlone.size(), 1u);
    // Line for line the words of the sheet's lines that show anything.
    std::vector<std::string> sheetLines;
    for (const std::string& line : printerPageLines(shape.text)) {
      if (line.find_first_not_of(' ') != std::string::npos) sheetLines.push_back(line);
    }
    ASSERT_EQ(read[1].lines.size(), sheetLines.size());
    for (std::size_t line = 0; line < sheetLines.size(); ++line) {
      std::string words;
      for (const test_support::Word& word : read[1].lines[line].words) words += (words.empty() ? "" : " ") + word.text;
      std::string expected;
      std::size_t at = 0;
      while ((at = sheetLines[line].find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = sheetLines[line].find(' ', at);
        expected += (expected.empty() ? "" : " ") + sheetLines[line].substr(at, end - at);
        at = end;
      }
      EXPECT_EQ(words, expected);
    }
    ASSERT_EQ(read[1].lines.size(), readAlone[0].lines.size());
    for (std::size_t line = 0; line < read[1].lines.size(); ++line) {
      const auto& words = read[1].lines[line].words;
      const auto& wordsAlone = readAlone[0].lines[line].words;
      ASSERT_EQ(words.size(), wordsAlone.size());
      for (std::size_t w = 0; w < words.size(); ++w) {
        EXPECT_EQ(words[w].text, wordsAlone[w].text);
        EXPECT_NEAR(words[w].xMin, wordsAlone[w].xMin, 0.01);
        EXPECT_NEAR(words[w].yMin, wordsAlone[w].yMin, 0.01);
      }
    }
  }
}

}  // namespace
}  // namespace armorpen
