#ifndef ARMORPEN_PLATFORM_WINDOWS_PAGE_DRAWING_H
#define ARMORPEN_PLATFORM_WINDOWS_PAGE_DRAWING_H

// The geometry of a printer's page in its device units, for the GDI canvas
// (gdi_canvas.h) that draws laid-out pages (report/page_drawing.h). No GDI
// here.

#include "report/page_layout.h"

namespace armorpen::platform {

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
