#include "csv_reader.h"

namespace armorpen::table {
namespace {

std::string position(std::uint32_t line, std::uint32_t column) {
  return std::to_string(line) + ":" + std::to_string(column) + ": ";
}

}  // namespace

CsvParse parseCsv(std::string_view text, std::uint32_t firstLine) {
  CsvParse result;
  std::size_t i = 0;
  std::uint32_t line = firstLine;
  std::size_t lineStart = 0;
  const auto column = [&](std::size_t at) { return static_cast<std::uint32_t>(at - lineStart + 1); };
  const auto fail = [&](std::size_t at, const std::string& what) {
    result.records.clear();
    result.error = position(line, column(at)) + what;
    return result;
  };

  while (i < text.size()) {
    // An empty line holds no record.
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
      lineStart = i;
      continue;
    }
    CsvRecord record;
    record.line = line;
    for (;;) {
      CsvField field;
      field.line = line;
      field.column = column(i);
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= text.size()) {
            // Named where the quote opens, not at the end of the text.
            result.records.clear();
            result.error =
                position(field.line, field.column) + "a quoted field has no closing quote";
            return result;
          }
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.text += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (c == '\n') {
            field.text += c;
            ++i;
            ++line;
            lineStart = i;
            continue;
          }
          field.text += c;
          ++i;
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
            !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
          return fail(i, "a quoted field goes on after its closing quote");
        }
      } else {
        const std::size_t start = i;
        while (i < text.size() && text[i] != ',' && text[i] != '\n' &&
               !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
          if (text[i] == '"') return fail(i, "a quote inside a field that is not quoted");
          if (text[i] == '\r') return fail(i, "a carriage return that does not end the line");
          ++i;
        }
        field.text.assign(text.substr(start, i - start));
      }
      record.fields.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      record.endColumn = column(i);
      break;
    }
    result.records.push_back(std::move(record));
    if (i < text.size()) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
      lineStart = i;
    }
  }
  return result;
}

}  // namespace armorpen::table
