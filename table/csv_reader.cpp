#include "csv_reader.h"

#include <cstring>
#include <initializer_list>

namespace armorpen::table {
namespace {

// Reads records from a text, keeping the line and column of where it is.
class CsvScanner {
 public:
  CsvScanner(std::string_view text, std::uint32_t firstLine, char delimiter)
      : text_(text), line_(firstLine), delimiter_(delimiter) {}

  bool done() const { return i_ >= text_.size(); }

  // Skips an empty line; false when the text does not stand at one.
  bool skipEmptyLine() {
    if (!atLineEnd()) return false;
    endLine();
    return true;
  }

  // Reads the record that starts here and the line end after it into
  // `record`, whose fields view the text or unquoted_; returns why the text
  // is not CSV, or an empty text.
  std::string readRecord(CsvRecord& record) {
    record.fields.clear();
    record.line = line_;
    unquoted_.clear();
    quotedFields_.clear();
    for (;;) {
      CsvField field;
      field.line = line_;
      field.column = column(i_);
      if (i_ < text_.size() && text_[i_] == '"') {
        const std::size_t start = unquoted_.size();
        const std::string problem = readQuoted(field);
        if (!problem.empty()) return problem;
        // Placed once the record is complete: unquoted_ may still move.
        quotedFields_.push_back({record.fields.size(), start, unquoted_.size() - start});
      } else {
        const std::string problem = readPlain(field);
        if (!problem.empty()) return problem;
      }
      record.fields.push_back(field);
      if (i_ < text_.size() && text_[i_] == delimiter_) {
        ++i_;
        continue;
      }
      record.endColumn = column(i_);
      if (!done()) endLine();
      record.end = i_;
      for (const QuotedField& quoted : quotedFields_) {
        record.fields[quoted.field].text = std::string_view(unquoted_).substr(quoted.start, quoted.size);
      }
      return "";
    }
  }

 private:
  struct QuotedField {
    std::size_t field, start, size;
  };

  std::uint32_t column(std::size_t at) const { return static_cast<std::uint32_t>(at - lineStart_ + 1); }
  std::string at(std::uint32_t line, std::uint32_t column) const {
    return std::to_string(line) + ":" + std::to_string(column) + ": ";
  }
  bool atLineEnd() const {
    return i_ < text_.size() &&
           (text_[i_] == '\n' || (text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n'));
  }
  bool atFieldEnd() const { return i_ >= text_.size() || text_[i_] == delimiter_ || atLineEnd(); }
  void endLine() {
    i_ += text_[i_] == '\r' ? 2 : 1;
    ++line_;
    lineStart_ = i_;
  }

  // A field in double quotes: commas, line ends and doubled quotes inside.
  std::string readQuoted(CsvField& field) {
    ++i_;
    for (;;) {
      // Named where the quote opens, not at the end of the text.
      if (i_ >= text_.size()) return at(field.line, field.column) + "a quoted field has no closing quote";
      const char c = text_[i_];
      if (c == '"' && i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
        unquoted_ += '"';
        i_ += 2;
        continue;
      }
      ++i_;
      if (c == '"') break;
      unquoted_ += c;
      if (c == '\n') {
        ++line_;
        lineStart_ = i_;
      }
    }
    if (!atFieldEnd()) return at(line_, column(i_)) + "a quoted field goes on after its closing quote";
    return "";
  }

  // A field without quotes ends at the delimiter or the line end; it may
  // hold neither a quote nor a lone carriage return.
  std::string readPlain(CsvField& field) {
    const std::size_t start = i_;
    for (; i_ < text_.size(); ++i_) {
      const char c = text_[i_];
      if (c == delimiter_ || c == '\n') break;
      if (c == '"') return at(line_, column(i_)) + "a quote inside a field that is not quoted";
      if (c == '\r') {
        if (i_ + 1 < text_.size() && text_[i_ + 1] == '\n') break;
        return at(line_, column(i_)) + "a carriage return that does not end the line";
      }
    }
    field.text = text_.substr(start, i_ - start);
    return "";
  }

  std::string_view text_;
  std::size_t i_ = 0;
  std::uint32_t line_;
  std::size_t lineStart_ = 0;
  char delimiter_;
  std::string unquoted_;  // the quoted fields of the record, without their quotes
  std::vector<QuotedField> quotedFields_;
};

// A text without quotes, read a line at a time in one pass over its bytes:
// each line is a record whose fields lie between the delimiters. The
// records, and the refusal of a carriage return inside a line, are those
// the scanner gives for the same text.
std::string parseUnquoted(std::string_view text, std::uint32_t firstLine, char delimiter,
                          const CsvRecordTaker& take) {
  CsvRecord record;
  std::uint32_t line = firstLine;
  const char* const data = text.data();
  const std::size_t size = text.size();
  // The bytes that end a field or a line, so that every other byte takes
  // one look.
  bool special[256] = {};
  for (const char c : {delimiter, '\n', '\r'}) special[static_cast<unsigned char>(c)] = true;
  for (std::size_t start = 0; start < size; ++line) {
    const auto column = [start](std::size_t at) { return static_cast<std::uint32_t>(at - start + 1); };
    record.fields.clear();
    std::size_t fieldStart = start, contentEnd = size, next = size;
    for (std::size_t i = start; i < size; ++i) {
      const char c = data[i];
      if (!special[static_cast<unsigned char>(c)]) continue;
      if (c == delimiter) {
        record.fields.push_back({text.substr(fieldStart, i - fieldStart), line, column(fieldStart)});
        fieldStart = i + 1;
      } else if (c == '\n' || c == '\r') {
        // A carriage return ends the line only before a line feed.
        if (c == '\r' && !(i + 1 < size && data[i + 1] == '\n')) {
          return std::to_string(line) + ":" + std::to_string(column(i)) +
                 ": a carriage return that does not end the line";
        }
        contentEnd = i;
        next = i + (c == '\r' ? 2 : 1);
        break;
      }
    }
    if (contentEnd == start) {
      // An empty line holds no record.
      start = next;
      continue;
    }
    record.fields.push_back({text.substr(fieldStart, contentEnd - fieldStart), line, column(fieldStart)});
    record.line = line;
    record.endColumn = column(contentEnd);
    record.end = next;
    if (!take(record)) return "";
    start = next;
  }
  return "";
}

}  // namespace

std::string parseCsv(std::string_view text, std::uint32_t firstLine, char delimiter,
                     const CsvRecordTaker& take) {
  if (text.empty()) return "";
  if (std::memchr(text.data(), '"', text.size()) == nullptr) return parseUnquoted(text, firstLine, delimiter, take);
  CsvScanner scanner(text, firstLine, delimiter);
  CsvRecord record;
  while (!scanner.done()) {
    // An empty line holds no record.
    if (scanner.skipEmptyLine()) continue;
    std::string problem = scanner.readRecord(record);
    if (!problem.empty()) return problem;
    if (!take(record)) return "";
  }
  return "";
}

}  // namespace armorpen::table
