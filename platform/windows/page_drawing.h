#ifndef ARMORPEN_PLATFORM_WINDOWS_PAGE_DRAWING_H
#define ARMORPEN_PLATFORM_WINDOWS_PAGE_DRAWING_H

// A laid-out printer page (report/page_layout.h) as drawing calls, and the
// geometry of a printer's page in its device units. No GDI here: the GDI
// canvas (gdi_canvas.h) carries the calls out, and tests record them.

#include <string_view>

#include "report/page_layout.h"

namespace armorpen::platform {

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

// A printer's page in its device units, as GetDeviceCaps tells it: the
// resolution, the paper (PHYSICALWIDTH, PHYSICALHEIGHT) and where the
// printable area starts on it (PHYSICALOFFSETX, PHYSICALOFFSETY), which is
// where the device's drawing coordinates start.
struct PrinterGeometry {
  double dotsPerInchX = 0;
  double dotsPerInchY = 0;
  double paperWidth = 0;
  double paperHeight = 0;
  double offsetX = 0;
  double offsetY = 0;

  // The paper in points; named "letter" or "a4" when it is one of those
  // (within a point), else "custom".
  PaperSize paper() const;
  // A point on the paper in the device's drawing coordinates.
  int deviceX(double points) const;
  int deviceY(double points) const;
  // A length in points as device units, vertically (type sizes).
  int deviceHeight(double points) const;
};

}  // namespace armorpen::platform

#endif
