#include "case_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "case_reader.h"
#include "csv_reader.h"

namespace armorpen::table {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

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
  ListColumns columns;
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
      out.error = reader.read(window.text.substr(window.starts[p], window.starts[p + 1] - window.starts[p]),
                              window.lines[p], delimiter);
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
          headerProblem = readListHeader(record, name, options, columns, result.list);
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
