#include "report/pdf_pages.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <new>

#include "loader/shared_library.h"
#include "report/page_drawing.h"

namespace armorpen {

namespace {

// cairo and fontconfig are opened at the first PDF page, not linked, so a
// session that prints no PDF never maps them (loader/shared_library.h).
#define ARMORPEN_CAIRO_FUNCTIONS(X) \
  X(cairo_create) X(cairo_destroy) X(cairo_font_extents) X(cairo_font_face_destroy) \
  X(cairo_font_face_status) X(cairo_font_options_create) X(cairo_font_options_destroy) \
  X(cairo_font_options_set_hint_metrics) X(cairo_font_options_set_hint_style) \
  X(cairo_ft_font_face_create_for_pattern) X(cairo_line_to) X(cairo_move_to) \
  X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata) X(cairo_restore) \
  X(cairo_save) X(cairo_set_dash) X(cairo_set_font_face) X(cairo_set_font_options) \
  X(cairo_set_font_size) X(cairo_set_line_width) X(cairo_set_source_rgb) X(cairo_show_page) \
  X(cairo_show_text) X(cairo_status) X(cairo_status_to_string) X(cairo_stroke) \
  X(cairo_surface_destroy) X(cairo_surface_finish) X(cairo_surface_status) X(cairo_text_extents)
#define ARMORPEN_FONTCONFIG_FUNCTIONS(X) \
  X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternAddString) \
  X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternGetInteger) X(FcPatternGetString)

struct CairoFunctions {
  ARMORPEN_CAIRO_FUNCTIONS(ARMORPEN_DECLARE_FUNCTION)
};
struct FontconfigFunctions {
  ARMORPEN_FONTCONFIG_FUNCTIONS(ARMORPEN_DECLARE_FUNCTION)
};

const CairoFunctions* cairoFunctions(std::string& error) {
  return loader::loadFunctions<CairoFunctions>(
      ARMORPEN_CAIRO_SONAME,
      [](loader::SharedLibrary& library, CairoFunctions& f) { ARMORPEN_CAIRO_FUNCTIONS(ARMORPEN_BIND_FUNCTION) },
      error);
}

const FontconfigFunctions* fontconfigFunctions(std::string& error) {
  return loader::loadFunctions<FontconfigFunctions>(
      ARMORPEN_FONTCONFIG_SONAME,
      [](loader::SharedLibrary& library, FontconfigFunctions& f) {
        ARMORPEN_FONTCONFIG_FUNCTIONS(ARMORPEN_BIND_FUNCTION)
      },
      error);
}

// Owners of the C library objects, so every path out releases them.
struct PatternDeleter {
  const FontconfigFunctions* fc = nullptr;
  void operator()(FcPattern* pattern) const { fc->FcPatternDestroy(pattern); }
};
struct FaceDeleter {
  const CairoFunctions* cairo = nullptr;
  void operator()(cairo_font_face_t* face) const { cairo->cairo_font_face_destroy(face); }
};
struct SurfaceDeleter {
  const CairoFunctions* cairo = nullptr;
  void operator()(cairo_surface_t* surface) const { cairo->cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  const CairoFunctions* cairo = nullptr;
  void operator()(cairo_t* context) const { cairo->cairo_destroy(context); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using Face = std::unique_ptr<cairo_font_face_t, FaceDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// The font face of the family, or an error. Fontconfig always finds some
// font; only the family asked for, fixed-pitch, is accepted.
Face openFontFace(const CairoFunctions& cairo, const FontconfigFunctions& fc, std::string_view family,
                  std::string& error) {
  const std::string name(family);
  Pattern wanted(fc.FcPatternCreate(), PatternDeleter{&fc});
  if (!wanted) {
    error = "out of memory for the page font";
    return nullptr;
  }
  fc.FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  fc.FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  fc.FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern found(fc.FcFontMatch(nullptr, wanted.get(), &result), PatternDeleter{&fc});
  FcChar8* foundFamily = nullptr;
  int spacing = FC_PROPORTIONAL;
  if (!found || fc.FcPatternGetString(found.get(), FC_FAMILY, 0, &foundFamily) != FcResultMatch ||
      strcasecmp(reinterpret_cast<const char*>(foundFamily), name.c_str()) != 0) {
    error = "no font " + name + " for the printed pages (install fonts-dejavu-core)";
    return nullptr;
  }
  if (fc.FcPatternGetInteger(found.get(), FC_SPACING, 0, &spacing) != FcResultMatch || spacing < FC_MONO) {
    error = "the font " + name + " is not fixed-pitch";
    return nullptr;
  }
  Face face(cairo.cairo_ft_font_face_create_for_pattern(found.get()), FaceDeleter{&cairo});
  if (cairo.cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot use the font ") + name + ": " +
            cairo.cairo_status_to_string(cairo.cairo_font_face_status(face.get()));
    return nullptr;
  }
  return face;
}

// The font's measures per point, read at a large size for precision.
FontMetrics measureFont(const CairoFunctions& cairo, cairo_t* context) {
  constexpr double kProbeSize = 100;
  cairo.cairo_set_font_size(context, kProbeSize);
  cairo_font_extents_t font{};
  cairo.cairo_font_extents(context, &font);
  cairo_text_extents_t glyph{};
  cairo.cairo_text_extents(context, "0", &glyph);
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
  CairoCanvas(const CairoFunctions& cairo, cairo_t* context) : cairo(cairo), context_(context) {}

  void setFontSize(double points) override {
    cairo.cairo_set_source_rgb(context_, 0, 0, 0);
    cairo.cairo_set_font_size(context_, points);
  }

  void cutLine(double y, double paperWidth) override {
    cairo.cairo_save(context_);
    cairo.cairo_set_source_rgb(context_, 0.8, 0.8, 0.8);
    cairo.cairo_set_line_width(context_, 0.5);
    const double dashes[] = {3, 3};
    cairo.cairo_set_dash(context_, dashes, 2, 0);
    cairo.cairo_move_to(context_, 0, y);
    cairo.cairo_line_to(context_, paperWidth, y);
    cairo.cairo_stroke(context_);
    cairo.cairo_restore(context_);
  }

  void text(double x, double baseline, std::string_view text) override {
    const std::string line(text);
    cairo.cairo_move_to(context_, x, baseline);
    cairo.cairo_show_text(context_, line.c_str());
  }

 private:
  const CairoFunctions& cairo;
  cairo_t* context_;
};

std::string cairoError(const CairoFunctions& cairo, cairo_status_t status) {
  return std::string("cannot draw the page as PDF: ") + cairo.cairo_status_to_string(status);
}

// Draws a document with cairo in the font of `fontFamily`: `draw` is given
// the canvas and the font's measures, and ends each page it draws with
// the function it is given.
template <typename Draw>
PdfDocument drawDocument(const PaperSize& paper, std::string_view fontFamily, FontMetrics* measured, Draw draw) {
  PdfDocument document;
  std::string error;
  const CairoFunctions* cairoLoaded = cairoFunctions(error);
  const FontconfigFunctions* fontconfigLoaded = cairoLoaded != nullptr ? fontconfigFunctions(error) : nullptr;
  if (fontconfigLoaded == nullptr) {
    document.error = error + " (PDF pages are drawn with cairo and fontconfig)";
    return document;
  }
  const CairoFunctions& cairo = *cairoLoaded;
  Face face = openFontFace(cairo, *fontconfigLoaded, fontFamily, document.error);
  if (!face) return document;

  Surface surface(cairo.cairo_pdf_surface_create_for_stream(appendBytes, &document.bytes, paper.width, paper.height),
                  SurfaceDeleter{&cairo});
  Context context(cairo.cairo_create(surface.get()), ContextDeleter{&cairo});
  if (cairo.cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
    document.error = cairoError(cairo, cairo.cairo_status(context.get()));
    document.bytes.clear();
    return document;
  }
  cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, kPdfTitle);
  cairo.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, kPdfCreator);

  // Outlines without hinting: the same shapes and advances at every size.
  cairo_font_options_t* options = cairo.cairo_font_options_create();
  cairo.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo.cairo_set_font_options(context.get(), options);
  cairo.cairo_font_options_destroy(options);
  cairo.cairo_set_font_face(context.get(), face.get());
  const FontMetrics metrics = measureFont(cairo, context.get());
  if (measured != nullptr) *measured = metrics;

  CairoCanvas canvas(cairo, context.get());
  draw(canvas, metrics, [&] { cairo.cairo_show_page(context.get()); });
  cairo_status_t status = cairo.cairo_status(context.get());
  context.reset();
  cairo.cairo_surface_finish(surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = cairo.cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    document.error = cairoError(cairo, status);
    document.bytes.clear();
  }
  return document;
}

}  // namespace

PdfDocument renderPdf(const std::vector<PrintedPage>& pages, const PaperSize& paper,
                      std::string_view fontFamily) {
  return drawDocument(paper, fontFamily, nullptr, [&](PageCanvas& canvas, const FontMetrics& metrics, auto endPage) {
    for (const PrintedPage& page : pages) {
      drawPage(layOutPage(page, paper, metrics), canvas);
      endPage();
    }
  });
}

PdfFontSample renderFontSample(std::string_view fontFamily) {
  PdfFontSample sample;
  std::string every;
  for (char c = kFirstPrintable; c <= kLastPrintable; ++c) every += c;
  PdfDocument document = drawDocument(a4Paper(), fontFamily, &sample.metrics,
                                      [&](PageCanvas& canvas, const FontMetrics&, auto endPage) {
                                        canvas.setFontSize(10);
                                        canvas.text(36, 72, every);
                                        endPage();
                                      });
  sample.document = std::move(document.bytes);
  sample.error = std::move(document.error);
  return sample;
}

}  // namespace armorpen
