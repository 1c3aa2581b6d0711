// docs/model.md explains the figures with examples of the program's
// output: each "$ armorpen-table ..." in a fenced block must give exactly
// the lines shown after it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "table_test_support.h"

namespace armorpen::table {
namespace {

using test_support::runTable;
using test_support::split;

// One command of the document: `args` holds the words after the program's name, and `output` the
// text up to the closing fence with its last newline, since the comparison is byte for byte.
struct DocExample {
  std::vector<std::string> args;
  std::string output;
};

// Fences are paired in order of appearance, so the pairing needs plain opening fences, with no
// language name after the backquotes.
std::vector<DocExample> examplesOf(const std::string& text) {
  std::vector<DocExample> examples;
  std::size_t at = 0;
  const std::string fence = "```\n";
  while ((at = text.find(fence, at)) != std::string::npos) {
    const std::size_t end = text.find(fence, at + fence.size());
    if (end == std::string::npos) break;
    const std::string block = text.substr(at + fence.size(), end - at - fence.size());
    // Moves past the closing fence before any `continue`, so it is not taken for the next opening
    // one.
    at = end + fence.size();
    const std::string prompt = "$ armorpen-table ";
    if (block.rfind(prompt, 0) != 0) continue;
    const std::size_t lineEnd = block.find('\n');
    DocExample example;
    // No shell is involved: the words are split at spaces, and quotes would not group them.
    example.args = split(block.substr(prompt.size(), lineEnd - prompt.size()), " ");
    example.output = block.substr(lineEnd + 1);
    examples.push_back(example);
  }
  return examples;
}

TEST(ModelDocTest, TheExamplesAreTheProgramsOutput) {
  std::ifstream file(ARMORPEN_DOCS_DIR "/model.md");
  ASSERT_TRUE(file.good());
  std::ostringstream text;
  text << file.rdbuf();
  const std::vector<DocExample> examples = examplesOf(text.str());
  // Otherwise a document with no recognised example would pass through an empty loop.
  ASSERT_FALSE(examples.empty());
  for (const DocExample& example : examples) {
    std::string command;
    for (const std::string& arg : example.args) command += " " + arg;
    SCOPED_TRACE(command);
    const test_support::ProgramRun run = runTable(example.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, example.output);
  }
}

}  // namespace
}  // namespace armorpen::table
