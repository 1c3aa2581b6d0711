#ifndef ARMORPEN_REPORT_PDF_PAGES_H
#define ARMORPEN_REPORT_PDF_PAGES_H

// Printer pages drawn as a PDF document, one PDF page per printer page,
// laid out by layOutPage in a fixed-pitch font found through fontconfig.

#include <string>
#include <string_view>
#include <vector>

#include "report/page_layout.h"

namespace armorpen {

// A PDF document in memory, or why there is none.
struct PdfDocument {
  std::string bytes;
  // Empty on success; else what failed, in words for one line.
  std::string error;
};

// Draws `pages` on paper of the given size, each laid out by layOutPage. `fontFamily` names the font; a family that
// fontconfig cannot find, or one that is not fixed-pitch, is an error (no
// other font is put in its place, since a proportional font would break the
// columns of the sheets).
PdfDocument renderPdf(const std::vector<PrintedPage>& pages, const PaperSize& paper,
                      std::string_view fontFamily = kPageFontFamily);

// The document information of every PDF of printed pages.
inline constexpr const char* kPdfTitle = "armorpen printed pages";
inline constexpr const char* kPdfCreator = "armorpen";

// The characters printed pages are made of: printable ASCII. An embedded
// font that holds these holds every glyph a sheet uses.
inline constexpr char kFirstPrintable = ' ';
inline constexpr char kLastPrintable = '~';

// The page font as cairo embeds it, for documents that draw their pages
// without cairo: a one-page document that shows every printable character
// once (its font holds every glyph, coded as in WinAnsiEncoding), and the
// font's measures as renderPdf lays pages out with them.
struct PdfFontSample {
  std::string document;
  FontMetrics metrics;
  // Empty on success; else what failed, in words for one line.
  std::string error;
};
PdfFontSample renderFontSample(std::string_view fontFamily = kPageFontFamily);

}  // namespace armorpen

#endif
