/*
 * Draws text and dashed cut lines on a GDI device context that the caller owns, with positions
 * given in points and converted by the PrinterGeometry. The constructor takes font measures per
 * point of size, the form measureGdiFont() returns, and text() scales them by the size that the
 * last setFontSize() selected. A failed font, pen or drawing call clears ok_, and no later success
 * sets it again.
 */
#include "platform/windows/gdi_canvas.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/windows/wide_text.h"

namespace armorpen::platform {

namespace {

// The size the font is measured at: large, for precise measures per point.
constexpr double kProbePoints = 100;
// The cut line: light grey, 0.5 point wide, dashes of 3 points.
constexpr COLORREF kCutColour = RGB(204, 204, 204);
constexpr double kCutWidthPoints = 0.5;
constexpr double kCutDashPoints = 3;

// At 600 dots per inch, 10 points come to 83.3 and give a height of 83. The minimum of 1 matters
// because GDI takes a height of 0 as a request for its default size.
HFONT createPageFont(const PrinterGeometry& geometry, double points) {
  // A negative height asks for the em height: the size in points, rounded
  // down so the glyphs stay inside their cells.
  const int height = std::max(1, static_cast<int>(std::floor(points * geometry.dotsPerInchY / 72)));
  return ::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, kGdiPageFont);
}

}  // namespace

GdiCanvas::GdiCanvas(void* deviceContext, const PrinterGeometry& geometry, const FontMetrics& font)
    : dc_(deviceContext), geometry_(geometry), metrics_(font) {
  HDC dc = static_cast<HDC>(dc_);
  ::SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
}

// The context must still be valid here: its first font is put back, since a font should not be
// deleted while selected.
GdiCanvas::~GdiCanvas() {
  if (font_ != nullptr) {
    ::SelectObject(static_cast<HDC>(dc_), static_cast<HGDIOBJ>(previousFont_));
    ::DeleteObject(static_cast<HGDIOBJ>(font_));
  }
}

void GdiCanvas::setFontSize(double points) {
  HDC dc = static_cast<HDC>(dc_);
  HFONT font = createPageFont(geometry_, points);
  if (font == nullptr) {
    ok_ = false;
    return;
  }
  // Set only once the font exists, so after a failure text() still spaces by the size of the font
  // in use.
  fontSize_ = points;
  HGDIOBJ previous = ::SelectObject(dc, font);
  if (font_ != nullptr) {
    ::DeleteObject(static_cast<HGDIOBJ>(font_));
  } else {
    // Only the first call sees the context's own font; later ones get back a font made here, which
    // is deleted above.
    previousFont_ = previous;
  }
  font_ = font;
}

void GdiCanvas::cutLine(double y, double paperWidth) {
  HDC dc = static_cast<HDC>(dc_);
  LOGBRUSH brush{BS_SOLID, kCutColour, 0};
  const DWORD dash = static_cast<DWORD>(std::max(1, geometry_.deviceHeight(kCutDashPoints)));
  const DWORD dashes[] = {dash, dash};
  HPEN pen = ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT,
                            static_cast<DWORD>(std::max(1, geometry_.deviceHeight(kCutWidthPoints))), &brush,
                            2, dashes);
  if (pen == nullptr) {
    ok_ = false;
    return;
  }
  HGDIOBJ previous = ::SelectObject(dc, pen);
  const int deviceY = geometry_.deviceY(y);
  // The call stands before ok_ so that it is still made after an earlier failure.
  ok_ = ::MoveToEx(dc, geometry_.deviceX(0), deviceY, nullptr) && ok_;
  ok_ = ::LineTo(dc, geometry_.deviceX(paperWidth), deviceY) && ok_;
  ::SelectObject(dc, previous);
  ::DeleteObject(pen);
}

void GdiCanvas::text(double x, double baseline, std::string_view text) {
  const std::wstring wide = toWide(text);
  if (wide.empty()) return;
  // Each character's cell from the exact column position, rounded once.
  const double advance = metrics_.advance * fontSize_;
  std::vector<INT> steps(wide.size());
  int left = geometry_.deviceX(x);
  const int first = left;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // Differences between rounded cell edges keep the error from adding up: cells of 8.33 dots,
    // with edges rounded to nearest at 0, 8, 17 and 25, get steps of 8, 9 and 8.
    const int next = geometry_.deviceX(x + static_cast<double>(i + 1) * advance);
    steps[i] = next - left;
    left = next;
  }
  ok_ = ::ExtTextOutW(static_cast<HDC>(dc_), first, geometry_.deviceY(baseline), 0, nullptr, wide.c_str(),
                      static_cast<UINT>(wide.size()), steps.data()) &&
        ok_;
}

FontMetrics measureGdiFont(void* deviceContext, const PrinterGeometry& geometry) {
  HDC dc = static_cast<HDC>(deviceContext);
  FontMetrics metrics;  // the defaults, should the font not be had
  HFONT font = createPageFont(geometry, kProbePoints);
  if (font == nullptr) return metrics;
  HGDIOBJ previous = ::SelectObject(dc, font);
  TEXTMETRICW text{};
  SIZE zero{};
  const double probe = geometry.deviceHeight(kProbePoints);
  if (::GetTextMetricsW(dc, &text) && ::GetTextExtentPoint32W(dc, L"0", 1, &zero) && probe > 0) {
    // Horizontal measures in the device's horizontal units, per point.
    const double probeX = kProbePoints * geometry.dotsPerInchX / 72;
    // The width of "0" serves for every character, as a fixed-pitch font is asked for. At 600 dots
    // per inch probeX is 833.3, so a width of 500 dots gives 0.6.
    metrics.advance = zero.cx / probeX;
    metrics.ascent = text.tmAscent / probe;
    metrics.descent = text.tmDescent / probe;
    metrics.lineSpacing = (text.tmHeight + text.tmExternalLeading) / probe;
  }
  ::SelectObject(dc, previous);
  ::DeleteObject(font);
  return metrics;
}

}  // namespace armorpen::platform
