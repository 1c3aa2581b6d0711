#include "platform/windows/gdi_canvas.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "report/page_layout.h"

namespace armorpen::platform {
namespace {

// Letter paper as a white bitmap at 144 dots per inch (two pixels per
// point), drawn on with the same GDI calls as a printer's page.
class PaperBitmap {
 public:
  static constexpr int kDotsPerInch = 144;
  static constexpr int kWidth = 612 * 2;
  static constexpr int kHeight = 792 * 2;

  PaperBitmap() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = ::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<std::uint32_t*>(bits);
    previous_ = ::SelectObject(dc_, bitmap_);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels_[i] = 0xFFFFFF;
  }
  ~PaperBitmap() {
    ::SelectObject(dc_, previous_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  PaperBitmap(const PaperBitmap&) = delete;
  PaperBitmap& operator=(const PaperBitmap&) = delete;

  HDC dc() const { return dc_; }
  PrinterGeometry geometry() const { return {kDotsPerInch, kDotsPerInch, kWidth, kHeight, 0, 0}; }
  // The darkest of the three colour channels at a pixel, 0 black to 255 white.
  int level(int x, int y) const {
    ::GdiFlush();
    const std::uint32_t pixel = pixels_[y * kWidth + x];
    int darkest = 255;
    for (int shift : {0, 8, 16}) darkest = std::min(darkest, static_cast<int>((pixel >> shift) & 0xFF));
    return darkest;
  }
  // Writes the bitmap as a BMP file, to look at.
  void save(const std::string& path) const {
    ::GdiFlush();
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kWidth;
    header.biHeight = -kHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    const DWORD size = kWidth * kHeight * 4;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + size;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(pixels_), size);
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

// The first page of a golden session, its first `topLines` lines on the
// top half and the rest on the bottom half.
PrintedPage firstSessionPage(const std::string& session, std::size_t topLines) {
  std::ifstream file(std::string(ARMORPEN_SESSIONS_DIR) + "/" + session + ".printer", std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  PrintedPage page;
  for (const std::string& line : printerPageLines(bytes.str())) {
    page.lines.push_back({line, page.lines.size() < topLines ? PageRegion::top : PageRegion::bottom});
  }
  return page;
}

TEST(GdiCanvasTest, ThePageFontIsFixedPitch) {
  PaperBitmap paper;
  const FontMetrics font = measureGdiFont(paper.dc(), paper.geometry());
  EXPECT_GT(font.advance, 0.5);
  EXPECT_LT(font.advance, 0.7);
  EXPECT_GT(font.ascent, 0.5);
  EXPECT_GE(font.lineSpacing, font.ascent + font.descent - 1e-9);
}

// The page of two sheets drawn by GDI: ink on both halves, the dashed cut
// across the middle, nothing outside the margins. ARMORPEN_GDI_PREVIEW
// names a BMP file to keep the drawing in.
TEST(GdiCanvasTest, DrawsBothSheetsAndTheCutInsideTheMargins) {
  PaperBitmap paper;
  const PrinterGeometry geometry = paper.geometry();
  const FontMetrics font = measureGdiFont(paper.dc(), geometry);
  const PageLayout layout = layOutPage(firstSessionPage("page-halves", 25), geometry.paper(), font);
  {
    GdiCanvas canvas(paper.dc(), geometry, font);
    drawPage(layout, canvas);
    EXPECT_TRUE(canvas.ok());
  }
  if (const char* preview = std::getenv("ARMORPEN_GDI_PREVIEW")) paper.save(preview);

  const int cut = geometry.deviceY(layout.cutY);
  int grey = 0;
  for (int x = 0; x < PaperBitmap::kWidth; ++x) {
    const int level = paper.level(x, cut);
    if (level > 150 && level < 230) ++grey;
  }
  // Dashes as long as the gaps between them.
  EXPECT_GT(grey, PaperBitmap::kWidth / 3);
  EXPECT_LT(grey, PaperBitmap::kWidth * 2 / 3);

  const int margin = geometry.deviceX(kPageMargin);
  int inkAbove = 0;
  int inkBelow = 0;
  int inkOutside = 0;
  for (int y = 0; y < PaperBitmap::kHeight; ++y) {
    if (y >= cut - 2 && y <= cut + 2) continue;
    for (int x = 0; x < PaperBitmap::kWidth; ++x) {
      if (paper.level(x, y) > 100) continue;
      const bool inside =
          x >= margin && x < PaperBitmap::kWidth - margin && y >= margin && y < PaperBitmap::kHeight - margin;
      if (!inside) ++inkOutside;
      (y < cut ? inkAbove : inkBelow) += 1;
    }
  }
  EXPECT_GT(inkAbove, 1000);
  EXPECT_GT(inkBelow, 1000);
  EXPECT_EQ(inkOutside, 0);
}

}  // namespace
}  // namespace armorpen::platform
