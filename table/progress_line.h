#ifndef ARMORPEN_TABLE_PROGRESS_LINE_H
#define ARMORPEN_TABLE_PROGRESS_LINE_H

// A progress line on a terminal: once a command has run for a while, one
// line shows the rows done, the rate and the time left; it is rewritten in
// place and erased at the end. Off, it writes nothing at all.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>

#include "byte_sink.h"

namespace armorpen::table {

// Whether a progress line stands on the terminal now: read by a signal
// handler that erases it before the program ends.
extern volatile std::sig_atomic_t progressLineOnScreen;

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // `enabled` when standard error is a terminal; nothing shows before
  // `delay` has passed.
  ProgressLine(ByteSink& err, bool enabled, std::uint64_t totalRows, Clock::duration delay);
  // Erases the line, also when the command ends by an exception.
  ~ProgressLine() { finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` rows have been written.
  void update(std::uint64_t done);
  // Erases the line, if one was shown.
  void finish();

  // The text of the line for `done` of `total` rows after `seconds`.
  static std::string text(std::uint64_t done, std::uint64_t total, double seconds);

 private:
  ByteSink& err_;
  bool enabled_;
  std::uint64_t total_;
  Clock::duration delay_;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  bool shown_ = false;
};

}  // namespace armorpen::table

#endif
