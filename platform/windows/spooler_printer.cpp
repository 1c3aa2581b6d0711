/*
 * Gathers written text into pages and prints each page as a separate job. For each job it looks up
 * the default printer, opens a device context, reads the geometry, lays the page out in points
 * with the font measured on that device, and draws it through a GdiCanvas. Nothing about the
 * printer is kept between jobs, so a change of default takes effect with the next page. finish()
 * prints what is still collected.
 */
#include "platform/windows/spooler_printer.h"

#include <windows.h>
#include <winspool.h>

#include <optional>
#include <string>
#include <vector>

#include "text/quoted.h"
#include "platform/windows/gdi_canvas.h"
#include "platform/windows/page_drawing.h"
#include "platform/windows/wide_text.h"
#include "report/page_layout.h"

namespace armorpen::platform {

namespace {

// The name of the print jobs in the printer's queue.
constexpr const wchar_t* kJobName = L"armorpen results";

// The default printer's name, or nothing when there is none.
std::optional<std::wstring> defaultPrinter() {
  // The first call has no buffer and only sets size to the characters needed, terminator included;
  // a size still 0 means there is no default.
  DWORD size = 0;
  ::GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return std::nullopt;
  std::vector<wchar_t> name(size);
  if (!::GetDefaultPrinterW(name.data(), &size)) return std::nullopt;
  return std::wstring(name.data());
}

PrinterGeometry geometryOf(HDC dc) {
  PrinterGeometry geometry;
  geometry.dotsPerInchX = ::GetDeviceCaps(dc, LOGPIXELSX);
  geometry.dotsPerInchY = ::GetDeviceCaps(dc, LOGPIXELSY);
  geometry.paperWidth = ::GetDeviceCaps(dc, PHYSICALWIDTH);
  geometry.paperHeight = ::GetDeviceCaps(dc, PHYSICALHEIGHT);
  geometry.offsetX = ::GetDeviceCaps(dc, PHYSICALOFFSETX);
  geometry.offsetY = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
  return geometry;
}

// Owns a printer's device context.
struct PrinterContext {
  explicit PrinterContext(const std::wstring& name)
      : dc(::CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr)) {}
  ~PrinterContext() {
    if (dc != nullptr) ::DeleteDC(dc);
  }
  // A copy would delete the same device context twice.
  PrinterContext(const PrinterContext&) = delete;
  PrinterContext& operator=(const PrinterContext&) = delete;
  HDC dc;
};

}  // namespace

PrinterReport printOnDefaultPrinter(const PrintedPage& page) {
  const std::optional<std::wstring> name = defaultPrinter();
  if (!name) return PrinterReport::fault("no default printer is set in Windows");
  const std::string shownName = text::quoteWindowsPath(toUtf8(*name));
  PrinterContext printer(*name);
  if (printer.dc == nullptr) {
    return PrinterReport::fault("cannot open the printer " + shownName + ": " + systemMessage(::GetLastError()));
  }
  const PrinterGeometry geometry = geometryOf(printer.dc);
  // Checked before StartDocW, so there is no job to abort here; the conversions to points divide
  // by the resolution.
  if (geometry.dotsPerInchX <= 0 || geometry.dotsPerInchY <= 0 || geometry.paperWidth <= 0 ||
      geometry.paperHeight <= 0) {
    return PrinterReport::fault("the printer " + shownName + " tells no paper size");
  }
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = kJobName;
  if (::StartDocW(printer.dc, &document) <= 0) {
    return PrinterReport::fault("the printer " + shownName +
           " refused the page: " + systemMessage(::GetLastError()));
  }
  bool printed = ::StartPage(printer.dc) > 0;
  if (printed) {
    const FontMetrics font = measureGdiFont(printer.dc, geometry);
    const PageLayout layout = layOutPage(page, geometry.paper(), font);
    GdiCanvas canvas(printer.dc, geometry, font);
    drawPage(layout, canvas);
    printed = canvas.ok();
  }
  // EndPage stands first in the condition so that it is called even when drawing failed.
  printed = ::EndPage(printer.dc) > 0 && printed;
  if (!printed) {
    // Saved first, because AbortDoc can change the thread's last error.
    const DWORD error = ::GetLastError();
    ::AbortDoc(printer.dc);
    return PrinterReport::fault("printing on " + shownName + " failed: " + systemMessage(error));
  }
  if (::EndDoc(printer.dc) <= 0) {
    return PrinterReport::fault("printing on " + shownName + " failed: " + systemMessage(::GetLastError()));
  }
  return {};
}

PrinterReport SpoolerPrinter::write(std::string_view text) {
  PrinterReport result;
  for (const CollectedPage& page : pages_.add(text)) {
    // A failed page doesn't stop the later ones, and the first fault is the one returned: if pages
    // 1 and 3 of three fail, the caller sees page 1's.
    if (auto failure = printOnDefaultPrinter(page.page); failure && !result) result = std::move(failure);
  }
  return result;
}

PrinterReport SpoolerPrinter::finish() {
  // Without this check, an empty collector would still start a print job.
  if (pages_.empty()) return {};
  return printOnDefaultPrinter(pages_.takeRest().page);
}

}  // namespace armorpen::platform
