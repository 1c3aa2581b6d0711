// The figures the web page must show, from the native library: reads one
// case per line, the seven entries in question order separated by tabs,
// and writes one JSON object per case:
//   {"accepted":true,"problems":[],"mode":"...","complete":"true",
//    "figures":{"nbl":"1583",...}}
// with every figure as the library formats it for the results screen, and
// for each rejected entry its field and the library's reason.

#include <armorpen/armorpen.h>

#include <array>
#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>


namespace {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

armorpen::RunInputs inputsFromEntries(
    const std::array<std::string, armorpen::kInputCount>& entries) {
  armorpen::RunInputs in;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    in.*armorpen::kInputs[i].member = armorpen::entryToNumber(entries[i]);
  }
  return in;
}

// Every figure by its column name, as the screen shows it.
std::string figures(const armorpen::RunResults& r) {
  std::string out = "{";
  for (const armorpen::OutputDescriptor& output : armorpen::kOutputs) {
    if (out.size() > 1) out += ",";
    out += jsonString(output.column) + ":" + jsonString(armorpen::formatFigure(r.*output.member));
  }
  return out + "}";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::array<std::string, armorpen::kInputCount> entries;
    std::size_t start = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::size_t tab = line.find('\t', start);
      entries[i] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      start = tab == std::string::npos ? line.size() : tab + 1;
    }
    const armorpen::InputCheck check = armorpen::checkInputs(inputsFromEntries(entries));
    std::string problems = "[";
    for (const armorpen::InputProblem& problem : check.problems) {
      if (problems.size() > 1) problems += ",";
      problems += "{\"field\":" + jsonString(armorpen::inputOf(problem.field).name) +
                  ",\"reason\":" + jsonString(problem.reason) + "}";
    }
    problems += "]";
    std::cout << "{\"accepted\":" << (check.accepted() ? "true" : "false")
              << ",\"problems\":" << problems;
    if (check.accepted()) {
      const armorpen::RunResults results = armorpen::evaluate(check.inputs);
      std::cout << ",\"mode\":" << jsonString(armorpen::modeName(results.mode))
                << ",\"complete\":" << jsonString(results.complete ? "true" : "false")
                << ",\"figures\":" << figures(results);
    }
    std::cout << "}\n";
  }
  return std::cout.good() ? 0 : 1;
}
