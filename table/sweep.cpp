/*
 * Turns text such as "1,2:4:0.5" into a list of values that is kept as ranges rather than
 * expanded. The parser splits the text at commas, reads each number, and adds one item per single
 * value or start:end:step range, with its point count worked out once. A value is computed only
 * when asked for by its index, so a long range costs no more memory than a single number. The
 * first problem stops the parse and is reported as a message.
 */
#include "sweep.h"

#include <cassert>
#include <cmath>
#include <limits>

#include <armorpen/armorpen.h>

#include "text/quoted.h"

namespace armorpen::table {
namespace {

// `text` quoted, followed by `what`. (Built by appending: the operator+
// chain on a temporary string trips a false -Wrestrict of g++ 12.)
std::string quoted(std::string_view text, std::string_view what) {
  std::string message = text::quoteValue(text);
  message.append(what);
  return message;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

// One decimal number, read as the dialogue reads an entry (at double
// precision here, for the range arithmetic; a value too small for a double
// is 0). Sets `error` and returns false for anything else.
bool parseNumber(std::string_view text, double& value, std::string& error) {
  const std::string_view number = trimBlanks(text);
  if (number.empty()) {
    error = "a number is missing";
    return false;
  }
  const EntryReading reading = readEntry(number);
  switch (reading.status) {
    case EntryStatus::number:
      value = reading.value;
      return true;
    case EntryStatus::beyondRange:
      error = quoted(number, " is out of range");
      return false;
    case EntryStatus::notANumber:
      break;
  }
  error = quoted(number, " is not a number");
  return false;
}

namespace {

std::string tooMany(std::uint64_t maxValues) {
  return "more than " + std::to_string(maxValues) + " values (the bound of --max-rows)";
}

}  // namespace

std::uint64_t rangePointCount(double start, double end, double step) {
  assert(step > 0 && end >= start);
  // Division can land just below a whole number: 0.3 / 0.1 gives slightly under 3 in doubles, and
  // floor alone would then drop the end point. The tolerance is counted in steps, so it scales
  // with the range.
  const double steps = std::floor((end - start) / step + kEndTolerance);
  // 2^64 as a double: anything at or above it saturates.
  constexpr double kLimit = 18446744073709551616.0;
  // Written as a negation so that infinity and NaN saturate too, since converting them to an
  // integer is undefined.
  if (!(steps < kLimit - 1.0)) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(steps) + 1;
}

// Each point is multiplied out from the start, so rounding errors do not build up along the range.
// The last one becomes exactly the typed end when it lies within the tolerance; a step that does
// not reach the end leaves it as computed.
double rangePoint(double start, double end, double step, std::uint64_t i,
                  std::uint64_t count) {
  const double point = start + static_cast<double>(i) * step;
  if (i + 1 == count && std::fabs(point - end) <= kEndTolerance * step) return end;
  return point;
}

void Sweep::add(const SweepItem& item) {
  items_.push_back(item);
  size_ += item.count;
  ends_.push_back(size_);
}

// ends_ holds running totals, so the first one above i marks the item. For "5,10:20:5" the totals
// are 1 and 4: index 2 falls in the second item, at its point 1, which is 15.
double Sweep::at(std::uint64_t i) const {
  assert(i < size_);
  // Sweeps have few items: a plain search is quicker than a binary one.
  std::size_t k = 0;
  while (i >= ends_[k]) ++k;
  const SweepItem& item = items_[k];
  if (item.count == 1) return item.start;
  const std::uint64_t first = k == 0 ? 0 : ends_[k - 1];
  return rangePoint(item.start, item.end, item.step, i - first, item.count);
}

// Success is an empty error. After a failure the sweep still holds the items before the bad one,
// so check the error first.
SweepParse parseSweep(std::string_view text, std::uint64_t maxValues) {
  SweepParse result;
  std::string& error = result.error;
  if (trimBlanks(text).empty()) {
    error = "the value is empty";
    return result;
  }
  std::size_t itemStart = 0;
  // Uses <= so that a trailing comma yields one last empty item and is refused.
  while (itemStart <= text.size()) {
    std::size_t comma = text.find(',', itemStart);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(itemStart, comma - itemStart);
    itemStart = comma + 1;

    if (trimBlanks(item).empty()) {
      error = "the list has an empty item";
      return result;
    }
    const std::size_t firstColon = item.find(':');
    if (firstColon == std::string_view::npos) {
      double value = 0;
      if (!parseNumber(item, value, error)) return result;
      if (result.sweep.size() >= maxValues) {
        error = tooMany(maxValues);
        return result;
      }
      result.sweep.add(SweepItem{value, value, 0, 1});
      continue;
    }

    const std::size_t secondColon = item.find(':', firstColon + 1);
    if (secondColon == std::string_view::npos ||
        item.find(':', secondColon + 1) != std::string_view::npos) {
      error = "malformed range " + quoted(trimBlanks(item), " (a range is start:end:step)");
      return result;
    }
    double start = 0, end = 0, step = 0;
    if (!parseNumber(item.substr(0, firstColon), start, error) ||
        !parseNumber(item.substr(firstColon + 1, secondColon - firstColon - 1), end, error) ||
        !parseNumber(item.substr(secondColon + 1), step, error)) {
      error = "range " + quoted(trimBlanks(item), ": ") + error;
      return result;
    }
    const std::string range = "range " + quoted(trimBlanks(item), "");
    // This check and the next establish what rangePointCount asserts.
    if (!(step > 0)) {
      error = range + " has a step that is not greater than 0";
      return result;
    }
    if (end < start) {
      error = range + " is empty (its end is below its start)";
      return result;
    }
    const std::uint64_t count = rangePointCount(start, end, step);
    // Subtracting cannot wrap, as the size never exceeds maxValues here, whereas adding a
    // saturated count to the size could.
    if (count > maxValues - result.sweep.size()) {
      error = range + " has " + tooMany(maxValues);
      return result;
    }
    result.sweep.add(SweepItem{start, end, step, count});
  }
  return result;
}

}  // namespace armorpen::table
