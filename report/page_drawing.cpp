/*
 * Plays a finished layout onto a canvas; the font size is set once, before the text, for the whole
 * page.
 */
#include "report/page_drawing.h"

namespace armorpen {

void drawPage(const PageLayout& layout, PageCanvas& canvas) {
  if (layout.hasCut) canvas.cutLine(layout.cutY, layout.paper.width);
  canvas.setFontSize(layout.fontSize);
  for (const PlacedLine& line : layout.lines) {
    if (line.text.find_first_not_of(' ') == std::string::npos) continue;
    canvas.text(line.x, line.baseline, line.text);
  }
}

}  // namespace armorpen
