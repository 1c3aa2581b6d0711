#ifndef ARMORPEN_PLATFORM_PAGE_COLLECTOR_H
#define ARMORPEN_PLATFORM_PAGE_COLLECTOR_H

#include <string>
#include <string_view>
#include <vector>

namespace armorpen::platform {

// Gathers printer text into pages, for printers that handle a page at a
// time. A page is the text up to and including its form feed; the line end
// that follows the form feed (formFeed is written as a line) belongs to
// the eject, not to the next page, and is left out.
class PageCollector {
 public:
  // Takes the text; gives the pages it completed, in order.
  std::vector<std::string> add(std::string_view text);

  // Takes the text of a page left without its form feed (at the end of the
  // session), leaving the collector empty.
  std::string takeRest();

  bool empty() const { return page_.empty(); }

 private:
  std::string page_;
  // Whether the next byte, if a line end, follows a form feed.
  bool afterFormFeed_ = false;
};

}  // namespace armorpen::platform

#endif
