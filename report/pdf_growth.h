#ifndef ARMORPEN_REPORT_PDF_GROWTH_H
#define ARMORPEN_REPORT_PDF_GROWTH_H

// A PDF file that grows page by page without being written anew: each
// addition is an incremental update (new objects, a new version of the
// page tree, a cross-reference section and a trailer pointing back to the
// one before) appended after the bytes already there. The file is a
// complete PDF after every addition, and adding a page costs the same at
// the two-hundredth page as at the second.
//
// It reads documents as renderPdf writes them: a classic cross-reference
// table, one page tree, objects whose dictionaries are plain text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace armorpen {

class PdfGrowth {
 public:
  // Starts from a complete document: the whole of the file. False when its
  // structure is not one that can be grown; the file must then be written
  // anew for each page.
  bool begin(std::string_view document);

  // The bytes to append after the file so that it also holds the pages of
  // `more`, a complete document on the same paper. Nothing when `more`
  // cannot be read. The growth does not count them as written until
  // appended() says so.
  std::optional<std::string> update(std::string_view more);
  // The bytes of the last update are in the file.
  void appended();

  // The size of the file as the growth knows it, and its pages.
  std::size_t size() const { return size_; }
  std::size_t pageCount() const { return kids_.size(); }

 private:
  struct State {
    std::uint64_t nextObject = 0;  // the trailer's /Size
    std::vector<std::uint64_t> kids;
    std::size_t size = 0;
    std::size_t lastXref = 0;
  };

  std::uint64_t root_ = 0;
  std::uint64_t info_ = 0;  // 0 when there is none
  std::uint64_t pages_ = 0;
  // The page tree's dictionary, for its new versions.
  std::string pagesDictionary_;
  std::uint64_t nextObject_ = 0;
  std::vector<std::uint64_t> kids_;
  std::size_t size_ = 0;
  std::size_t lastXref_ = 0;
  std::optional<State> pending_;
};

}  // namespace armorpen

#endif
