/*
 * Joins printer messages into console text, keeping the order in which they were added.
 */
#include "platform/printer.h"

#include <algorithm>

namespace armorpen::platform {

std::string PrinterMessage::line() const {
  return (kind == Kind::fault ? "Printer error: " : "Printer: ") + text;
}

PrinterReport& PrinterReport::add(PrinterReport later) {
  // `later` is the callee's own object, so its strings can be moved out, even when a report is
  // added to itself.
  for (PrinterMessage& message : later.messages_) messages_.push_back(std::move(message));
  return *this;
}

bool PrinterReport::hasFault() const {
  return std::any_of(messages_.begin(), messages_.end(),
                     [](const PrinterMessage& m) { return m.kind == PrinterMessage::Kind::fault; });
}

std::string PrinterReport::text() const {
  std::string text;
  for (const PrinterMessage& message : messages_) {
    // Empty only before the first message, since line() always gives a prefix.
    if (!text.empty()) text += '\n';
    text += message.line();
  }
  return text;
}

}  // namespace armorpen::platform
