#ifndef ARMORPEN_REPORT_PAGE_REGION_H
#define ARMORPEN_REPORT_PAGE_REGION_H

namespace armorpen {

// Which part of the paper printer text goes on. A page with a result sheet
// is cut across the middle: the top sheet stands above the cut, the bottom
// sheet (or an introduction page printed below a top sheet) below it. A
// page without a result sheet at its top (the introduction page) uses the
// whole paper. The half a result sheet fills is top or bottom, never whole.
enum class PageRegion { top, bottom, whole };

}  // namespace armorpen

#endif
