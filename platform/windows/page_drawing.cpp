#include "platform/windows/page_drawing.h"

#include <cmath>

namespace armorpen::platform {

namespace {

constexpr double kPointsPerInch = 72;

int rounded(double value) { return static_cast<int>(std::lround(value)); }

bool near(double a, double b) { return std::fabs(a - b) <= 1; }

}  // namespace

void drawPage(const PageLayout& layout, PageCanvas& canvas) {
  if (layout.hasCut) canvas.cutLine(layout.cutY, layout.paper.width);
  canvas.setFontSize(layout.fontSize);
  for (const PlacedLine& line : layout.lines) {
    if (line.text.find_first_not_of(' ') == std::string::npos) continue;
    canvas.text(line.x, line.baseline, line.text);
  }
}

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
