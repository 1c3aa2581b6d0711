// The table program for the web page: armorpen-table's own code, options
// and row writer, run on a list of arguments with its output collected, so
// that a table the page offers for download is byte for byte the table the
// program writes for the same options.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <string>
#include <vector>

#include "byte_sink.h"
#include "table_program.h"

namespace {

using emscripten::val;

// Collects what the program writes to one of its streams.
class TextSink final : public armorpen::table::ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// Runs armorpen-table with `args` (its arguments after the program's name):
//   { status, out, err }  the exit status and what it wrote to each stream
val runTable(const val& args) {
  std::vector<std::string> words{"armorpen-table"};
  const unsigned count = args["length"].as<unsigned>();
  for (unsigned i = 0; i < count; ++i) words.push_back(args[i].as<std::string>());
  std::vector<const char*> argv;
  argv.reserve(words.size());
  for (const std::string& word : words) argv.push_back(word.c_str());

  TextSink out;
  TextSink err;
  // No standard input (a case list cannot be read from it), no terminal,
  // one processor.
  const armorpen::table::ProgramIo io{out, err, nullptr};
  const int status = armorpen::table::runTableProgram(static_cast<int>(argv.size()), argv.data(), io);
  val outcome = val::object();
  outcome.set("status", status);
  outcome.set("out", out.text);
  outcome.set("err", err.text);
  return outcome;
}

}  // namespace

EMSCRIPTEN_BINDINGS(armorpen_table) {
  emscripten::function("runTable", &runTable);
}
