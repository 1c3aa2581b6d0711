#ifndef ARMORPEN_REPORT_PDF_PAGES_FILE_H
#define ARMORPEN_REPORT_PDF_PAGES_FILE_H

// A PDF file of printed pages that grows page by page without being
// written anew. The first document holds the page font once, with every
// glyph a page can use (taken from cairo's embedding of it); each later
// page is an incremental update appended after the bytes already there:
// its content stream, its page object, the new versions of the page tree
// nodes above it, a cross-reference section and a trailer pointing back to
// the one before. The file is a complete PDF after every addition, and an
// addition costs about the same at the two-hundredth page as at the
// second: the page tree is three levels deep, so a new version of it
// rewrites a few short nodes, not a list of every page.
//
// The pages are drawn as cairo draws them (the same font, sizes and
// places, from layOutPage), so they look and read as renderPdf's pages.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "report/page_layout.h"
#include "report/pdf_pages.h"

namespace armorpen {

class PdfPagesFile {
 public:
  explicit PdfPagesFile(PaperSize paper, std::string fontFamily = std::string(kPageFontFamily));

  // A complete document of `pages`, to be written as a new file. The
  // first call embeds the font (cairo and fontconfig are opened then).
  PdfDocument document(const std::vector<PrintedPage>& pages);
  // The bytes to append after the file so that it also holds `more`.
  // Only once a document is in the file.
  PdfDocument update(const std::vector<PrintedPage>& more);
  // The bytes of the last document() or update() are in the file.
  void written();

  bool hasFile() const { return file_.has_value(); }
  // The size of the file as this knows it, and its pages.
  std::size_t size() const { return file_ ? file_->size : 0; }
  std::size_t pageCount() const { return file_ ? file_->pages.size() : 0; }

 private:
  // Object numbers of a file's page tree: pages hang from leaves, leaves
  // from branches, branches from the root.
  struct Tree {
    std::uint64_t nextObject = 0;
    std::vector<std::uint64_t> pages;
    std::vector<std::uint64_t> leaves;
    std::vector<std::uint64_t> branches;
    std::size_t size = 0;
    std::size_t lastXref = 0;
  };

  // The font objects as the first document holds them; false with
  // `error` set when the font cannot be had.
  bool loadFont(std::string& error);
  // Appends the objects for `more` after `out` (which starts `base` bytes
  // into the file) and the tree nodes they change, noting their offsets.
  bool addPages(Tree& tree, const std::vector<PrintedPage>& more, std::size_t base, std::string& out,
                std::map<std::uint64_t, std::size_t>& offsets, std::string& error) const;

  PaperSize paper_;
  std::string fontFamily_;
  FontMetrics metrics_;
  // The font and what it refers to, numbered from kFontObject on.
  std::string fontObjects_;
  std::vector<std::size_t> fontOffsets_;  // within fontObjects_, by number
  bool fontLoaded_ = false;
  std::optional<Tree> file_;
  std::optional<Tree> pending_;
};

}  // namespace armorpen

#endif
