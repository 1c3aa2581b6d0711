/*
 * Shows on the error stream how far the rows have come, rewriting one terminal line in place.
 * Calls to update() draw nothing before the initial delay, and then at most once per interval;
 * finish() erases the line. The shared flag tells a signal handler whether there is a line to
 * erase.
 */
#include "progress_line.h"

#include <cmath>
#include <cstdio>

namespace armorpen::table {
namespace {

// The line is redrawn at most this often.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);

// Erase from the cursor to the end of the line (ECMA-48 EL).
constexpr const char* kEraseToEnd = "\x1b[K";

// Rounds up to whole seconds: 59.2 becomes "1:00", and 3725 becomes "1:02:05".
std::string duration(double seconds) {
  const auto whole = static_cast<long long>(std::ceil(seconds));
  char text[48];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

// This type may be written here and read by a signal handler that interrupts the program.
volatile std::sig_atomic_t progressLineOnScreen = 0;

ProgressLine::ProgressLine(ByteSink& err, bool enabled, std::uint64_t totalRows,
                           Clock::duration delay)
    : err_(err), enabled_(enabled), total_(totalRows), delay_(delay), start_(Clock::now()) {}

// 250 of 1000 rows in 2 seconds is 25% and 125 rows/s, leaving 750 / 125 = 6 seconds, "0:06".
// `done` must not exceed `total`, as the unsigned difference would wrap.
std::string ProgressLine::text(std::uint64_t done, std::uint64_t total, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  char line[160];
  const int percent = total == 0 ? 100 : static_cast<int>(static_cast<double>(done) * 100.0 /
                                                          static_cast<double>(total));
  std::snprintf(line, sizeof line, "armorpen-table: %llu of %llu rows (%d%%), ",
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                percent);
  std::string out = line;
  if (rate >= 1e6) {
    std::snprintf(line, sizeof line, "%.2f million rows/s", rate / 1e6);
  } else {
    std::snprintf(line, sizeof line, "%.0f rows/s", rate);
  }
  out += line;
  if (rate > 0) {
    const double left = static_cast<double>(total - done) / rate;
    out += ", ";
    // The bound also keeps duration()'s conversion to long long in range.
    out += left < 1e9 ? duration(left) : std::string("a very long time");
    out += " left";
  }
  return out;
}

void ProgressLine::update(std::uint64_t done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < delay_ || (shown_ && now - lastShown_ < kRedrawInterval)) return;
  lastShown_ = now;
  shown_ = true;
  // Raised before the write, so that a signal during it still finds the line marked.
  progressLineOnScreen = 1;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // Built by appending: the operator+ chain trips a false -Wrestrict of g++ 12.
  std::string line(1, '\r');
  line.append(text(done, total_, seconds)).append(kEraseToEnd);
  err_.write(line.data(), line.size());
}

void ProgressLine::finish() {
  if (!shown_) return;
  std::string erase(1, '\r');
  erase.append(kEraseToEnd);
  err_.write(erase.data(), erase.size());
  shown_ = false;
  progressLineOnScreen = 0;
}

}  // namespace armorpen::table
