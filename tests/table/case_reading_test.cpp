// The quick readings of a case list's text: plain numbers read at once must
// give the double the full reading gives, and a text without quotes must
// give the records (and the refusals) of the general reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include <armorpen/armorpen.h>

#include "case_list.h"
#include "case_reader.h"
#include "csv_reader.h"
#include "plain_number.h"

namespace armorpen::table {
namespace {

std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The full reading of the same number, with a decimal comma made a point.
double fullReading(std::string text, char decimalMark) {
  for (char& c : text) {
    if (c == decimalMark) c = '.';
  }
  const EntryReading reading = readEntry(text);
  EXPECT_EQ(reading.status, EntryStatus::number) << text;
  return reading.value;
}

TEST(PlainNumberTest, ReadsWhatItCanAsTheFullReadingDoesAndLeavesTheRest) {
  const struct {
    const char* text;
    char mark;
    bool plain;
  } cases[] = {
      {"0", '.', true},          {"-0", '.', true},  // the sign of zero is kept
      {"-0.0", '.', true},       {"3", '.', true},
      {"0.1", '.', true},        {"12.3", '.', true},
      {"2249", '.', true},       {"-3.25", '.', true},
      {"007.50", '.', true},     {"3,5", ',', true},
      {"0.3000000000000001", '.', true},  {"0.30000000000000004", '.', false},
      {"9007199254740992", '.', true},       // 2^53, the largest whole number read at once
      {"9007199254740993", '.', false},      // beyond it the division could round twice
      {"1234567890123456789", '.', false},   // 19 digits, above 2^53
      {"12345678901234567890", '.', false},  // 20 digits
      {"0.000000000000000001", '.', true},    // 19 digits, leading zeros too
      {"0.0000000000000000001", '.', false},  // 20
      {"3.5", ',', false},  {"3,5", '.', false},  // the other mark
      {"1e5", '.', false},  {"+3", '.', false},  {".5", '.', false},
      {"5.", '.', false},   {"-", '.', false},   {"", '.', false},
      {" 3", '.', false},   {"3 ", '.', false},  {"1.2.3", '.', false},
      {"--1", '.', false},  {"-.5", '.', false}, {"1\n", '.', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 42;
    ASSERT_EQ(readPlainNumber(c.text, c.mark, value), c.plain);
    if (c.plain) {
      EXPECT_EQ(bitsOf(value), bitsOf(fullReading(c.text, c.mark)));
    } else {
      EXPECT_EQ(value, 42);  // untouched
    }
  }
}

TEST(PlainNumberTest, ManyShortDecimalsRoundAsTheFullReading) {
  // Random digits on both sides of the point, up to 17 digits in all:
  // every one read at once must be the full reading's double.
  std::mt19937_64 random(20261231);
  int plain = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const std::size_t whole = 1 + random() % 9, places = random() % 9;
    for (std::size_t i = 0; i < whole; ++i) text += static_cast<char>('0' + random() % 10);
    if (places > 0) text += '.';
    for (std::size_t i = 0; i < places; ++i) text += static_cast<char>('0' + random() % 10);
    double value = 0;
    if (!readPlainNumber(text, '.', value)) continue;
    ++plain;
    ASSERT_EQ(bitsOf(value), bitsOf(fullReading(text, '.'))) << text;
  }
  EXPECT_GT(plain, 100000);
}

// The records of a text as "LINE|COLUMN:TEXT|...|end END@OFFSET" lines, or
// "! PROBLEM" where the reading stopped.
std::string records(std::string_view text) {
  std::string out;
  const std::string problem = parseCsv(text, 7, ',', [&](const CsvRecord& record) {
    out += std::to_string(record.line);
    for (const CsvField& field : record.fields) {
      out += "|" + std::to_string(field.line) + "." + std::to_string(field.column) + ":" + std::string(field.text);
    }
    out += "|end " + std::to_string(record.endColumn) + "@" + std::to_string(record.end) + "\n";
    return true;
  });
  if (!problem.empty()) out += "! " + problem + "\n";
  return out;
}

TEST(CsvReaderTest, TextWithoutQuotesGivesTheRecordsAndRefusals) {
  // Line ends, empty lines, empty fields and carriage returns, with the
  // records and refusals the general reader gives for them too.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a,b\n", "7|7.1:a|7.3:b|end 4@4\n"},
      {"a,b\r\nc,d", "7|7.1:a|7.3:b|end 4@5\n8|8.1:c|8.3:d|end 4@8\n"},
      {"\n\r\nx\n\n", "9|9.1:x|end 2@5\n"},  // empty lines hold no record
      {",\n", "7|7.1:|7.2:|end 2@2\n"},
      {"a,,b\n", "7|7.1:a|7.3:|7.4:b|end 5@5\n"},
      {"ok\na\rb\nc\n", "7|7.1:ok|end 3@3\n! 8:2: a carriage return that does not end the line\n"},
      {"a,b\r", "! 7:4: a carriage return that does not end the line\n"},
      {"\r\r\n", "! 7:1: a carriage return that does not end the line\n"},
      {"\r", "! 7:1: a carriage return that does not end the line\n"},
      {"a\tb;c\n", "7|7.1:a\tb;c|end 6@6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(records(c.text), c.expected);
  }
}

TEST(CsvReaderTest, TextWithQuotesIsReadAsBefore) {
  // A quote anywhere: the general reader, quoted line ends included.
  EXPECT_EQ(records("a,\"b\nc\"\r\nd\n"), "7|7.1:a|7.3:b\nc|end 3@9\n9|9.1:d|end 2@11\n");
  EXPECT_EQ(records("a\rb\n\"x\"\n"), "! 7:2: a carriage return that does not end the line\n");
}

// The cases a reader took and how it ended, as text.
std::string casesRead(CaseReader& reader, const std::string& csvError) {
  std::string out;
  const CaseList& list = reader.cases();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Case entry = list.at(i);
    for (std::size_t k = 0; k < entry.values.size(); ++k) {
      if (list.given[k]) out += std::to_string(bitsOf(entry.values[k])) + " ";
    }
    for (const std::string_view field : entry.passThrough) out += "[" + std::string(field) + "]";
    out += "\n";
  }
  return out + "csv: " + csvError + "\nrefused: " + reader.error() + "\n";
}

// Reads `text` after the header `header` both ways, the quick one and the
// general reader's records one by one, and expects the same cases and the
// same end.
void expectBothReadingsAlike(const std::string& header, std::string_view text, CaseListOptions options) {
  options.utf8Format = "JSON Lines";
  options.check = [](int, float value, UnitSystem) -> std::string {
    return value >= 0 && value <= 2000 ? "" : "must be from 0 to 2000";
  };
  const char delimiter = options.delimiter == 0 ? ',' : options.delimiter;
  CsvRecord headerRecord;
  headerRecord.line = 1;
  std::uint32_t column = 1;
  for (std::size_t from = 0; from <= header.size();) {
    const std::size_t to = std::min(header.find(delimiter, from), header.size());
    headerRecord.fields.push_back({std::string_view(header).substr(from, to - from), 1, column});
    column += static_cast<std::uint32_t>(to - from + 1);
    from = to + 1;
  }
  ListColumns columns;
  CaseList layout;
  ASSERT_EQ(readListHeader(headerRecord, "list.csv", options, columns, layout), "");
  CaseReader quick("list.csv", options, columns, layout);
  const std::string quickError = quick.read(text, 2, delimiter);
  CaseReader full("list.csv", options, columns, layout);
  const std::string fullError =
      parseCsv(text, 2, delimiter, [&](const CsvRecord& record) { return full.add(record); });
  EXPECT_EQ(casesRead(quick, quickError), casesRead(full, fullError));
}

TEST(CaseReaderTest, PlainLinesGiveTheCasesAndRefusalsOfTheFullReading) {
  // Lines read at once and lines read the full way must not differ: each
  // text is read both ways, after a header of a label and two inputs.
  const struct {
    const char* text;
    char delimiter;
    bool decimalComma, tsv, utf8Only;
  } cases[] = {
      {"M7,3,1500\nM1,3,1600\n", ',', false, false, false},
      {"M7,3,1500\r\nM1,3.5,1600", ',', false, false, false},       // CR LF, no last line end
      {"M7,3,1500\n\nM1,3,1600\n\r\n", ',', false, false, false},   // empty lines
      {",3,1500\n", ',', false, false, false},                        // an empty label
      {"M7,3,1500,\n", ',', false, false, false},                     // a field too many
      {"M7,3\n", ',', false, false, false},                           // too few
      {"M7,,1500\n", ',', false, false, false},                       // an empty input
      {"M7,3,15x0\n", ',', false, false, false},                      // not a number
      {"M7,3,1e3\nM1,-0,+7\n", ',', false, false, false},            // numbers read the long way
      {"M7,3,12345678901234567890\n", ',', false, false, false},      // too many digits at once
      {"M7,3, 1500\nM1,3,1500 \n", ',', false, false, false},        // blanks
      {"M7,3,5.\nM1,3,.5\n", ',', false, false, false},
      {"M7,3,2500\n", ',', false, false, false},                      // refused by the check
      {"M7,3,1500\nM1,3,-1\n", ',', false, false, false},            // refused on a later line
      {"M\r7,3,1500\n", ',', false, false, false},                   // a lone carriage return
      {"M7,3,1500\r", ',', false, false, false},
      {"M7;3,5;1500\nM1;3;1600,25\n", ';', true, false, false},       // decimal commas
      {"M7;3.5;1500\n", ';', true, false, false},                     // a point where commas are read
      {"M7,3,1500\n", ',', true, false, false},                       // decimal commas, comma-separated
      {"M7,3,1,5\n", ',', true, false, false},
      {"M\t7,3,1500\n", ',', false, true, false},                    // no tab in TSV
      {"M\xff" "7,3,1500\n", ',', false, false, true},                  // not UTF-8
      {"M\xff" "7,3,1500\n", ',', false, false, false},                 // kept as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CaseListOptions options;
    options.delimiter = c.delimiter;
    options.decimalComma = c.decimalComma;
    options.tsv = c.tsv;
    options.utf8Only = c.utf8Only;
    expectBothReadingsAlike(std::string("gun") + c.delimiter + "diameter" + c.delimiter + "velocity", c.text,
                            options);
  }
  // A list of labels alone, where an empty line has no field to miss.
  CaseListOptions labels;
  labels.passThroughOnly = true;
  expectBothReadingsAlike("gun", "M7\n\nM1\r\n\r\n\n", labels);
}

}  // namespace
}  // namespace armorpen::table
