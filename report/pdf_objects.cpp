#include "report/pdf_objects.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>

namespace armorpen::pdf {

namespace {

bool isWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool isDelimiter(char c) {
  return isWhite(c) || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' || c == '/' ||
         c == '{' || c == '}' || c == '%';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole number at `at` (after blanks), moving `at` past it.
std::optional<std::uint64_t> numberAt(std::string_view text, std::size_t& at) {
  while (at < text.size() && isWhite(text[at])) ++at;
  std::uint64_t value = 0;
  const auto [end, code] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (code != std::errc() || end == text.data() + at) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

}  // namespace

std::optional<std::uint64_t> referenceAfter(std::string_view text, std::string_view key) {
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  const std::optional<std::uint64_t> number = numberAt(text, at);
  const std::optional<std::uint64_t> generation = numberAt(text, at);
  while (at < text.size() && isWhite(text[at])) ++at;
  if (!number || !generation || at >= text.size() || text[at] != 'R') return std::nullopt;
  return number;
}

std::vector<std::uint64_t> referencesIn(std::string_view text) {
  std::vector<std::uint64_t> found;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<std::uint64_t> number = numberAt(text, at);
    if (!number) break;
    const std::optional<std::uint64_t> generation = numberAt(text, at);
    while (at < text.size() && isWhite(text[at])) ++at;
    if (!generation || at >= text.size() || text[at] != 'R') break;
    found.push_back(*number);
    ++at;
  }
  return found;
}

std::optional<ParsedPdf> parsePdf(std::string_view document) {
  ParsedPdf pdf;
  const std::size_t start = document.rfind("startxref");
  if (start == std::string_view::npos) return std::nullopt;
  std::size_t at = start + 9;
  const std::optional<std::uint64_t> xref = numberAt(document, at);
  if (!xref || *xref >= start || document.substr(*xref, 4) != "xref") return std::nullopt;
  pdf.xref = static_cast<std::size_t>(*xref);
  at = pdf.xref + 4;
  std::vector<std::pair<std::size_t, std::uint64_t>> offsets;
  for (;;) {
    while (at < document.size() && isWhite(document[at])) ++at;
    if (document.substr(at, 7) == "trailer") break;
    const std::optional<std::uint64_t> first = numberAt(document, at);
    const std::optional<std::uint64_t> count = numberAt(document, at);
    if (!first || !count) return std::nullopt;
    // Each entry is 20 bytes: offset, generation, type, end of line.
    while (at < document.size() && document[at] != '\n' && document[at] != '\r') ++at;
    while (at < document.size() && (document[at] == '\n' || document[at] == '\r')) ++at;
    for (std::uint64_t k = 0; k < *count; ++k, at += 20) {
      if (at + 20 > document.size()) return std::nullopt;
      const std::string_view entry = document.substr(at, 20);
      std::size_t offset = 0;
      const auto [end, code] = std::from_chars(entry.data(), entry.data() + 10, offset);
      if (code != std::errc() || end != entry.data() + 10) return std::nullopt;
      if (entry[17] == 'n') offsets.emplace_back(offset, *first + k);
    }
  }
  const std::string_view trailer = document.substr(at, start - at);
  std::size_t sizeAt = trailer.find("/Size");
  if (sizeAt == std::string_view::npos) return std::nullopt;
  sizeAt += 5;
  const std::optional<std::uint64_t> size = numberAt(trailer, sizeAt);
  const std::optional<std::uint64_t> root = referenceAfter(trailer, "/Root");
  if (!size || !root) return std::nullopt;
  pdf.size = *size;
  pdf.root = *root;
  pdf.info = referenceAfter(trailer, "/Info").value_or(0);
  std::sort(offsets.begin(), offsets.end());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t from = offsets[i].first;
    const std::size_t to = i + 1 < offsets.size() ? offsets[i + 1].first : pdf.xref;
    if (from >= to || to > document.size()) return std::nullopt;
    const std::string_view text = document.substr(from, to - from);
    std::size_t numberEnd = 0;
    if (numberAt(text, numberEnd) != offsets[i].second) return std::nullopt;
    pdf.objects[offsets[i].second] = text;
  }
  return pdf;
}

std::size_t dictionaryEnd(std::string_view object) {
  for (std::size_t at = object.find("stream"); at != std::string_view::npos; at = object.find("stream", at + 1)) {
    const bool keyword = at > 0 && (isWhite(object[at - 1]) || object[at - 1] == '>') && at + 6 < object.size() &&
                         (object[at + 6] == '\n' || object[at + 6] == '\r');
    if (keyword) return at;
  }
  return object.size();
}

std::string renumbered(std::string_view object, const std::map<std::uint64_t, std::uint64_t>& numbers) {
  const std::size_t end = dictionaryEnd(object);
  std::string out;
  out.reserve(object.size() + 16);
  std::size_t at = 0;
  bool header = true;
  while (at < end) {
    const char c = object[at];
    if (isDigit(c) && (at == 0 || isDelimiter(object[at - 1])) && object[at - 1 + (at == 0)] != '/') {
      std::size_t next = at;
      const std::optional<std::uint64_t> number = numberAt(object, next);
      std::size_t after = next;
      const std::optional<std::uint64_t> generation = numberAt(object, after);
      while (after < end && isWhite(object[after])) ++after;
      const bool isReference = generation && after < end && object[after] == 'R' &&
                               (after + 1 == object.size() || isDelimiter(object[after + 1]));
      const bool isHeader = header && generation && object.substr(after, 3) == "obj";
      if (number && (isReference || isHeader)) {
        const auto found = numbers.find(*number);
        out += std::to_string(found != numbers.end() ? found->second : *number);
        at = next;
        header = false;
        continue;
      }
      out.append(object.substr(at, next - at));
      at = next;
      header = false;
      continue;
    }
    out += c;
    ++at;
  }
  out.append(object.substr(end));
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

std::vector<std::uint64_t> referencesOfDictionary(std::string_view object) {
  std::vector<std::uint64_t> found;
  const std::string_view dictionary = object.substr(0, dictionaryEnd(object));
  // After "N 0 obj", every number followed by a generation and R.
  std::size_t at = dictionary.find("obj");
  if (at == std::string_view::npos) return found;
  at += 3;
  while (at < dictionary.size()) {
    if (!isDigit(dictionary[at]) || !isDelimiter(dictionary[at - 1]) || dictionary[at - 1] == '/') {
      ++at;
      continue;
    }
    std::size_t next = at;
    const std::optional<std::uint64_t> number = numberAt(dictionary, next);
    std::size_t after = next;
    const std::optional<std::uint64_t> generation = numberAt(dictionary, after);
    while (after < dictionary.size() && isWhite(dictionary[after])) ++after;
    if (number && generation && after < dictionary.size() && dictionary[after] == 'R' &&
        (after + 1 == dictionary.size() || isDelimiter(dictionary[after + 1]))) {
      found.push_back(*number);
      at = after + 1;
    } else {
      at = next;
    }
  }
  return found;
}

std::string crossReferenceSection(const std::map<std::uint64_t, std::size_t>& offsets, bool withFree) {
  std::string out = "xref\n";
  if (withFree) out += "0 1\n0000000000 65535 f \n";
  for (auto run = offsets.begin(); run != offsets.end();) {
    auto end = std::next(run);
    while (end != offsets.end() && end->first == std::prev(end)->first + 1) ++end;
    out += std::to_string(run->first) + " " + std::to_string(std::distance(run, end)) + "\n";
    for (; run != end; ++run) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", run->second);
      out += entry;
    }
  }
  return out;
}

}  // namespace armorpen::pdf
