#ifndef ARMORPEN_PLATFORM_PAGE_COLLECTOR_H
#define ARMORPEN_PLATFORM_PAGE_COLLECTOR_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/page_layout.h"

namespace armorpen::platform {

// A completed printer page: its text up to and including its form feed (a
// text job's bytes), and the same as a page value, each line in the part
// of the paper it was printed on.
struct CollectedPage {
  std::string text;
  PrintedPage page;
};

// Gathers printer text into pages, for printers that handle a page at a
// time. A page is the text up to and including its form feed; the line end
// that follows the form feed (formFeed is written as a line) belongs to
// the eject, not to the next page, and is left out.
class PageCollector {
 public:
  // The text added from now on goes on `region` of its page; a new page
  // starts on the whole paper.
  void beginRegion(PageRegion region) { marks_.emplace_back(page_.size(), region); }

  // Takes the text; gives the pages it completed, in order.
  std::vector<CollectedPage> add(std::string_view text);

  // Takes the page left without its form feed (at the end of the
  // session), leaving the collector empty.
  CollectedPage takeRest();

  bool empty() const { return page_.empty(); }

 private:
  CollectedPage complete();

  std::string page_;
  // Where in page_ the text of each region begins.
  std::vector<std::pair<std::size_t, PageRegion>> marks_;
  // Whether the next byte, if a line end, follows a form feed.
  bool afterFormFeed_ = false;
};

}  // namespace armorpen::platform

#endif
