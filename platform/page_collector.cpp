/*
 * Cuts text into pages at form feeds and gives each line a region by offset. add() fills page_;
 * complete() empties it and consumes the marks, which count bytes from that page's start.
 */
#include "platform/page_collector.h"

namespace armorpen::platform {

std::vector<CollectedPage> PageCollector::add(std::string_view text) {
  std::vector<CollectedPage> pages;
  while (!text.empty()) {
    // The flag outlives the call, so a line end arriving in the next add() is dropped too.
    if (afterFormFeed_) {
      afterFormFeed_ = false;
      if (text.front() == '\n') {
        text.remove_prefix(1);
        continue;
      }
    }
    const std::size_t formFeed = text.find('\f');
    if (formFeed == std::string_view::npos) {
      page_ += text;
      break;
    }
    page_ += text.substr(0, formFeed + 1);
    text.remove_prefix(formFeed + 1);
    afterFormFeed_ = true;
    pages.push_back(complete());
  }
  return pages;
}

CollectedPage PageCollector::takeRest() { return complete(); }

CollectedPage PageCollector::complete() {
  CollectedPage done;
  done.text.swap(page_);
  // Each line goes on the region in force where it begins.
  PageRegion region = PageRegion::whole;
  std::size_t mark = 0;
  std::size_t start = 0;
  for (std::string& line : printerPageLines(done.text)) {
    while (mark < marks_.size() && marks_[mark].first <= start) region = marks_[mark++].second;
    // Measured before the move below, which may leave line empty.
    start += line.size() + 1;
    done.page.lines.push_back({std::move(line), region});
  }
  // A region begun where this page ended is the next page's.
  std::vector<std::pair<std::size_t, PageRegion>> next;
  for (; mark < marks_.size(); ++mark) {
    // In a 10-byte page, a mark at 10 carries over as 0; an unreached one at 9 is dropped.
    if (marks_[mark].first >= done.text.size()) next.emplace_back(0, marks_[mark].second);
  }
  marks_.swap(next);
  return done;
}

}  // namespace armorpen::platform
