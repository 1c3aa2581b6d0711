#include "report/page_layout.h"

#include <algorithm>
#include <cstddef>

#include "text/utf8.h"

namespace armorpen {

namespace {

// The height that `count` lines take, from the top of the first to the
// bottom of the last, per point of font size. Blank lines at the end take
// no room.
double blockHeight(const std::vector<PlacedLine>& lines, PageRegion region, const FontMetrics& font) {
  std::size_t count = 0;
  std::size_t index = 0;
  for (const PlacedLine& line : lines) {
    if (line.region != region) continue;
    ++index;
    if (!line.text.empty()) count = index;
  }
  if (count == 0) return 0;
  return static_cast<double>(count - 1) * font.lineSpacing + font.ascent + font.descent;
}

}  // namespace

PaperSize a4Paper() { return {"a4", 595.276, 841.890}; }
PaperSize letterPaper() { return {"letter", 612, 792}; }

// The form feed stands on a line of its own; text before it on its line
// would still be a line of the page.
std::vector<std::string> printerPageLines(std::string_view pageText) {
  const std::size_t formFeed = pageText.find('\f');
  const bool ejected = formFeed != std::string_view::npos;
  if (ejected) pageText = pageText.substr(0, formFeed);
  std::vector<std::string> lines;
  while (!pageText.empty()) {
    const std::size_t end = pageText.find('\n');
    if (end == std::string_view::npos) {
      lines.emplace_back(pageText);
      break;
    }
    lines.emplace_back(pageText.substr(0, end));
    pageText.remove_prefix(end + 1);
  }
  return lines;
}

bool PrintedPage::isCut() const {
  return std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.region != PageRegion::whole; });
}

bool PrintedPage::showsText() const {
  return std::any_of(lines.begin(), lines.end(),
                     [](const Line& line) { return line.text.find_first_not_of(' ') != std::string::npos; });
}

PrintedPage pageOfLines(const std::vector<std::string>& lines, PageRegion region) {
  PrintedPage page;
  for (const std::string& text : lines) page.lines.push_back({text, region});
  return page;
}

PageLayout layOutPage(const PrintedPage& page, const PaperSize& paper, const FontMetrics& font) {
  PageLayout layout;
  layout.paper = paper;
  layout.left = kPageMargin;
  layout.right = paper.width - kPageMargin;
  layout.top = kPageMargin;
  layout.bottom = paper.height - kPageMargin;
  layout.cutY = paper.height / 2;

  // A cut page keeps what is not on a half (nothing, as the program
  // prints) above the cut with the top sheet.
  layout.hasCut = page.isCut();
  for (const PrintedPage::Line& line : page.lines) {
    const PageRegion region = layout.hasCut && line.region == PageRegion::whole ? PageRegion::top : line.region;
    layout.lines.push_back({line.text, region, 0, 0});
  }

  const double topSpace = layout.hasCut ? layout.cutY - kCutClearance - layout.top : layout.bottom - layout.top;
  const double bottomSpace = layout.bottom - (layout.cutY + kCutClearance);
  const double printableWidth = layout.right - layout.left;

  std::size_t widest = 0;
  for (const PlacedLine& line : layout.lines) widest = std::max(widest, text::utf8CharacterCount(line.text));
  const std::size_t columns = std::max(widest, kPrinterColumns);

  double size = std::min(kLargestFontSize, printableWidth / (static_cast<double>(columns) * font.advance));
  for (const auto& [region, space] :
       {std::pair{PageRegion::top, topSpace}, std::pair{PageRegion::whole, topSpace},
        std::pair{PageRegion::bottom, bottomSpace}}) {
    const double height = blockHeight(layout.lines, region, font);
    if (height > 0) size = std::min(size, space / height);
  }
  layout.fontSize = size;

  // The columns are centred across the page.
  const double x = layout.left + (printableWidth - static_cast<double>(columns) * font.advance * size) / 2;
  double topBaseline = layout.top + font.ascent * size;
  double bottomBaseline = layout.cutY + kCutClearance + font.ascent * size;
  for (PlacedLine& line : layout.lines) {
    line.x = x;
    double& baseline = line.region == PageRegion::bottom ? bottomBaseline : topBaseline;
    line.baseline = baseline;
    baseline += font.lineSpacing * size;
  }
  return layout;
}

}  // namespace armorpen
