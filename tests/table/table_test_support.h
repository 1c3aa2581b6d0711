#ifndef ARMORPEN_TESTS_TABLE_TABLE_TEST_SUPPORT_H
#define ARMORPEN_TESTS_TABLE_TABLE_TEST_SUPPORT_H

// Runs armorpen-table in the test process and reads its CSV back.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "byte_sink.h"
#include "table_program.h"

namespace armorpen::table {

// Collects the bytes.
class StringSink final : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// Runs the program with no standard input, no terminal and one processor.
inline int runTableProgram(int argc, const char* const* argv, ByteSink& out, ByteSink& err) {
  ProgramIo io{out, err, nullptr};
  return runTableProgram(argc, argv, io);
}

}  // namespace armorpen::table

namespace armorpen::table::test_support {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with these arguments (without the program name).
inline ProgramRun runTable(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"armorpen-table"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  StringSink out, err;
  ProgramRun run;
  run.status = runTableProgram(static_cast<int>(argv.size()), argv.data(), out, err);
  run.out = out.text;
  run.err = err.text;
  return run;
}

// A command the program refuses, and a part of the message that says why.
struct RefusedCommand {
  std::vector<std::string> args;
  std::string message;
};

// Each command, after the arguments `before`, ends with the usage status,
// no output and one line on standard error: the program's name and the
// message, with no control byte sent to the terminal.
inline void expectRefused(const std::vector<RefusedCommand>& commands,
                          const std::vector<std::string>& before = {}) {
  for (const RefusedCommand& c : commands) {
    std::vector<std::string> args = before;
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string command;
    for (const std::string& arg : args) command += " " + arg;
    SCOPED_TRACE(command);
    const ProgramRun run = runTable(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("armorpen-table: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  }
}

inline std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
}

using Row = std::map<std::string, std::string>;

// The records of a CSV table with a header, as column -> field maps.
// Every record must end in `lineEnd` and have as many fields as the header;
// no field may be quoted.
inline std::vector<Row> csvRows(const std::string& csv, const std::string& lineEnd = "\n",
                                const std::string& separator = ",") {
  if (lineEnd == "\n" && csv.find('\r') != std::string::npos) return {};
  std::vector<std::string> records = split(csv, lineEnd);
  if (records.empty() || !records.back().empty()) return {};  // not ended by the line end
  records.pop_back();
  if (records.empty()) return {};
  const std::vector<std::string> header = split(records.front(), separator);
  std::vector<Row> rows;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const std::vector<std::string> fields = split(records[i], separator);
    if (fields.size() != header.size()) return {};
    Row row;
    for (std::size_t j = 0; j < header.size(); ++j) row[header[j]] = fields[j];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace armorpen::table::test_support

#endif
