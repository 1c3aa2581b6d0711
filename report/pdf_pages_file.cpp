#include "report/pdf_pages_file.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <set>

#include "report/page_drawing.h"
#include "report/pdf_deflate.h"
#include "report/pdf_objects.h"

namespace armorpen {

namespace {

// The objects every document of this kind starts with.
constexpr std::uint64_t kCatalogObject = 1;
constexpr std::uint64_t kRootObject = 2;
constexpr std::uint64_t kInfoObject = 3;
constexpr std::uint64_t kResourcesObject = 4;
constexpr std::uint64_t kFontObject = 5;
// The name of the font in the pages' resources.
constexpr std::string_view kFontName = "/F";

// How many pages hang from a leaf of the page tree, and leaves from a
// branch: an update rewrites one of each and the root, whose kids are one
// branch for each thousand pages.
constexpr std::size_t kPagesPerLeaf = 32;
constexpr std::size_t kLeavesPerBranch = 32;

// A number as PDF writes it: at most six decimals, without trailing zeros.
// The numbers are page measures (points, font sizes), well inside the
// range whose millionths fit a whole number.
std::string pdfNumber(double value) {
  assert(std::abs(value) < 1e9 && "a page measure");
  const long long millionths = std::llround(value * 1e6);
  const unsigned long long magnitude = static_cast<unsigned long long>(millionths < 0 ? -millionths : millionths);
  std::string text = (millionths < 0 ? "-" : "") + std::to_string(magnitude / 1000000);
  std::string fraction = std::to_string(magnitude % 1000000);
  fraction.insert(0, 6 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// A string operand: parentheses and backslashes escaped, and any byte
// outside printable ASCII (which the page font has no glyph for) in
// octal, so the string stays one line.
std::string pdfString(std::string_view text) {
  std::string out = "(";
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c < kFirstPrintable || c > kLastPrintable) {
      const auto byte = static_cast<unsigned char>(c);
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    } else {
      out += c;
    }
  }
  return out + ")";
}

// Draws a page as a PDF content stream, with the operators cairo uses for
// the same drawing, in the paper's coordinates turned to run from the top.
class ContentCanvas : public PageCanvas {
 public:
  explicit ContentCanvas(double paperHeight) { content_ = "1 0 0 -1 0 " + pdfNumber(paperHeight) + " cm\n"; }

  void setFontSize(double points) override { fontSize_ = pdfNumber(points); }

  void cutLine(double y, double paperWidth) override {
    const std::string at = pdfNumber(y);
    content_ += "q\n0.8 0.8 0.8 RG\n0.5 w\n[3 3] 0 d\n0 " + at + " m " + pdfNumber(paperWidth) + " " + at +
                " l S\nQ\n";
  }

  void text(double x, double baseline, std::string_view text) override {
    content_ += "BT\n" + fontSize_ + " 0 0 -" + fontSize_ + " " + pdfNumber(x) + " " + pdfNumber(baseline) +
                " Tm\n" + std::string(kFontName) + " 1 Tf\n" + pdfString(text) + "Tj\nET\n";
  }

  const std::string& content() const { return content_; }

 private:
  std::string content_;
  std::string fontSize_ = "12";
};

std::string referenceList(const std::vector<std::uint64_t>& objects, std::size_t from, std::size_t to) {
  std::string list;
  for (std::size_t i = from; i < to; ++i) list += std::to_string(objects[i]) + " 0 R ";
  return list;
}

std::string object(std::uint64_t number, std::string_view dictionary) {
  return std::to_string(number) + " 0 obj\n" + std::string(dictionary) + "\nendobj\n";
}

// The reference the dictionary `text` gives to the first name in the
// dictionary after `key`: /Font << /f-0-0 13 0 R >> gives 13.
std::optional<std::uint64_t> firstEntryOf(std::string_view text, std::string_view key) {
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t open = text.find("<<", at);
  const std::size_t name = text.find('/', open);
  if (open == std::string_view::npos || name == std::string_view::npos) return std::nullopt;
  std::size_t end = name + 1;
  while (end < text.size() && std::string_view(" \n\r\t<>[]()/").find(text[end]) == std::string_view::npos) ++end;
  const std::vector<std::uint64_t> found = pdf::referencesIn(text.substr(end));
  if (found.empty()) return std::nullopt;
  return found.front();
}

}  // namespace

PdfPagesFile::PdfPagesFile(PaperSize paper, std::string fontFamily)
    : paper_(std::move(paper)), fontFamily_(std::move(fontFamily)) {}

bool PdfPagesFile::loadFont(std::string& error) {
  if (fontLoaded_) return true;
  const PdfFontSample sample = renderFontSample(fontFamily_);
  if (!sample.error.empty()) {
    error = sample.error;
    return false;
  }
  const std::string cannot = "cannot embed the font " + fontFamily_ + " in the pages";
  // The font of the sample's only page, and every object it refers to.
  const std::optional<pdf::ParsedPdf> parsed = pdf::parsePdf(sample.document);
  const auto objectText = [&](std::optional<std::uint64_t> number) -> std::optional<std::string_view> {
    if (!parsed || !number || parsed->objects.count(*number) == 0) return std::nullopt;
    return parsed->objects.at(*number);
  };
  const std::optional<std::string_view> catalog = objectText(parsed ? std::optional(parsed->root) : std::nullopt);
  const std::optional<std::string_view> tree =
      catalog ? objectText(pdf::referenceAfter(*catalog, "/Pages")) : std::nullopt;
  std::optional<std::string_view> page;
  if (tree) {
    const std::size_t kids = tree->find('[', tree->find("/Kids"));
    if (kids != std::string_view::npos) {
      const std::vector<std::uint64_t> first = pdf::referencesIn(tree->substr(kids + 1));
      if (!first.empty()) page = objectText(first.front());
    }
  }
  // The page's resources, in its own dictionary or an object of their own.
  std::optional<std::string_view> resources;
  if (page && page->find("/Resources <<") != std::string_view::npos) {
    resources = page;
  } else if (page) {
    resources = objectText(pdf::referenceAfter(*page, "/Resources"));
  }
  const std::optional<std::uint64_t> font = resources ? firstEntryOf(*resources, "/Font") : std::nullopt;
  const std::optional<std::string_view> fontText = objectText(font);
  // Its codes must be the characters themselves, and cover them all.
  const std::string dictionary = fontText ? std::string(fontText->substr(0, pdf::dictionaryEnd(*fontText))) : "";
  const std::string first = "/FirstChar " + std::to_string(static_cast<int>(kFirstPrintable));
  const std::string last = "/LastChar " + std::to_string(static_cast<int>(kLastPrintable));
  if (!fontText || dictionary.find("/WinAnsiEncoding") == std::string::npos ||
      dictionary.find(first) == std::string::npos || dictionary.find(last) == std::string::npos) {
    error = cannot;
    return false;
  }
  std::vector<std::uint64_t> order{*font};
  std::map<std::uint64_t, std::uint64_t> numbers{{*font, kFontObject}};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::optional<std::string_view> text = objectText(order[i]);
    if (!text) {
      error = cannot;
      return false;
    }
    for (const std::uint64_t referred : pdf::referencesOfDictionary(*text)) {
      if (numbers.emplace(referred, kFontObject + order.size()).second) order.push_back(referred);
    }
  }
  fontObjects_.clear();
  fontOffsets_.clear();
  for (const std::uint64_t number : order) {
    fontOffsets_.push_back(fontObjects_.size());
    fontObjects_ += pdf::renumbered(*objectText(number), numbers);
  }
  metrics_ = sample.metrics;
  fontLoaded_ = true;
  return true;
}

bool PdfPagesFile::addPages(Tree& tree, const std::vector<PrintedPage>& more, std::size_t base, std::string& out,
                            std::map<std::uint64_t, std::size_t>& offsets, std::string& error) const {
  const std::string mediaBox = "[0 0 " + pdfNumber(paper_.width) + " " + pdfNumber(paper_.height) + "]";
  std::set<std::size_t> leaves;
  for (const PrintedPage& page : more) {
    const std::size_t index = tree.pages.size();
    if (index % kPagesPerLeaf == 0) {
      if (tree.leaves.size() % kLeavesPerBranch == 0) tree.branches.push_back(tree.nextObject++);
      tree.leaves.push_back(tree.nextObject++);
    }
    leaves.insert(index / kPagesPerLeaf);
    ContentCanvas canvas(paper_.height);
    drawPage(layOutPage(page, paper_, metrics_), canvas);
    const std::optional<std::string> content = deflated(canvas.content(), error);
    if (!content) return false;
    const std::uint64_t contents = tree.nextObject++;
    offsets[contents] = base + out.size();
    out += std::to_string(contents) + " 0 obj\n<< /Length " + std::to_string(content->size()) +
           " /Filter /FlateDecode >>\nstream\n" + *content + "\nendstream\nendobj\n";
    const std::uint64_t pageObject = tree.nextObject++;
    offsets[pageObject] = base + out.size();
    out += object(pageObject, "<< /Type /Page /Parent " + std::to_string(tree.leaves.back()) + " 0 R /MediaBox " +
                                  mediaBox + " /Resources " + std::to_string(kResourcesObject) + " 0 R /Contents " +
                                  std::to_string(contents) + " 0 R >>");
    tree.pages.push_back(pageObject);
  }
  // The new versions of the nodes above the new pages.
  std::set<std::size_t> branches;
  const std::size_t pageCount = tree.pages.size();
  for (const std::size_t leaf : leaves) {
    const std::size_t from = leaf * kPagesPerLeaf;
    const std::size_t to = std::min(pageCount, from + kPagesPerLeaf);
    const std::size_t branch = leaf / kLeavesPerBranch;
    branches.insert(branch);
    offsets[tree.leaves[leaf]] = base + out.size();
    out += object(tree.leaves[leaf], "<< /Type /Pages /Parent " + std::to_string(tree.branches[branch]) +
                                         " 0 R /Kids [ " + referenceList(tree.pages, from, to) + "] /Count " +
                                         std::to_string(to - from) + " >>");
  }
  constexpr std::size_t kPagesPerBranch = kPagesPerLeaf * kLeavesPerBranch;
  for (const std::size_t branch : branches) {
    const std::size_t from = branch * kLeavesPerBranch;
    const std::size_t to = std::min(tree.leaves.size(), from + kLeavesPerBranch);
    const std::size_t pages = std::min(pageCount, (branch + 1) * kPagesPerBranch) - branch * kPagesPerBranch;
    offsets[tree.branches[branch]] = base + out.size();
    out += object(tree.branches[branch], "<< /Type /Pages /Parent " + std::to_string(kRootObject) + " 0 R /Kids [ " +
                                             referenceList(tree.leaves, from, to) + "] /Count " +
                                             std::to_string(pages) + " >>");
  }
  offsets[kRootObject] = base + out.size();
  out += object(kRootObject, "<< /Type /Pages /Kids [ " + referenceList(tree.branches, 0, tree.branches.size()) +
                                 "] /Count " + std::to_string(pageCount) + " >>");
  return true;
}

PdfDocument PdfPagesFile::document(const std::vector<PrintedPage>& pages) {
  PdfDocument result;
  if (!loadFont(result.error)) return result;
  // A binary comment on the second line, so that the file is taken as binary.
  std::string out = "%PDF-1.5\n%\xB5\xED\xAE\xFB\n";
  std::map<std::uint64_t, std::size_t> offsets;
  offsets[kCatalogObject] = out.size();
  out += object(kCatalogObject, "<< /Type /Catalog /Pages " + std::to_string(kRootObject) + " 0 R >>");
  offsets[kInfoObject] = out.size();
  out += object(kInfoObject, "<< /Title " + pdfString(kPdfTitle) + " /Creator " + pdfString(kPdfCreator) + " >>");
  offsets[kResourcesObject] = out.size();
  out += object(kResourcesObject, "<< /Font << " + std::string(kFontName) + " " + std::to_string(kFontObject) +
                                      " 0 R >> >>");
  for (std::size_t i = 0; i < fontOffsets_.size(); ++i) offsets[kFontObject + i] = out.size() + fontOffsets_[i];
  out += fontObjects_;

  Tree tree;
  tree.nextObject = kFontObject + fontOffsets_.size();
  if (!addPages(tree, pages, 0, out, offsets, result.error)) return result;
  tree.lastXref = out.size();
  out += pdf::crossReferenceSection(offsets, true);
  out += "trailer\n<< /Size " + std::to_string(tree.nextObject) + " /Root " + std::to_string(kCatalogObject) +
         " 0 R /Info " + std::to_string(kInfoObject) + " 0 R >>\nstartxref\n" + std::to_string(tree.lastXref) +
         "\n%%EOF\n";
  tree.size = out.size();
  pending_ = std::move(tree);
  result.bytes = std::move(out);
  return result;
}

PdfDocument PdfPagesFile::update(const std::vector<PrintedPage>& more) {
  assert(file_ && "a document in the file first");
  PdfDocument result;
  Tree tree = *file_;
  std::string out;
  std::map<std::uint64_t, std::size_t> offsets;
  if (!addPages(tree, more, file_->size, out, offsets, result.error)) return result;
  tree.lastXref = file_->size + out.size();
  out += pdf::crossReferenceSection(offsets, false);
  out += "trailer\n<< /Size " + std::to_string(tree.nextObject) + " /Root " + std::to_string(kCatalogObject) +
         " 0 R /Info " + std::to_string(kInfoObject) + " 0 R /Prev " + std::to_string(file_->lastXref) +
         " >>\nstartxref\n" + std::to_string(tree.lastXref) + "\n%%EOF\n";
  tree.size = file_->size + out.size();
  pending_ = std::move(tree);
  result.bytes = std::move(out);
  return result;
}

void PdfPagesFile::written() {
  assert(pending_ && "document() or update() first");
  file_ = std::move(pending_);
  pending_.reset();
}

}  // namespace armorpen
