#include "report/pdf_pages.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <new>

#include "report/page_drawing.h"

namespace armorpen {

namespace {

// Owners of the C library objects, so every path out releases them.
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FaceDeleter {
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using Face = std::unique_ptr<cairo_font_face_t, FaceDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// The font face of the family, or an error. Fontconfig always finds some
// font; only the family asked for, fixed-pitch, is accepted.
Face openFontFace(std::string_view family, std::string& error) {
  const std::string name(family);
  Pattern wanted(FcPatternCreate());
  if (!wanted) {
    error = "out of memory for the page font";
    return nullptr;
  }
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8* foundFamily = nullptr;
  int spacing = FC_PROPORTIONAL;
  if (!found || FcPatternGetString(found.get(), FC_FAMILY, 0, &foundFamily) != FcResultMatch ||
      strcasecmp(reinterpret_cast<const char*>(foundFamily), name.c_str()) != 0) {
    error = "no font " + name + " for the printed pages (install fonts-dejavu-core)";
    return nullptr;
  }
  if (FcPatternGetInteger(found.get(), FC_SPACING, 0, &spacing) != FcResultMatch || spacing < FC_MONO) {
    error = "the font " + name + " is not fixed-pitch";
    return nullptr;
  }
  Face face(cairo_ft_font_face_create_for_pattern(found.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot use the font ") + name + ": " +
            cairo_status_to_string(cairo_font_face_status(face.get()));
    return nullptr;
  }
  return face;
}

// The font's measures per point, read at a large size for precision.
FontMetrics measureFont(cairo_t* context) {
  constexpr double kProbeSize = 100;
  cairo_set_font_size(context, kProbeSize);
  cairo_font_extents_t font{};
  cairo_font_extents(context, &font);
  cairo_text_extents_t glyph{};
  cairo_text_extents(context, "0", &glyph);
  FontMetrics metrics;
  metrics.advance = glyph.x_advance / kProbeSize;
  metrics.ascent = font.ascent / kProbeSize;
  metrics.descent = font.descent / kProbeSize;
  metrics.lineSpacing = std::max(font.height, font.ascent + font.descent) / kProbeSize;
  return metrics;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Draws on a cairo context: black text in the context's font face, the
// cut as a faint dashed line (as on the Windows printer's pages).
class CairoCanvas : public PageCanvas {
 public:
  explicit CairoCanvas(cairo_t* context) : context_(context) {}

  void setFontSize(double points) override {
    cairo_set_source_rgb(context_, 0, 0, 0);
    cairo_set_font_size(context_, points);
  }

  void cutLine(double y, double paperWidth) override {
    cairo_save(context_);
    cairo_set_source_rgb(context_, 0.8, 0.8, 0.8);
    cairo_set_line_width(context_, 0.5);
    const double dashes[] = {3, 3};
    cairo_set_dash(context_, dashes, 2, 0);
    cairo_move_to(context_, 0, y);
    cairo_line_to(context_, paperWidth, y);
    cairo_stroke(context_);
    cairo_restore(context_);
  }

  void text(double x, double baseline, std::string_view text) override {
    const std::string line(text);
    cairo_move_to(context_, x, baseline);
    cairo_show_text(context_, line.c_str());
  }

 private:
  cairo_t* context_;
};

std::string cairoError(cairo_status_t status) {
  return std::string("cannot draw the page as PDF: ") + cairo_status_to_string(status);
}

}  // namespace

PdfDocument renderPdf(const std::vector<PrintedPage>& pages, const PaperSize& paper,
                      std::string_view fontFamily) {
  PdfDocument document;
  Face face = openFontFace(fontFamily, document.error);
  if (!face) return document;

  Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &document.bytes, paper.width, paper.height));
  Context context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    document.error = cairoError(cairo_status(context.get()));
    document.bytes.clear();
    return document;
  }
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "armorpen printed pages");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "armorpen");

  // Outlines without hinting: the same shapes and advances at every size.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(context.get(), face.get());
  const FontMetrics metrics = measureFont(context.get());

  CairoCanvas canvas(context.get());
  for (const PrintedPage& page : pages) {
    drawPage(layOutPage(page, paper, metrics), canvas);
    cairo_show_page(context.get());
  }
  cairo_status_t status = cairo_status(context.get());
  context.reset();
  cairo_surface_finish(surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    document.error = cairoError(status);
    document.bytes.clear();
  }
  return document;
}

}  // namespace armorpen
