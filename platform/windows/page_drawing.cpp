/*
 * Converts a printer's dots to points, 72 to the inch, so that a page can be laid out, and turns
 * positions and lengths in points back into whole device units for drawing.
 */
#include "platform/windows/page_drawing.h"

#include <cmath>

namespace armorpen::platform {

namespace {

constexpr double kPointsPerInch = 72;

int rounded(double value) { return static_cast<int>(std::lround(value)); }

bool near(double a, double b) { return std::fabs(a - b) <= 1; }

}  // namespace

PaperSize PrinterGeometry::paper() const {
  PaperSize size;
  if (dotsPerInchX <= 0 || dotsPerInchY <= 0) return size;
  size.width = paperWidth * kPointsPerInch / dotsPerInchX;
  size.height = paperHeight * kPointsPerInch / dotsPerInchY;
  const PaperSize known[] = {letterPaper(), a4Paper()};
  size.name = "custom";
  for (const PaperSize& paper : known) {
    if (near(size.width, paper.width) && near(size.height, paper.height)) size.name = paper.name;
  }
  return size;
}

// The offset comes off before rounding, since device coordinates start at the printable area: at
// 600 dots per inch with offset 100, 72 points give 600 - 100 = 500.
int PrinterGeometry::deviceX(double points) const {
  return rounded(points * dotsPerInchX / kPointsPerInch - offsetX);
}

int PrinterGeometry::deviceY(double points) const {
  return rounded(points * dotsPerInchY / kPointsPerInch - offsetY);
}

int PrinterGeometry::deviceHeight(double points) const {
  return rounded(points * dotsPerInchY / kPointsPerInch);
}

}  // namespace armorpen::platform
