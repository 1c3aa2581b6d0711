#include "case_list.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "case_reader.h"
#include "csv_reader.h"
#include "ordered_work.h"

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

// The bytes `c` in text[from, to). Counted in blocks of 64 bytes, whose
// fixed length lets the compiler compare many bytes at once.
std::size_t countIn(std::string_view text, std::size_t from, std::size_t to, char c) {
  std::size_t count = 0;
  for (; from + 64 <= to; from += 64) {
    unsigned char block = 0;
    for (std::size_t k = 0; k < 64; ++k) block = static_cast<unsigned char>(block + (text[from + k] == c ? 1 : 0));
    count += block;
  }
  for (; from < to; ++from) count += text[from] == c ? 1 : 0;
  return count;
}

std::size_t quotesIn(std::string_view text, std::size_t from, std::size_t to) {
  return countIn(text, from, to, '"');
}

// Where complete records end in `text`, which starts at a record's start:
// just after the line ends outside quotes (after an even number of
// quotes). Returns the end of the last complete record (0 when there is
// none) and, in `cuts`, the first record end at least `share` bytes after
// the cut before (in order, the last being the last record end).
std::size_t recordEnds(std::string_view text, std::size_t share, std::vector<std::size_t>& cuts) {
  cuts.clear();
  share = std::max<std::size_t>(share, 1);
  const bool quoted = !text.empty() && std::memchr(text.data(), '"', text.size()) != nullptr;
  // The quotes before `at` (never before the place asked for last).
  std::size_t counted = 0;
  std::size_t quotes = 0;
  const auto inQuotes = [&](std::size_t at) {
    if (!quoted) return false;
    quotes += quotesIn(text, counted, at);
    counted = at;
    return quotes % 2 == 1;
  };
  constexpr std::size_t npos = std::string_view::npos;
  for (std::size_t at = share - 1;;) {
    std::size_t lineEnd = text.find('\n', at);
    while (lineEnd != npos && inQuotes(lineEnd)) lineEnd = text.find('\n', lineEnd + 1);
    if (lineEnd == npos) break;
    cuts.push_back(lineEnd + 1);
    at = lineEnd + share;
  }
  // The last line end outside quotes, looked for back from the end.
  std::size_t last = text.rfind('\n');
  if (last == npos) return 0;
  if (quoted) {
    const std::size_t all = quotes + quotesIn(text, counted, text.size());
    std::size_t after = quotesIn(text, last, text.size());  // from `last` on
    while ((all - after) % 2 == 1) {
      const std::size_t before = last == 0 ? npos : text.rfind('\n', last - 1);
      if (before == npos) return 0;
      after += quotesIn(text, before, last);
      last = before;
    }
  }
  const std::size_t end = last + 1;
  if (cuts.empty() || cuts.back() != end) cuts.push_back(end);
  return end;
}

// Bytes of the list as read. Those of pieces handed out stay as they are
// until every one of them is taken back.
struct Buffer {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::size_t pieces = 0;  // handed out and not yet taken back
  bool filling = false;    // the one the text is read into

  bool free() const { return !filling && pieces == 0; }
  // Room for at least `wanted` bytes; what it held is gone.
  void makeRoom(std::size_t wanted) {
    if (capacity >= wanted) return;
    bytes.reset(new char[wanted]);
    capacity = wanted;
  }
  // Room for `wanted` bytes, keeping the first `kept`.
  void grow(std::size_t kept, std::size_t wanted) {
    assert(pieces == 0 && kept <= capacity && wanted > capacity);
    std::unique_ptr<char[]> larger(new char[wanted]);
    std::memcpy(larger.get(), bytes.get(), kept);
    bytes = std::move(larger);
    capacity = wanted;
  }
};

// A piece of the list cut at record ends, and what reading it gave.
struct Piece {
  std::string_view text;
  std::size_t buffer = 0;            // the one its bytes are in
  std::optional<CaseReader> reader;  // kept when the piece is refused
  CaseList cases;                    // those of a piece read without refusal
  std::string error;                 // of the CSV itself
  std::uint32_t lineEnds = 0;        // in text
  std::exception_ptr failure;        // what ended the reading early (memory that ran out)
};

}  // namespace

CaseListParse readCaseList(const CaseBytes& read, std::string_view name,
                           const CaseListOptions& options) {
  const CaseListBounds& bounds = options.bounds;
  CaseListParse result;
  const auto refuse = [&](std::string message) {
    assert(!message.empty());
    result.list = CaseList{};
    result.error = std::move(message);
    return std::move(result);
  };
  const auto tooManyCases = [&] {
    return "--max-rows: " + std::string(name) + " has more than " + std::to_string(bounds.maxCases) +
           " cases, more than the bound of " + std::to_string(bounds.maxCases);
  };
  ListColumns columns;
  bool headerRead = false;
  char delimiter = options.delimiter;
  CaseList layout;  // the list's columns, without cases, for each piece's reader
  const unsigned jobs = std::max(options.jobs, 1u);
  // One job reads the text in buffers of a quarter megabyte, each one
  // piece. Several jobs read pieces of 64 KiB, a buffer holding one for
  // each job (up to 2 MiB), and three buffers go round: one is read into
  // while the pieces of the other two are read by the threads. Enough work
  // for a piece that handing it out costs little, and little memory beside
  // the cases.
  const std::size_t pieceBytes = jobs == 1 ? std::size_t{1} << 18 : std::size_t{1} << 16;
  const std::size_t bufferBytes = std::max<std::size_t>(
      1, std::min({jobs == 1 ? pieceBytes : pieceBytes * jobs, std::size_t{1} << 21, bounds.maxRecordBytes / 2}));
  std::vector<Buffer> buffers(jobs == 1 ? 2 : 3);
  // Pieces handed out and not yet taken back, piece i at i % size.
  std::vector<Piece> pieces(buffers.size() * (bufferBytes / pieceBytes + 2));
  std::uint32_t line = 1;  // the line the text after the pieces taken back begins on
  std::vector<std::size_t> cuts;

  // The threads read pieces as they come, each with a reader of its own;
  // one job reads them on this thread.
  OrderedWork work(jobs == 1 ? 0 : jobs, pieces.size(), [&](std::uint64_t item) {
    Piece& piece = pieces[item % pieces.size()];
    // What ends a piece early (memory that ran out) is thrown again on
    // this thread once every thread has stopped.
    try {
      piece.reader.emplace(name, options, columns, layout);
      // Read as if it began on line 1: the lines before it are known only
      // when it is taken back, and a piece refused is read again from its
      // right line then.
      piece.error = piece.reader->read(piece.text, 1, delimiter);
      piece.lineEnds = static_cast<std::uint32_t>(countIn(piece.text, 0, piece.text.size(), '\n'));
      if (piece.error.empty() && piece.reader->error().empty()) {
        // Taken over here, so that trimming the room its last block keeps
        // is done on this thread too.
        piece.cases = layout;
        piece.cases.append(std::move(piece.reader->cases()));
        piece.reader.reset();
      }
    } catch (...) {
      piece.failure = std::current_exception();
    }
  });

  // Takes back the first piece not yet taken back, and its cases; returns
  // the refusal of the list, if any. Pieces are taken back in the order of
  // the text, so the first refusal is the list's.
  const auto takeBack = [&]() -> std::optional<std::string> {
    Piece& piece = pieces[work.takeBack() % pieces.size()];
    --buffers[piece.buffer].pieces;
    if (piece.failure) std::rethrow_exception(piece.failure);
    if (piece.reader) {
      // The cases before the refused record come before it.
      if (result.list.size() + piece.reader->cases().size() > bounds.maxCases) return tooManyCases();
      CaseReader again(name, options, columns, layout);
      const std::string csvError = again.read(piece.text, line, delimiter);
      if (!csvError.empty()) return std::string(name) + ":" + csvError;
      return again.error();
    }
    result.list.append(std::move(piece.cases));
    line += piece.lineEnds;
    if (result.list.size() > bounds.maxCases) return tooManyCases();
    return std::nullopt;
  };
  const auto takeBackAll = [&]() -> std::optional<std::string> {
    while (work.takenBack() < work.given()) {
      if (std::optional<std::string> refusal = takeBack()) return refusal;
    }
    return std::nullopt;
  };
  const auto handOut = [&](std::size_t buffer, std::size_t from, std::size_t to) -> std::optional<std::string> {
    if (work.given() - work.takenBack() == pieces.size()) {
      if (std::optional<std::string> refusal = takeBack()) return refusal;
    }
    Piece& piece = pieces[work.given() % pieces.size()];
    piece.text = std::string_view(buffers[buffer].bytes.get() + from, to - from);
    piece.buffer = buffer;
    piece.reader.reset();
    piece.cases = CaseList{};
    piece.error.clear();
    piece.failure = nullptr;
    ++buffers[buffer].pieces;
    work.give();
    return std::nullopt;
  };

  std::size_t current = 0;  // the buffer read into
  std::size_t filled = 0;   // its bytes; they begin at a record start
  bool atStart = true;
  // The complete records at the start of the current buffer, up to `end`
  // (with its cuts): the header first, then pieces handed out.
  const auto takeRecords = [&](std::size_t end) -> std::optional<std::string> {
    const std::string_view text(buffers[current].bytes.get(), end);
    std::size_t skipped = 0;
    // Spreadsheets begin the CSV they export with a byte-order mark.
    if (atStart && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) skipped = kByteOrderMark.size();
    atStart = false;
    if (delimiter == 0) {
      std::string problem;
      delimiter = headerDelimiter(text.substr(skipped), problem);
      if (!problem.empty()) return std::string(name) + ":" + problem;
    }
    if (!headerRead) {
      // The header alone, then the rest of the text in pieces.
      std::string headerProblem;
      std::size_t headerEnd = text.size();
      const std::string csvError = parseCsv(text.substr(skipped), line, delimiter, [&](const CsvRecord& record) {
        headerProblem = readListHeader(record, name, options, columns, result.list);
        headerRead = true;
        headerEnd = skipped + record.end;
        return false;
      });
      if (!csvError.empty()) return std::string(name) + ":" + csvError;
      if (!headerProblem.empty()) return headerProblem;
      skipped = headerEnd;
      line += static_cast<std::uint32_t>(countIn(text, 0, skipped, '\n'));
      if (!headerRead) return std::nullopt;
      layout = result.list;
    }
    std::size_t start = skipped;
    for (std::size_t cut : cuts) {
      if (cut <= start) continue;
      if (std::optional<std::string> refusal = handOut(current, start, cut)) return refusal;
      start = cut;
    }
    return std::nullopt;
  };

  buffers[current].makeRoom(bufferBytes);
  buffers[current].filling = true;
  for (;;) {
    Buffer& buffer = buffers[current];
    bool ended = false;
    // The text is read straight into the buffer, as much as it takes.
    while (filled < buffer.capacity) {
      std::string error;
      const std::ptrdiff_t count = read(buffer.bytes.get() + filled, buffer.capacity - filled, error);
      if (count < 0) {
        // A refusal of the complete records before comes first.
        const std::size_t end = recordEnds(std::string_view(buffer.bytes.get(), filled), pieceBytes, cuts);
        std::optional<std::string> refusal = end > 0 ? takeRecords(end) : std::nullopt;
        if (!refusal) refusal = takeBackAll();
        if (refusal) return refuse(std::move(*refusal));
        CaseListParse failed;
        failed.readError = error.empty() ? std::string("the read failed") : error;
        return failed;
      }
      if (count == 0) {
        ended = true;
        break;
      }
      filled += static_cast<std::size_t>(count);
    }
    std::size_t end = recordEnds(std::string_view(buffer.bytes.get(), filled), pieceBytes, cuts);
    if (ended && end < filled) {
      // The last record, without its line end, ends the last piece.
      if (!cuts.empty() && cuts.back() == end) {
        cuts.back() = filled;
      } else {
        cuts.push_back(filled);
      }
      end = filled;
    }
    if (end == 0 && !ended) {
      // No record ends in the buffer: a longer one, up to the bound.
      if (filled > bounds.maxRecordBytes) {
        if (std::optional<std::string> refusal = takeBackAll()) return refuse(std::move(*refusal));
        return refuse(std::string(name) + ":" + std::to_string(line) + ": a record of more than " +
                      std::to_string(bounds.maxRecordBytes >> 20) + " MiB (not a case list?)");
      }
      buffer.grow(filled, std::min(buffer.capacity * 2, bounds.maxRecordBytes + 1));
      continue;
    }
    if (end > 0) {
      if (std::optional<std::string> refusal = takeRecords(end)) return refuse(std::move(*refusal));
    }
    if (ended) break;
    // Only the unfinished record after the last record end is copied, to
    // the start of a free buffer.
    std::size_t next = 0;
    while (next < buffers.size() && !buffers[next].free()) ++next;
    while (next == buffers.size()) {
      // The pieces of the buffer read longest ago are taken back first.
      if (std::optional<std::string> refusal = takeBack()) return refuse(std::move(*refusal));
      next = 0;
      while (next < buffers.size() && !buffers[next].free()) ++next;
    }
    const std::size_t unfinished = filled - end;
    Buffer& to = buffers[next];
    to.makeRoom(unfinished < bufferBytes / 2 ? bufferBytes
                                             : std::min(std::max(bufferBytes, 2 * unfinished), bounds.maxRecordBytes + 1));
    std::memcpy(to.bytes.get(), buffer.bytes.get() + end, unfinished);
    buffer.filling = false;
    to.filling = true;
    current = next;
    filled = unfinished;
  }
  if (std::optional<std::string> refusal = takeBackAll()) return refuse(std::move(*refusal));
  if (!headerRead) return refuse(std::string(name) + ": the case list is empty");
  if (result.list.empty()) return refuse(std::string(name) + ": the case list has no cases");
  return result;
}

}  // namespace armorpen::table
