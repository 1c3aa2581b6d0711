#include "platform/page_collector.h"

namespace armorpen::platform {

std::vector<std::string> PageCollector::add(std::string_view text) {
  std::vector<std::string> pages;
  while (!text.empty()) {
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
    pages.push_back(std::move(page_));
    page_.clear();
  }
  return pages;
}

std::string PageCollector::takeRest() {
  std::string rest;
  rest.swap(page_);
  return rest;
}

}  // namespace armorpen::platform
