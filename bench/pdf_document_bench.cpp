// cairo drawing printer pages as one PDF document, for
// bench/pdf_printing_bench.sh: the pages of a text printer file (each up to
// its form feed) drawn with renderPdf in a single call and written to a
// file, timed by the script as a whole process.
//
// Usage: pdf_document_bench PRINTER_TEXT_FILE PDF_FILE

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "report/page_layout.h"
#include "report/pdf_pages.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pdf_document_bench PRINTER_TEXT_FILE PDF_FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::vector<armorpen::PrintedPage> pages;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\f', start);
    end = end == std::string::npos ? all.size() : end + 1;
    const armorpen::PrintedPage page =
        armorpen::pageOfLines(armorpen::printerPageLines(all.substr(start, end - start)));
    if (page.showsText()) pages.push_back(page);
    start = end;
    if (start < all.size() && all[start] == '\n') ++start;
  }
  const armorpen::PdfDocument document = armorpen::renderPdf(pages, armorpen::a4Paper());
  if (!document.error.empty()) {
    std::cerr << "pdf_document_bench: " << document.error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << document.bytes;
  out.close();
  if (!out) {
    std::cerr << "pdf_document_bench: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << pages.size() << "\n";
  return 0;
}
