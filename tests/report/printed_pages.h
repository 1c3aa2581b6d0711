#ifndef ARMORPEN_TESTS_REPORT_PRINTED_PAGES_H
#define ARMORPEN_TESTS_REPORT_PRINTED_PAGES_H

// Printer pages of every shape, taken from the golden sessions' printer
// output, for the layout and renderer tests.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/page_layout.h"

namespace armorpen::test_support {

// The printer output of a golden session.
inline std::string goldenPrinterOutput(const std::string& session) {
  std::ifstream file(std::string(ARMORPEN_SESSIONS_DIR) + "/" + session + ".printer", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The pages of printer output, each up to and including its form feed,
// without the line end after it (as a spooler job gets it).
inline std::vector<std::string> splitPages(const std::string& output) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t formFeed = output.find('\f', start);
    if (formFeed == std::string::npos) {
      pages.push_back(output.substr(start));
      break;
    }
    pages.push_back(output.substr(start, formFeed + 1 - start));
    start = formFeed + 1;
    if (start < output.size() && output[start] == '\n') ++start;
  }
  return pages;
}

inline std::string goldenPage(const std::string& session, std::size_t index) {
  return splitPages(goldenPrinterOutput(session)).at(index);
}

// A page of each shape; `topLines` is how many of its lines belong to the
// top sheet (0: no top sheet), `cut` whether the page is cut in two.
struct PageShape {
  std::string name;
  std::string text;
  std::size_t topLines;
  bool cut;
};

inline std::vector<PageShape> pageShapes() {
  const std::string twoSheets = goldenPage("page-halves", 0);
  const std::size_t separatorEnd = twoSheets.find("** ** ** ** ** ** **\n\n") + 22;
  return {
      {"two sheets with exit blocks", twoSheets, 25, true},
      {"two sheets, the bottom one without exit block", goldenPage("unit-words", 0), 25, true},
      {"top half alone, ejected", goldenPage("page-halves", 3), 26, true},
      {"top half alone without exit block", goldenPage("unit-words", 1), 22, true},
      {"introduction page", goldenPage("unit-words", 2), 0, false},
      {"introduction after a top half", goldenPage("page-halves", 1), 25, true},
      {"bottom sheet alone", twoSheets.substr(separatorEnd), 0, true},
  };
}

// A page of the shape as the program prints it: its first topLines lines
// on the top half and the rest on the bottom half of a cut page, all on
// the whole paper of a page without cut.
inline PrintedPage printedPage(const PageShape& shape) {
  PrintedPage page;
  const std::vector<std::string> lines = printerPageLines(shape.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const PageRegion region = !shape.cut ? PageRegion::whole : i < shape.topLines ? PageRegion::top : PageRegion::bottom;
    page.lines.push_back({lines[i], region});
  }
  return page;
}

}  // namespace armorpen::test_support

#endif
