/*
 * Keeps the first console failure and turns a pending end into a single SessionEnded, after which
 * check() passes.
 */
#include "platform/session_end.h"

#include <utility>

namespace armorpen::platform {

void SessionEnd::consoleFailed(std::string what) {
  if (!consoleFailure_.empty()) return;
  // consoleFailed() tests for an empty text, so a failure without words needs some.
  consoleFailure_ = what.empty() ? std::string("the console failed") : std::move(what);
}

void SessionEnd::check() {
  if (announced_ || !mustEnd()) return;
  announced_ = true;
  throw SessionEnded{signalNumber()};
}

}  // namespace armorpen::platform
