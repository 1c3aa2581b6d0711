#include "case_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "case_columns.h"
#include "csv_reader.h"
#include "plain_number.h"
#include "text/quoted.h"
#include "text/utf8.h"
#include "sweep.h"
#include "typed_value.h"

namespace armorpen::table {
namespace {

constexpr std::size_t kInputSlots = static_cast<std::size_t>(kInputCount);
// Bits no float read from a list has (a NaN of its own, where a cell that
// is not a number gives the usual one): a mark for "no value".
constexpr std::uint32_t kNoFloatBits = 0x7fc0dead;

}  // namespace

// ---------------------------------------------------------------------------
// The cases, kept small.

std::size_t CaseList::givenCount() const {
  return static_cast<std::size_t>(std::count(given.begin(), given.end(), true));
}

CaseList::Block& CaseList::blockToAdd() {
  if (blocks_.empty() || blocks_.back().count == kBlockCases) {
    firstOf_.push_back(count_);
    Block& block = blocks_.emplace_back();
    block.stride = givenCount();
    block.values.reserve(kBlockCases * block.stride);
    block.ends.reserve(kBlockCases * passThroughNames.size());
  }
  return blocks_.back();
}

void CaseList::add(const float* columnValues, const std::string_view* passThrough) {
  Block& block = blockToAdd();
  block.values.insert(block.values.end(), columnValues, columnValues + block.stride);
  for (std::size_t j = 0; j < passThroughNames.size(); ++j) {
    block.text.append(passThrough[j]);
    block.ends.push_back(static_cast<std::uint32_t>(block.text.size()));
  }
  ++block.count;
  ++count_;
}

void CaseList::add(const Case& entry) {
  std::array<float, kInputCount> values{};
  std::size_t n = 0;
  for (std::size_t k = 0; k < kInputSlots; ++k) {
    if (given[k]) values[n++] = entry.values[k];
  }
  std::vector<std::string_view> fields(entry.passThrough.begin(), entry.passThrough.end());
  fields.resize(passThroughNames.size());
  add(values.data(), fields.data());
}

std::pair<const CaseList::Block*, std::size_t> CaseList::locate(std::size_t i) const {
  assert(i < count_);
  const std::size_t b =
      static_cast<std::size_t>(std::upper_bound(firstOf_.begin(), firstOf_.end(), i) - firstOf_.begin()) - 1;
  return {&blocks_[b], i - firstOf_[b]};
}

std::size_t CaseList::blockOf(std::size_t i, std::size_t hint) const {
  assert(i < count_);
  for (std::size_t b = hint; b < blocks_.size() && b <= hint + 1; ++b) {
    if (firstOf_[b] <= i && i - firstOf_[b] < blocks_[b].count) return b;
  }
  return static_cast<std::size_t>(locate(i).first - blocks_.data());
}

void CaseList::load(std::size_t i, Case& out) const {
  // What `out` held is not known: every value is converted.
  out.storedBits.fill(kNoFloatBits);
  std::size_t block = 0;
  load(i, out, block);
}

void CaseList::load(std::size_t i, Case& out, std::size_t& blockIndex) const {
  blockIndex = blockOf(i, blockIndex);
  const Block* block = &blocks_[blockIndex];
  const std::size_t place = i - firstOf_[blockIndex];
  const float* typed = block->values.data() + place * block->stride;
  for (std::size_t k = 0; k < kInputSlots; ++k) {
    if (!given[k]) {
      out.values[k] = out.modelValues[k] = 0;
      continue;
    }
    const float value = *typed++;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == out.storedBits[k]) continue;
    out.storedBits[k] = bits;
    // Converted once from the stored float to the model's units, and from
    // there to the table's where they differ from the column's.
    const Quantity quantity = kInputs[k].unit.quantity;
    out.modelValues[k] = toModelUnits(value, quantity, columnUnits[k]);
    out.values[k] = columnUnits[k] == tableUnits ? value : fromModelUnits(out.modelValues[k], quantity, tableUnits);
  }
  const std::size_t fields = passThroughNames.size();
  out.passThrough.resize(fields);
  const std::uint32_t* ends = block->ends.data() + place * fields;
  std::uint32_t start = place == 0 || fields == 0 ? 0 : ends[-1];
  for (std::size_t j = 0; j < fields; ++j) {
    out.passThrough[j].assign(block->text.data() + start, ends[j] - start);
    start = ends[j];
  }
}

Case CaseList::at(std::size_t i) const {
  Case entry;
  load(i, entry);
  return entry;
}

void CaseList::append(CaseList&& later) {
  // The last block of a piece is seldom full: it keeps only what it holds.
  if (!later.blocks_.empty()) {
    Block& last = later.blocks_.back();
    last.values.shrink_to_fit();
    last.ends.shrink_to_fit();
    last.text.shrink_to_fit();
  }
  for (std::size_t b = 0; b < later.blocks_.size(); ++b) {
    firstOf_.push_back(count_ + later.firstOf_[b]);
    blocks_.push_back(std::move(later.blocks_[b]));
  }
  count_ += later.count_;
  later = CaseList{};
}

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

std::string at(std::string_view name, const CsvField& field) {
  return std::string(name) + ":" + std::to_string(field.line) + ":" +
         std::to_string(field.column) + ": ";
}

std::string inputName(int input) { return std::string(kInputs[input].name); }

// Why a passed-through field (a cell, or a column's name) cannot be written
// in the table's format (`column` names it in the message); empty when it
// can.
std::string passThroughProblem(std::string_view name, const CaseListOptions& options, const CsvField& field,
                               std::string_view column) {
  if (options.tsv && field.text.find_first_of("\t\r\n") != std::string_view::npos) {
    return at(name, field) + "a tab or line end cannot be written as TSV";
  }
  if (!options.utf8Only) return "";
  const std::size_t bad = text::utf8FirstInvalid(field.text);
  if (bad == std::string_view::npos) return "";
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(field.text[bad]);
  const std::string hex = {'0', 'x', kHex[byte >> 4], kHex[byte & 15]};
  return at(name, field) + std::string(column) + ": " + text::quoteValue(std::string(field.text)) +
         " is not UTF-8 (byte " + std::to_string(bad + 1) + " is " + hex + "), and " +
         std::string(options.utf8Format) +
         " holds only UTF-8: convert the list (iconv -f latin1 -t utf-8 for Latin-1), "
         "or write CSV or TSV, which keep its bytes as they are";
}

// What the header said: the name of each column, the input it gives (or
// -1) and the units its values are in (the name's, else the table's).
struct Columns {
  std::vector<std::string> names;
  std::vector<int> inputOf;
  std::vector<UnitSystem> unitsOf;
};

// Reads the header record into `columns` and the list's own columns;
// returns the refusal, or an empty text.
class HeaderReader {
 public:
  HeaderReader(std::string_view name, const CaseListOptions& options, Columns& columns, CaseList& list)
      : name_(name), options_(options), columns_(columns), list_(list) {}

  std::string read(const CsvRecord& header) {
    columns_.inputOf.assign(header.fields.size(), -1);
    columns_.unitsOf.assign(header.fields.size(), options_.units);
    list_.tableUnits = options_.units;
    list_.columnUnits.fill(options_.units);
    std::set<std::string_view> seen;
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
      const CsvField& field = header.fields[c];
      if (field.text.empty()) return at(name_, field) + "a column has no name";
      if (!seen.insert(field.text).second) {
        return at(name_, field) + "the column " + text::quoteValue(std::string(field.text)) + " appears twice";
      }
      std::string problem = readColumn(field, c);
      if (!problem.empty()) return problem;
    }
    if (!options_.passThroughOnly && std::find(list_.given.begin(), list_.given.end(), true) == list_.given.end()) {
      return at(name_, header.fields.front()) +
             "the header names no input, so every case would take the options' values; " +
             understoodColumnNames() +
             " (--pass-through-only reads a list of labels to cross with the options)";
    }
    for (const CsvField& field : header.fields) columns_.names.emplace_back(field.text);
    return "";
  }

 private:
  std::string readColumn(const CsvField& field, std::size_t c) {
    const std::string name(field.text);
    const std::string where = at(name_, field) + "the column " + text::quoteValue(name);
    const CaseColumn column = recogniseColumn(name);
    switch (column.kind) {
      case CaseColumn::Kind::refused:
        return where + " " + column.problem + "; " + understoodColumnNames();
      case CaseColumn::Kind::passThrough:
        if (std::string problem = passThroughProblem(name_, options_, field, "the column name"); !problem.empty()) {
          return problem;
        }
        list_.passThroughNames.push_back(name);
        return "";
      case CaseColumn::Kind::input: break;
    }
    const int i = column.input;
    const std::size_t k = static_cast<std::size_t>(i);
    if (options_.passThroughOnly) {
      return where + " names the " + inputName(i) + ", but --pass-through-only says the list holds labels only";
    }
    if (list_.given[k]) {
      return at(name_, field) + "a second column for the " + inputName(i) + " (" + text::quoteValue(name) + ")";
    }
    if (options_.forbidden[k]) return where + " cannot be given with --solve " + inputName(i);
    columns_.inputOf[c] = i;
    columns_.unitsOf[c] = column.units.value_or(options_.units);
    list_.columnUnits[k] = columns_.unitsOf[c];
    list_.given[k] = true;
    return "";
  }

  std::string_view name_;
  const CaseListOptions& options_;
  Columns& columns_;
  CaseList& list_;
};

// Whether a number is grouped in thousands by points, as a spreadsheet in a
// decimal-comma locale shows it: a sign, one to three digits, then groups
// of a point and three digits, and then perhaps a comma and more digits.
bool groupedByPoints(std::string_view number) {
  std::size_t i = number.find_first_not_of("+-") == 0 ? 0 : 1;
  const std::size_t lead = number.find_first_not_of("0123456789", i);
  if (lead == std::string_view::npos || lead == i || lead - i > 3 || number[lead] != '.') return false;
  i = lead;
  while (i < number.size() && number[i] == '.') {
    if (number.size() - i < 4 || number.substr(i + 1, 3).find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    i += 4;
  }
  if (i == number.size()) return true;
  return number[i] == ',' && number.find_first_not_of("0123456789", i + 1) == std::string_view::npos;
}

// Why a number with a point is refused when decimal commas are read, with
// what was perhaps meant.
std::string pointProblem(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(" \t");
  const std::string_view number = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
  std::string text = text::quoteValue(std::string(cell)) +
                     " has a point, which --decimal-comma never reads as a decimal point";
  std::string meant(number);
  if (groupedByPoints(number)) {
    meant.erase(std::remove(meant.begin(), meant.end(), '.'), meant.end());
    return text + ": without its thousands points it is " + text::quoteValue(meant);
  }
  if (std::count(meant.begin(), meant.end(), '.') == 1 && meant.find(',') == std::string::npos) {
    std::replace(meant.begin(), meant.end(), '.', ',');
    return text + ": with a decimal comma it is " + text::quoteValue(meant);
  }
  return text;
}

// Reads the cases of a piece of the list, one record at a time, into a
// list of its own. The first refusal stops it.
class CaseReader {
 public:
  CaseReader(std::string_view name, const CaseListOptions& options, const Columns& columns,
             const CaseList& layout)
      : name_(name), options_(options), columns_(columns) {
    cases_.given = layout.given;
    cases_.columnUnits = layout.columnUnits;
    cases_.tableUnits = layout.tableUnits;
    cases_.passThroughNames = layout.passThroughNames;
    passThrough_.resize(layout.passThroughNames.size());
    // Where each input's value goes among the case's given values.
    std::size_t n = 0;
    for (std::size_t k = 0; k < kInputSlots; ++k) slotOf_[k] = layout.given[k] ? n++ : 0;
    acceptedBits_.assign(n * kAcceptedPlaces, kNoFloatBits);
  }

  bool add(const CsvRecord& record);

  CaseList& cases() { return cases_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool readValue(const CsvField& field, std::size_t c);
  // A cell that is not a plain short number: read the long way, or refused.
  bool readOtherNumber(const CsvField& field, std::size_t c, double& typed);
  // Judges the value read from a cell and keeps it for the case.
  bool acceptValue(const CsvField& field, std::size_t c, float value);

  std::string_view name_;
  const CaseListOptions& options_;
  const Columns& columns_;
  CaseList cases_;
  std::array<std::size_t, kInputCount> slotOf_{};
  std::array<float, kInputCount> values_{};     // the case being read; from the case before until then
  std::array<bool, kInputCount> accepted_{};    // whether values_ holds an accepted value
  // Values of each given input judged and accepted before, by their bits
  // (the judgement depends on nothing else): a list often comes back to
  // the same values. An empty place holds kNoFloatBits, which no value
  // matches.
  static constexpr std::size_t kAcceptedPlaces = 4096;
  std::vector<std::uint32_t> acceptedBits_;
  std::vector<std::string_view> passThrough_;
  std::string error_;
};

bool CaseReader::add(const CsvRecord& record) {
  const std::size_t columns = columns_.names.size();
  if (record.fields.size() != columns) {
    const std::string counts =
        std::to_string(record.fields.size()) + " fields where the header has " + std::to_string(columns);
    CsvField where;
    where.line = record.line;
    where.column = record.fields.size() < columns ? record.endColumn : record.fields[columns].column;
    return fail(at(name_, where) + "the line has " + counts);
  }
  std::size_t j = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    const CsvField& field = record.fields[c];
    if (columns_.inputOf[c] >= 0) {
      if (!readValue(field, c)) return false;
      continue;
    }
    // Only a TSV or UTF-8 output limits what a field may hold.
    if (options_.tsv || options_.utf8Only) {
      if (std::string problem = passThroughProblem(name_, options_, field, columns_.names[c]); !problem.empty()) {
        return fail(problem);
      }
    }
    passThrough_[j++] = field.text;
  }
  cases_.add(values_.data(), passThrough_.data());
  return true;
}

bool CaseReader::readValue(const CsvField& field, std::size_t c) {
  const std::string_view cell = field.text;
  double typed = 0;
  if (!readPlainNumber(cell, options_.decimalComma ? ',' : '.', typed) && !readOtherNumber(field, c, typed)) {
    return false;
  }
  return acceptValue(field, c, typedFloat(typed));
}

bool CaseReader::readOtherNumber(const CsvField& field, std::size_t c, double& typed) {
  // The place is written out only for a refusal.
  const auto refuse = [&](const std::string& problem) {
    return fail(at(name_, field) + columns_.names[c] + ": " + problem);
  };
  const std::string_view cell = field.text;
  // What the cell holds besides digits, in one look at each byte.
  bool blank = true, lineEnd = false, hasPoint = false;
  std::size_t comma = std::string_view::npos, commas = 0;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char ch = cell[i];
    if (ch >= '0' && ch <= '9') {
      blank = false;
      continue;
    }
    if (ch != ' ' && ch != '\t') blank = false;
    if (ch == '\r' || ch == '\n') lineEnd = true;
    if (ch == '.') hasPoint = true;
    if (ch == ',') {
      if (commas++ == 0) comma = i;
    }
  }
  if (blank) return refuse("the cell is empty");
  if (lineEnd) return refuse(text::quoteValue(std::string(cell)) + " is not a number");
  // A decimal comma becomes a point; with --decimal-comma a point is never
  // a decimal point, so a number holding one (1.600, a thousands-grouped
  // 1600) is refused rather than read as something else.
  if (options_.decimalComma && hasPoint) return refuse(pointProblem(cell));
  char converted[64];
  std::string_view number = cell;
  const bool decimalComma = commas == 1 && !hasPoint;
  if (decimalComma) {
    if (!options_.decimalComma) {
      std::string pointed(cell);
      pointed[comma] = '.';
      return refuse(text::quoteValue(std::string(cell)) + " has a decimal comma; --decimal-comma reads it as " +
                    text::quoteValue(pointed));
    }
    if (cell.size() > sizeof converted) return refuse(text::quoteValue(std::string(cell)) + " is not a number");
    std::copy(cell.begin(), cell.end(), converted);
    converted[comma] = '.';
    number = std::string_view(converted, cell.size());
  }
  std::string error;
  if (!parseNumber(number, typed, error)) {
    return refuse(decimalComma ? text::quoteValue(std::string(cell)) + " is not a number" : error);
  }
  return true;
}

bool CaseReader::acceptValue(const CsvField& field, std::size_t c, float value) {
  const int input = columns_.inputOf[c];
  // A column often repeats its value from case to case: judged once.
  const std::size_t slot = slotOf_[static_cast<std::size_t>(input)];
  if (!(accepted_[slot] && std::memcmp(&values_[slot], &value, sizeof value) == 0)) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::uint32_t& place = acceptedBits_[slot * kAcceptedPlaces + ((bits * 0x9e3779b1u) >> 20)];
    if (place != bits) {
      const std::string reason = options_.check(input, value, columns_.unitsOf[c]);
      if (!reason.empty()) {
        return fail(at(name_, field) + columns_.names[c] + ": " + text::quoteValue(std::string(field.text)) + " " +
                    reason);
      }
      place = bits;
    }
  }
  values_[slot] = value;
  accepted_[slot] = true;
  return true;
}

// The separator of a list whose header line starts `text`: a comma when
// the line has one, else a semicolon or a tab when it has one of them.
// Empty `problem` unless it has both.
char headerDelimiter(std::string_view text, std::string& problem) {
  bool inQuotes = false, comma = false, semicolon = false, tab = false;
  for (char c : text) {
    if (c == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes) {
      if (c == '\n') break;
      comma = comma || c == ',';
      semicolon = semicolon || c == ';';
      tab = tab || c == '\t';
    }
  }
  if (comma || !(semicolon || tab)) return ',';
  if (semicolon && tab) {
    problem = "1:1: the header line has semicolons and tabs but no comma: --delimiter says which "
              "separates the columns";
  }
  return semicolon ? ';' : '\t';
}

// Where complete records end in a text that starts at a record's start:
// the ends just after line ends outside quotes. `inQuotes` follows the
// text from `from` on, as it stood there. Returns the end of the last
// complete record (0 when none) and, in `cuts`, for each of the `pieces`
// equal shares of the text, the first record end at or after the share's
// end (in order, without repeats, the last being the last record end).
std::size_t recordEnds(std::string_view text, std::size_t from, bool& inQuotes, std::size_t pieces,
                       std::vector<std::size_t>& cuts) {
  cuts.clear();
  std::size_t end = 0;
  const std::size_t share = std::max<std::size_t>(1, text.size() / std::max<std::size_t>(pieces, 1));
  std::size_t next = share;
  // Without quotes every line end ends a record: only the cuts and the
  // last line end are looked for.
  if (!inQuotes && from < text.size() && std::memchr(text.data() + from, '"', text.size() - from) == nullptr) {
    for (std::size_t at = std::max(from, next - 1); at < text.size();) {
      const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
      if (found == nullptr) break;
      end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1;
      cuts.push_back(end);
      at = std::max(end, end - 1 + share);
    }
    const std::size_t last = text.find_last_of('\n');
    if (last != std::string_view::npos && last + 1 > end && last >= from) end = last + 1;
    if (end > 0 && (cuts.empty() || cuts.back() != end)) cuts.push_back(end);
    return end;
  }
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      inQuotes = !inQuotes;
    } else if (c == '\n' && !inQuotes) {
      end = i + 1;
      if (end >= next) {
        cuts.push_back(end);
        next = end + share;
      }
    }
  }
  if (end > 0 && (cuts.empty() || cuts.back() != end)) cuts.push_back(end);
  return end;
}

// The outcome of reading one piece of the list.
struct PieceRead {
  std::optional<CaseReader> reader;
  std::string error;  // of the CSV itself
  std::exception_ptr failure;
};

// A window of the text cut into pieces, each read by a thread of its own
// while the text after it is read in.
struct Batch {
  std::string owned;                   // its bytes, unless they are still the caller's
  std::string_view text;               // the window
  std::vector<std::size_t> starts;     // of each piece, and the end
  std::vector<std::uint32_t> lines;    // the line each piece begins on
  std::vector<PieceRead> reads;
  std::vector<std::thread> threads;

  Batch() = default;
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch() { join(); }
  void join() {
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  }
};

}  // namespace

CaseListParse readCaseList(const CaseBytes& read, std::string_view name,
                           const CaseListOptions& options) {
  const CaseListBounds& bounds = options.bounds;
  CaseListParse result;
  const auto refuse = [&](std::string message) {
    result.list = CaseList{};
    result.error = std::move(message);
    return std::move(result);
  };
  Columns columns;
  bool headerRead = false;
  const unsigned jobs = std::max(options.jobs, 1u);
  // The text is read in pieces and handed to the threads in windows of a
  // quarter megabyte for each (an eighth with several jobs, where a window
  // is read while the next one comes in): enough work per thread that
  // starting it costs little, and little memory beside the cases.
  const std::size_t perJob = jobs == 1 ? std::size_t{1} << 18 : std::size_t{1} << 17;
  const std::size_t batch = std::min<std::size_t>(perJob * jobs, bounds.maxRecordBytes / 2);
  char delimiter = options.delimiter;
  // The text of records not yet read; it always begins at a record start.
  std::string pending;
  std::size_t scanned = 0;  // pending[0, scanned) has been looked at
  bool inQuotes = false;
  std::uint32_t line = 1;  // the line pending begins on
  bool atStart = true;
  std::vector<std::size_t> cuts;
  std::vector<char> piece(std::size_t{1} << 16);
  // With more than one job a window's pieces are read by threads while
  // this one reads the text after it; one window at most is in flight, so
  // refusals still come in the order of the text.
  std::optional<Batch> inFlight;
  std::string spare;  // the bytes of the window before, for the next one
  const auto readPiece = [&](Batch& window, std::size_t p) {
    PieceRead& out = window.reads[p];
    // What ends a thread early (memory that ran out) is thrown again
    // on this one once every thread has stopped.
    try {
      out.reader.emplace(name, options, columns, result.list);
      CaseReader& reader = *out.reader;
      out.error = parseCsv(window.text.substr(window.starts[p], window.starts[p + 1] - window.starts[p]),
                           window.lines[p], delimiter, [&](const CsvRecord& record) { return reader.add(record); });
    } catch (...) {
      out.failure = std::current_exception();
    }
  };
  // Waits for the window in flight and takes its cases; returns the
  // refusal of the list, if any.
  const auto finish = [&]() -> std::optional<std::string> {
    if (!inFlight) return std::nullopt;
    Batch& done = *inFlight;
    done.join();
    // In the order of the text: the first refusal is the list's.
    for (PieceRead& out : done.reads) {
      if (out.failure) std::rethrow_exception(out.failure);
    }
    for (PieceRead& out : done.reads) {
      if (!out.error.empty()) return std::string(name) + ":" + out.error;
      if (!out.reader->error().empty()) return out.reader->error();
      result.list.append(std::move(out.reader->cases()));
    }
    spare = std::move(done.owned);
    inFlight.reset();
    if (result.list.size() > bounds.maxCases) {
      return "--max-rows: " + std::string(name) + " has more than " + std::to_string(bounds.maxCases) +
             " cases, more than the bound of " + std::to_string(bounds.maxCases);
    }
    return std::nullopt;
  };
  for (bool ended = false; !ended;) {
    std::string error;
    const std::ptrdiff_t count = read(piece.data(), piece.size(), error);
    if (count < 0) {
      // A refusal of the text before comes first.
      if (std::optional<std::string> refusal = finish()) return refuse(std::move(*refusal));
      CaseListParse failed;
      failed.readError = error.empty() ? std::string("the read failed") : error;
      return failed;
    }
    ended = count == 0;
    pending.append(piece.data(), static_cast<std::size_t>(count));
    // Each piece at least 64 KiB.
    const std::size_t pieces = headerRead ? std::clamp<std::size_t>(pending.size() >> 16, 1, jobs) : 1;
    if (!ended && headerRead && pending.size() < batch) continue;
    std::size_t end = recordEnds(pending, scanned, inQuotes, pieces, cuts);
    scanned = pending.size();
    if (ended && end < pending.size()) {
      end = pending.size();
      if (cuts.empty() || cuts.back() != end) cuts.push_back(end);
    }
    if (end > 0) {
      std::string_view text(pending.data(), end);
      std::size_t skipped = 0;
      // Spreadsheets begin the CSV they export with a byte-order mark.
      if (atStart && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) skipped = kByteOrderMark.size();
      atStart = false;
      if (delimiter == 0) {
        std::string problem;
        delimiter = headerDelimiter(text.substr(skipped), problem);
        if (!problem.empty()) return refuse(std::string(name) + ":" + problem);
      }
      if (!headerRead) {
        // The header alone, then the rest of this text as one piece.
        std::string headerProblem;
        std::size_t headerEnd = text.size();
        const std::string csvError = parseCsv(text.substr(skipped), line, delimiter, [&](const CsvRecord& record) {
          headerProblem = HeaderReader(name, options, columns, result.list).read(record);
          headerRead = true;
          headerEnd = skipped + record.end;
          return false;
        });
        if (!csvError.empty()) return refuse(std::string(name) + ":" + csvError);
        if (!headerProblem.empty()) return refuse(headerProblem);
        cuts.assign(1, end);
        skipped = headerEnd;
      }
      // The pieces of [skipped, end), each read by a thread of its own.
      std::vector<std::size_t> starts;
      std::vector<std::uint32_t> lines;
      std::size_t start = skipped;
      std::uint32_t startLine = line + static_cast<std::uint32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(skipped), '\n'));
      for (std::size_t cut : cuts) {
        if (cut <= start) continue;
        starts.push_back(start);
        lines.push_back(startLine);
        startLine += static_cast<std::uint32_t>(
            std::count(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(cut), '\n'));
        start = cut;
      }
      starts.push_back(start);
      line = startLine;
      // The window before is done with first: its refusal comes first, and
      // its threads and bytes are free again.
      if (std::optional<std::string> refusal = finish()) return refuse(std::move(*refusal));
      Batch& current = inFlight.emplace();
      current.starts = std::move(starts);
      current.lines = std::move(lines);
      current.reads.resize(current.lines.size());
      if (jobs == 1) {
        // This thread reads the window itself, from pending.
        current.text = text;
        for (std::size_t p = 0; p < current.reads.size(); ++p) readPiece(current, p);
        if (std::optional<std::string> refusal = finish()) return refuse(std::move(*refusal));
        pending.erase(0, end);
      } else {
        // The window takes the bytes, and pending keeps those after it.
        spare.assign(pending, end, std::string::npos);
        std::swap(spare, pending);
        current.owned = std::move(spare);
        current.text = std::string_view(current.owned.data(), end);
        // Under a limit on processes not every thread may start: this one
        // reads the pieces left over.
        std::size_t ownFrom = current.reads.size();
        for (std::size_t p = 0; p < current.reads.size(); ++p) {
          try {
            current.threads.emplace_back(readPiece, std::ref(current), p);
          } catch (const std::system_error&) {
            ownFrom = p;
            break;
          }
        }
        for (std::size_t p = ownFrom; p < current.reads.size(); ++p) readPiece(current, p);
      }
      scanned = pending.size();
    }
    if (pending.size() > bounds.maxRecordBytes) {
      if (std::optional<std::string> refusal = finish()) return refuse(std::move(*refusal));
      return refuse(std::string(name) + ":" + std::to_string(line) + ": a record of more than " +
                    std::to_string(bounds.maxRecordBytes >> 20) + " MiB (not a case list?)");
    }
  }
  if (std::optional<std::string> refusal = finish()) return refuse(std::move(*refusal));
  if (!headerRead) return refuse(std::string(name) + ": the case list is empty");
  if (result.list.empty()) return refuse(std::string(name) + ": the case list has no cases");
  return result;
}

}  // namespace armorpen::table
