// A PDF grown page by page with incremental updates, read as readers read
// it: every cross-reference section, followed back through /Prev, points at
// the objects it names, and poppler finds every page, in order, with its
// words.

#include "report/pdf_growth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "report/pdf_pages.h"
#include "pdf_inspection.h"
#include "tests/support/temp_dir.h"

namespace armorpen {
namespace {

using test_support::commandOutput;
using test_support::TempDir;
using test_support::writeFile;

PrintedPage pageText(int number) { return pageOfLines({"PAGE " + std::to_string(number) + " OF THE SESSION"}); }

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

TEST(PdfGrowthTest, EachUpdateAddsItsPagesAndTheFileStaysWhole) {
  const PdfDocument first = renderPdf({pageText(1)}, a4Paper());
  ASSERT_EQ(first.error, "");
  PdfGrowth growth;
  ASSERT_TRUE(growth.begin(first.bytes));
  std::string file = first.bytes;
  TempDir dir;
  const std::string path = dir.file("grown.pdf");
  // One page, then two at once (pages that waited for a full disk), then one.
  const std::vector<std::vector<PrintedPage>> additions = {{pageText(2)}, {pageText(3), pageText(4)}, {pageText(5)}};
  int pages = 1;
  for (const std::vector<PrintedPage>& added : additions) {
    const PdfDocument more = renderPdf(added, a4Paper());
    ASSERT_EQ(more.error, "");
    const std::optional<std::string> update = growth.update(more.bytes);
    ASSERT_TRUE(update.has_value());
    file += *update;
    growth.appended();
    pages += static_cast<int>(added.size());
    EXPECT_EQ(growth.size(), file.size());
    EXPECT_EQ(growth.pageCount(), static_cast<std::size_t>(pages));
    EXPECT_EQ(checkCrossReferences(file), pages == 2 ? 2 : pages == 4 ? 3 : 4);
    writeFile(path, file);
    int status = -1;
    const std::string info = commandOutput("pdfinfo '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
  }
  const std::string text = commandOutput("pdftotext '" + path + "' - 2>&1");
  std::size_t at = 0;
  for (int page = 1; page <= 5; ++page) {
    at = text.find("PAGE " + std::to_string(page) + " OF THE SESSION", at);
    EXPECT_NE(at, std::string::npos) << "page " << page << " in its place: " << text;
  }
}

TEST(PdfGrowthTest, WhatIsNotSuchADocumentIsNotGrown) {
  PdfGrowth growth;
  EXPECT_FALSE(growth.begin("not a PDF at all\n"));
  EXPECT_FALSE(growth.begin("%PDF-1.5\nstartxref\n99999\n%%EOF\n"));
  const PdfDocument first = renderPdf({pageText(1)}, a4Paper());
  ASSERT_TRUE(growth.begin(first.bytes));
  EXPECT_FALSE(growth.update("%PDF-1.5\n%%EOF\n").has_value());
  EXPECT_FALSE(growth.update(first.bytes.substr(0, first.bytes.size() / 2)).has_value());
  // A failed update leaves the growth where it was.
  const std::optional<std::string> update = growth.update(renderPdf({pageText(2)}, a4Paper()).bytes);
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(growth.size(), first.bytes.size());
}

}  // namespace
}  // namespace armorpen
