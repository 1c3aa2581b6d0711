#ifndef ARMORPEN_PLATFORM_WINDOWS_GDI_CANVAS_H
#define ARMORPEN_PLATFORM_WINDOWS_GDI_CANVAS_H

#include <string_view>

#include "platform/windows/page_drawing.h"
#include "report/page_drawing.h"

namespace armorpen::platform {

// The fixed-pitch font of printed pages on Windows (every Windows has it).
inline constexpr const wchar_t* kGdiPageFont = L"Courier New";

// Carries a page's drawing calls out on a GDI device context (a printer's,
// or a bitmap's for a preview), converting points to the device's units
// with its geometry. Text is black on the device's paper, each character
// placed at the font's advance from the line's left end, so the columns
// stand where the layout counted them whatever the device rounds; the cut
// is a light grey dashed line, as on the PDF pages.
class GdiCanvas : public PageCanvas {
 public:
  // `deviceContext` is an HDC; it must outlive the canvas. `font` is what
  // the page was laid out with (measureGdiFont).
  GdiCanvas(void* deviceContext, const PrinterGeometry& geometry, const FontMetrics& font);
  ~GdiCanvas() override;
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  void setFontSize(double points) override;
  void cutLine(double y, double paperWidth) override;
  void text(double x, double baseline, std::string_view text) override;

  // Whether every call so far worked.
  bool ok() const { return ok_; }

 private:
  void* dc_;
  PrinterGeometry geometry_;
  FontMetrics metrics_;
  double fontSize_ = 0;
  void* font_ = nullptr;
  void* previousFont_ = nullptr;
  bool ok_ = true;
};

// The page font's measures per point on the device, for layOutPage.
FontMetrics measureGdiFont(void* deviceContext, const PrinterGeometry& geometry);

}  // namespace armorpen::platform

#endif
