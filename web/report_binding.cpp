// The reports for the web page: the lines of the results screen and of the
// result sheets, and where a page of two sheets stands on paper, made by
// the same code as the console program's and turned into plain
// JavaScript objects with embind. The page only puts them into the DOM.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <tuple>
#include <vector>

#include <armorpen/armorpen.h>

#include "report/page_layout.h"
#include "report/report_lines.h"
#include "report/thickness_limit_lines.h"

namespace {

using emscripten::val;

armorpen::UnitSystem unitsNamed(const std::string& name) {
  return name == "metric" ? armorpen::UnitSystem::metric : armorpen::UnitSystem::imperial;
}

// The inputs from the object the page holds, by their table names.
armorpen::RunInputs inputsFromObject(const val& object) {
  armorpen::RunInputs inputs;
  for (const armorpen::InputDescriptor& input : armorpen::kInputs) {
    inputs.*input.member = object[std::string(input.name)].as<float>();
  }
  return inputs;
}

// Lines as arrays of pieces: { text } for a text, and for a figure
// { lead, figure, trail, field }: the number form's blank or sign before
// the figure's digits, the blank after them, and the output column it
// shows (absent for a figure of no column).
val linesToArray(const armorpen::ReportLines& lines) {
  val array = val::array();
  for (const armorpen::ReportLine& line : lines) {
    val pieces = val::array();
    for (const armorpen::ReportPiece& piece : line) {
      val object = val::object();
      if (piece.kind == armorpen::ReportPiece::Kind::text) {
        object.set("text", std::string(piece.text));
      } else {
        const std::string written = armorpen::numberForm(piece.value);
        const std::string digits = armorpen::formatFigure(piece.value);
        const std::size_t at = written.find(digits);
        object.set("lead", written.substr(0, at));
        object.set("figure", digits);
        object.set("trail", written.substr(at + digits.size()));
        if (!piece.column.empty()) object.set("field", std::string(piece.column));
      }
      pieces.call<void>("push", object);
    }
    array.call<void>("push", pieces);
  }
  return array;
}

// The figures of a run as the page shows them in `units`: in metric units
// each the model's unrounded figure converted and rounded in its metric
// unit, as armorpen-table --units metric writes them.
armorpen::RunResults shownResults(const armorpen::RunInputs& inputs, armorpen::UnitSystem units) {
  return armorpen::evaluate(inputs, units);
}

// The results screen of accepted inputs (in the model's units), its
// figures and words in `units` ("imperial" or "metric").
val screenLines(const val& inputs, const std::string& units) {
  const armorpen::UnitSystem system = unitsNamed(units);
  return linesToArray(armorpen::screenLines(shownResults(inputsFromObject(inputs), system), system));
}

// The two limit lines the dialogue writes before its thickness question,
// for a diameter in inches, stated in `units`; none for a diameter that is
// no size.
val thicknessLimitLines(float diameter, const std::string& units) {
  val array = val::array();
  for (const std::string& line : armorpen::thicknessLimitLines(diameter, unitsNamed(units))) {
    array.call<void>("push", line);
  }
  return array;
}

// The result sheet of accepted inputs as the printer prints it, on the top
// half of a page or on the bottom half.
val sheetLines(const val& inputs, bool onTopHalf) {
  const armorpen::RunInputs runInputs = inputsFromObject(inputs);
  return linesToArray(armorpen::sheetLines(runInputs, armorpen::evaluate(runInputs),
                                           onTopHalf ? armorpen::PageRegion::top : armorpen::PageRegion::bottom));
}

std::vector<std::string> stringsOf(const val& array) {
  std::vector<std::string> strings;
  const unsigned count = array["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) strings.push_back(array[i].as<std::string>());
  return strings;
}

armorpen::PaperSize paperNamed(const std::string& name) {
  return name == "letter" ? armorpen::letterPaper() : armorpen::a4Paper();
}

// The papers the page prints on, with the CSS name of each.
val papers() {
  val all = val::object();
  for (const auto& [paper, shown, css] :
       {std::tuple{armorpen::a4Paper(), "A4", "A4"}, std::tuple{armorpen::letterPaper(), "Letter", "letter"}}) {
    val object = val::object();
    object.set("name", std::string(shown));
    object.set("css", std::string(css));
    object.set("width", paper.width);
    object.set("height", paper.height);
    all.set(paper.name, object);
  }
  return all;
}

// The page font and the measures to lay it out with when the browser
// cannot measure it.
val pageFont() {
  val font = val::object();
  font.set("family", std::string(armorpen::kPageFontFamily));
  font.set("advance", armorpen::kPageFontMeasures.advance);
  font.set("ascent", armorpen::kPageFontMeasures.ascent);
  font.set("descent", armorpen::kPageFontMeasures.descent);
  font.set("lineSpacing", armorpen::kPageFontMeasures.lineSpacing);
  font.set("margin", armorpen::kPageMargin);
  return font;
}

// A page of two halves laid out as the printer lays it out, in points:
//   { fontSize, left, margin, halfHeight, clearance, lineSpacing }
// `left` is where the columns start from the paper's left edge, each half
// `halfHeight` high with `clearance` kept clear on its side of the cut.
val layOutPage(const val& topLines, const val& bottomLines, const std::string& paperName, const val& font) {
  armorpen::PrintedPage page;
  for (std::string& text : stringsOf(topLines)) page.lines.push_back({std::move(text), armorpen::PageRegion::top});
  for (std::string& text : stringsOf(bottomLines)) {
    page.lines.push_back({std::move(text), armorpen::PageRegion::bottom});
  }
  const armorpen::FontMetrics metrics{font["advance"].as<double>(), font["ascent"].as<double>(),
                                      font["descent"].as<double>(), font["lineSpacing"].as<double>()};
  const armorpen::PageLayout layout = armorpen::layOutPage(page, paperNamed(paperName), metrics);
  val result = val::object();
  result.set("fontSize", layout.fontSize);
  result.set("left", layout.lines.empty() ? layout.left : layout.lines.front().x);
  result.set("margin", layout.top);
  result.set("halfHeight", layout.cutY - layout.top);
  result.set("clearance", armorpen::kCutClearance);
  result.set("lineSpacing", metrics.lineSpacing);
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(armorpen_reports) {
  emscripten::function("screenLines", &screenLines);
  emscripten::function("sheetLines", &sheetLines);
  emscripten::function("thicknessLimitLines", &thicknessLimitLines);
  emscripten::function("papers", &papers);
  emscripten::function("pageFont", &pageFont);
  emscripten::function("layOutPage", &layOutPage);
}
