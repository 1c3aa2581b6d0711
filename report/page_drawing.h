#ifndef ARMORPEN_REPORT_PAGE_DRAWING_H
#define ARMORPEN_REPORT_PAGE_DRAWING_H

// A laid-out printer page (page_layout.h) as drawing calls on a canvas.
// Each way of putting pages on paper is a canvas: cairo's for PDF pages
// (pdf_pages.h), GDI's for a Windows printer; tests record the calls.

#include <string_view>

#include "report/page_layout.h"

namespace armorpen {

// The drawing calls a printed page is made of, in points from the paper's
// top left corner.
class PageCanvas {
 public:
  virtual ~PageCanvas() = default;
  // The size in points of the type for the text that follows.
  virtual void setFontSize(double points) = 0;
  // A faint dashed line across the whole paper at `y`: where a page of two
  // sheets is cut.
  virtual void cutLine(double y, double paperWidth) = 0;
  // One line of text, its left end at x and its baseline at `baseline`.
  virtual void text(double x, double baseline, std::string_view text) = 0;
};

// Draws a laid-out page: the cut of a page of two sheets, then each line
// that has something to show (blank lines draw nothing), where the layout
// put it.
void drawPage(const PageLayout& layout, PageCanvas& canvas);

}  // namespace armorpen

#endif
