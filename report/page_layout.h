#ifndef ARMORPEN_REPORT_PAGE_LAYOUT_H
#define ARMORPEN_REPORT_PAGE_LAYOUT_H

// Where the lines of one printer page stand on a sheet of paper. Shared by
// every renderer that draws printed pages (a PDF, a printer's own drawing
// calls): it places lines and draws nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/page_region.h"

namespace armorpen {

// A paper size in PostScript points (1/72 inch), portrait.
struct PaperSize {
  std::string name;
  double width = 0;
  double height = 0;
};

PaperSize a4Paper();
PaperSize letterPaper();

// The measures of a fixed-pitch font, per point of font size.
struct FontMetrics {
  double advance = 0.6;   // width of every character
  double ascent = 0.93;   // above the baseline
  double descent = 0.24;  // below the baseline
  double lineSpacing = 1.17;  // from one baseline to the next
};

// The fixed-pitch font of printed pages, and its measures (its advance,
// ascent and descent in font units of 2048, the line spacing their sum)
// for a renderer that cannot measure it.
inline constexpr std::string_view kPageFontFamily = "DejaVu Sans Mono";
inline constexpr FontMetrics kPageFontMeasures{1233.0 / 2048, 1901.0 / 2048, 483.0 / 2048, 2384.0 / 2048};

// One printer page as a value: its lines, each exactly as the printer got
// it without its line end (blank lines kept, the form feed left out), in
// the part of the paper the program printed it on. The part is told by
// whoever prints, who knows which half a sheet fills.
struct PrintedPage {
  struct Line {
    std::string text;
    PageRegion region = PageRegion::whole;
  };
  std::vector<Line> lines;

  // Whether the page is cut in two: some line is on a half.
  bool isCut() const;
  // Whether any line shows anything (an eject of an empty page shows
  // nothing, and needs no sheet of paper of its own).
  bool showsText() const;
};

// A page of text lines (as printerPageLines() gives them) all in one part.
PrintedPage pageOfLines(const std::vector<std::string>& lines, PageRegion region = PageRegion::whole);

struct PlacedLine {
  // The line exactly as the printer got it, without its line end. Blank
  // lines are kept (with empty text) so the lines match the page's lines.
  std::string text;
  PageRegion region = PageRegion::whole;
  double x = 0;         // left end of the line, from the paper's left edge
  double baseline = 0;  // from the paper's top edge
};

struct PageLayout {
  PaperSize paper;
  double fontSize = 0;
  // Whether the page is meant to be cut in two; the cut is at cutY.
  bool hasCut = false;
  double cutY = 0;
  // The printable area every line keeps inside.
  double left = 0, right = 0, top = 0, bottom = 0;
  std::vector<PlacedLine> lines;
};

// The margins around the printable area and the clear band on each side of
// the cut, in points.
inline constexpr double kPageMargin = 36;
inline constexpr double kCutClearance = 18;
// The width in characters that the font size is chosen for: a line
// printer's line. Pages whose lines are all shorter get the same type as
// the others, so every sheet of a session looks alike; a wider line makes
// the type smaller.
inline constexpr std::size_t kPrinterColumns = 80;
// The largest font size used, so that large paper does not get outsized
// type.
inline constexpr double kLargestFontSize = 12;

// Lays out one printer page. The font size is the largest (up to
// kLargestFontSize) at which kPrinterColumns characters, or the widest line
// if it is wider, fit the printable width and every region's lines fit its
// height.
PageLayout layOutPage(const PrintedPage& page, const PaperSize& paper, const FontMetrics& font);

// The lines of a printer page's text (lines ended by '\n', up to and
// including its form feed), without line ends and without the form feed.
// Text after the first form feed belongs to the next page and is ignored.
std::vector<std::string> printerPageLines(std::string_view pageText);

}  // namespace armorpen

#endif
