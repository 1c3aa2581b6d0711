/*
 * Grows a PDF by incremental updates: the pages of a second PDF are added behind the bytes already
 * there, which stay as they are. begin() parses the first document and keeps its object numbers,
 * list of kids, length and cross-reference position. update() returns the bytes to append: the
 * second document's objects under fresh numbers, a new version of the page tree, and a
 * cross-reference section and trailer that link back to the previous ones. The resulting state
 * waits in pending_ until appended() takes it over, so the order is begin(), then update() and
 * appended() for each addition.
 */
#include "report/pdf_growth.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>

namespace armorpen {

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
  // from_chars skips no blanks itself and takes no sign here. A number too large for 64 bits gives
  // nullopt like a missing one, with `at` moved past the blanks only.
  const auto [end, code] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (code != std::errc() || end == text.data() + at) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

// The object number of the reference "N 0 R" after `key` in `text`.
std::optional<std::uint64_t> referenceAfter(std::string_view text, std::string_view key) {
  // The first place where the key's text occurs counts: "/Root 12 0 R" gives 12.
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  const std::optional<std::uint64_t> number = numberAt(text, at);
  const std::optional<std::uint64_t> generation = numberAt(text, at);
  while (at < text.size() && isWhite(text[at])) ++at;
  if (!number || !generation || at >= text.size() || text[at] != 'R') return std::nullopt;
  return number;
}

// The references "N 0 R" in a text, in order.
std::vector<std::uint64_t> referencesIn(std::string_view text) {
  std::vector<std::uint64_t> found;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<std::uint64_t> number = numberAt(text, at);
    if (!number) break;
    const std::optional<std::uint64_t> generation = numberAt(text, at);
    while (at < text.size() && isWhite(text[at])) ++at;
    // The first thing that is not a full reference ends the list; the references before it are
    // kept.
    if (!generation || at >= text.size() || text[at] != 'R') break;
    found.push_back(*number);
    ++at;
  }
  return found;
}

// A document's objects, by number, each the text from "N 0 obj" up to the
// next object or the cross-reference table.
struct ParsedPdf {
  // The views point into the parsed document, which must outlive this struct.
  std::map<std::uint64_t, std::string_view> objects;
  std::uint64_t size = 0;
  std::uint64_t root = 0;
  // 0 stands for no /Info; object 0 heads the free list in a PDF, so it is no real object's
  // number.
  std::uint64_t info = 0;
  std::size_t xref = 0;
};

// Reads the last cross-reference table and its trailer, and gives nullopt at the first thing that
// does not fit. /Prev is not followed, so a document already grown by update() does not pass
// begin(): its last table does not list the catalogue.
std::optional<ParsedPdf> parsePdf(std::string_view document) {
  ParsedPdf pdf;
  const std::size_t start = document.rfind("startxref");
  if (start == std::string_view::npos) return std::nullopt;
  std::size_t at = start + 9;
  const std::optional<std::uint64_t> xref = numberAt(document, at);
  // The range test comes first because substr throws for a position beyond the end.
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
      // Byte 17 is the type, after ten offset digits, a blank, five generation digits and a blank.
      // Free entries have no object text and are skipped. Under the heading "3 2" the two entries
      // are objects 3 and 4.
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
  // The table is ordered by number, but an object's text ends where the next one in the file
  // begins, so the offsets are sorted. With objects at 15 and 80 and the table at 200, the texts
  // are bytes 15 to 79 and 80 to 199.
  std::sort(offsets.begin(), offsets.end());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t from = offsets[i].first;
    const std::size_t to = i + 1 < offsets.size() ? offsets[i + 1].first : pdf.xref;
    if (from >= to || to > document.size()) return std::nullopt;
    const std::string_view text = document.substr(from, to - from);
    std::size_t numberEnd = 0;
    // The text must start with the number the table gives it; an offset that points elsewhere
    // rejects the document.
    if (numberAt(text, numberEnd) != offsets[i].second) return std::nullopt;
    pdf.objects[offsets[i].second] = text;
  }
  return pdf;
}

// Where the dictionary of an object ends: at its stream, if it has one.
std::size_t dictionaryEnd(std::string_view object) {
  for (std::size_t at = object.find("stream"); at != std::string_view::npos; at = object.find("stream", at + 1)) {
    // The keyword follows a blank or ">>" and is followed by a line end. This passes over
    // "endstream" and names that contain the word.
    const bool keyword = at > 0 && (isWhite(object[at - 1]) || object[at - 1] == '>') && at + 6 < object.size() &&
                         (object[at + 6] == '\n' || object[at + 6] == '\r');
    if (keyword) return at;
  }
  return object.size();
}

// The object with its number and the references in its dictionary
// renumbered by `numbers`; its stream is copied as it is.
std::string renumbered(std::string_view object, const std::map<std::uint64_t, std::uint64_t>& numbers) {
  const std::size_t end = dictionaryEnd(object);
  std::string out;
  out.reserve(object.size() + 16);
  std::size_t at = 0;
  bool header = true;
  while (at < end) {
    const char c = object[at];
    // Only a digit that starts a token counts, so the 1 in "/F1" and the 5 in "1.5" are copied as
    // plain characters, as is a name such as "/1". The added (at == 0) keeps the index from going
    // below the start.
    if (isDigit(c) && (at == 0 || isDelimiter(object[at - 1])) && object[at - 1 + (at == 0)] != '/') {
      std::size_t next = at;
      const std::optional<std::uint64_t> number = numberAt(object, next);
      std::size_t after = next;
      const std::optional<std::uint64_t> generation = numberAt(object, after);
      while (after < end && isWhite(object[after])) ++after;
      // Two numbers and an R are needed: in "[1 2 0 R]" the 1 is followed by 2 and 0, so it is
      // copied, and the 2 is then found to be the reference.
      const bool isReference = generation && after < end && object[after] == 'R' &&
                               (after + 1 == object.size() || isDelimiter(object[after + 1]));
      const bool isHeader = header && generation && object.substr(after, 3) == "obj";
      if (number && (isReference || isHeader)) {
        const auto found = numbers.find(*number);
        // Only the object number is replaced; the generation and the R are copied by later rounds.
        // A number without an entry in `numbers` stays as it is.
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
  // The stream's bytes must not change, or its stated length and its compressed data would no
  // longer match.
  out.append(object.substr(end));
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

std::string referenceList(const std::vector<std::uint64_t>& objects) {
  std::string list;
  for (const std::uint64_t object : objects) list += std::to_string(object) + " 0 R ";
  return list;
}

}  // namespace

// Gives false for a document whose structure cannot be followed, or whose last byte is not a line
// feed.
bool PdfGrowth::begin(std::string_view document) {
  const std::optional<ParsedPdf> pdf = parsePdf(document);
  if (!pdf || pdf->objects.count(pdf->root) == 0) return false;
  const std::optional<std::uint64_t> pages = referenceAfter(pdf->objects.at(pdf->root), "/Pages");
  if (!pages || pdf->objects.count(*pages) == 0) return false;
  const std::string_view tree = pdf->objects.at(*pages);
  const std::size_t open = tree.find("/Kids");
  // A find that starts from npos gives npos again, so the results can be checked together
  // afterwards.
  const std::size_t bracket = tree.find('[', open);
  const std::size_t close = tree.find(']', bracket);
  if (open == std::string_view::npos || bracket == std::string_view::npos || close == std::string_view::npos ||
      tree.find("/Count") == std::string_view::npos) {
    return false;
  }
  root_ = pdf->root;
  info_ = pdf->info;
  pages_ = *pages;
  // A copy, since `tree` is a view into the caller's document and update() needs the text later.
  pagesDictionary_ = std::string(tree);
  kids_ = referencesIn(tree.substr(bracket + 1, close - bracket - 1));
  // /Size is one more than the highest object number, so it is the first free one.
  nextObject_ = pdf->size;
  size_ = document.size();
  lastXref_ = pdf->xref;
  pending_.reset();
  // An update starts on a line of its own.
  return !document.empty() && document.back() == '\n';
}

// Changes only pending_, so a second call without appended() starts from the same state and
// replaces the first result.
std::optional<std::string> PdfGrowth::update(std::string_view more) {
  assert(pages_ != 0 && "begin() first");
  const std::optional<ParsedPdf> pdf = parsePdf(more);
  if (!pdf || pdf->objects.count(pdf->root) == 0) return std::nullopt;
  const std::optional<std::uint64_t> morePages = referenceAfter(pdf->objects.at(pdf->root), "/Pages");
  if (!morePages || pdf->objects.count(*morePages) == 0) return std::nullopt;
  const std::string_view moreTree = pdf->objects.at(*morePages);
  const std::size_t bracket = moreTree.find('[', moreTree.find("/Kids"));
  const std::size_t close = moreTree.find(']', bracket);
  if (bracket == std::string_view::npos || close == std::string_view::npos) return std::nullopt;

  // Every object of `more` but its catalogue, page tree and information
  // takes the next free number; its pages hang from this file's tree.
  State next{nextObject_, kids_, size_, 0};
  std::map<std::uint64_t, std::uint64_t> numbers;
  // Mapping the other page tree to this one makes the /Parent references of the added pages point
  // here.
  numbers[*morePages] = pages_;
  const std::set<std::uint64_t> left = {pdf->root, *morePages, pdf->info};
  for (const auto& [number, text] : pdf->objects) {
    // With nextObject_ at 10 and objects 1 to 5 of which 1, 2 and 5 are left out, objects 3 and 4
    // become 10 and 11.
    if (left.count(number) == 0) numbers[number] = next.nextObject++;
  }
  for (const std::uint64_t kid : referencesIn(moreTree.substr(bracket + 1, close - bracket - 1))) {
    // A kid without a number was left out or is not in the file.
    if (numbers.count(kid) == 0) return std::nullopt;
    next.kids.push_back(numbers.at(kid));
  }

  std::string out;
  std::map<std::uint64_t, std::size_t> offsets;
  for (const auto& [number, text] : pdf->objects) {
    if (left.count(number) != 0) continue;
    // Offsets count from the start of the whole file, so the length before the update is added.
    offsets[numbers.at(number)] = size_ + out.size();
    out += renumbered(text, numbers);
  }
  // The new version of the page tree, with every page.
  std::string tree = pagesDictionary_;
  // pagesDictionary_ stays the text begin() saw, and the full list of kids is put in each time.
  // Kids 3 and 10 give "[ 3 0 R 10 0 R ]".
  const std::size_t kidsOpen = tree.find('[', tree.find("/Kids"));
  tree.replace(kidsOpen + 1, tree.find(']', kidsOpen) - kidsOpen - 1, " " + referenceList(next.kids));
  // Looked up only after the kids are replaced, as that can shift the text behind them.
  std::size_t countAt = tree.find("/Count") + 6;
  const std::size_t countStart = countAt;
  numberAt(tree, countAt);
  tree.replace(countStart, countAt - countStart, " " + std::to_string(next.kids.size()));
  // The tree keeps its number; the newer table entry takes the place of the older one for readers.
  offsets[pages_] = size_ + out.size();
  out += tree;
  if (out.back() != '\n') out += '\n';

  // The cross-reference section of the update: runs of consecutive numbers.
  next.lastXref = size_ + out.size();
  out += "xref\n";
  // Objects 2, 10 and 11 give two runs, headed "2 1" and "10 2".
  for (auto run = offsets.begin(); run != offsets.end();) {
    auto end = std::next(run);
    while (end != offsets.end() && end->first == std::prev(end)->first + 1) ++end;
    out += std::to_string(run->first) + " " + std::to_string(std::distance(run, end)) + "\n";
    for (; run != end; ++run) {
      char entry[32];
      // Ten digits, five digits, the type, the blanks and the line feed make the 20 bytes an entry
      // must have.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", run->second);
      out += entry;
    }
  }
  // /Prev leads readers to the earlier table, where they find the objects this update does not
  // list, such as the catalogue.
  out += "trailer\n<< /Size " + std::to_string(next.nextObject) + " /Root " + std::to_string(root_) + " 0 R";
  if (info_ != 0) out += " /Info " + std::to_string(info_) + " 0 R";
  out += " /Prev " + std::to_string(lastXref_) + " >>\nstartxref\n" + std::to_string(next.lastXref) + "\n%%EOF\n";
  next.size = size_ + out.size();
  pending_ = std::move(next);
  return out;
}

// To be called once the bytes from update() are at the end of the file: the next offsets, object
// numbers and /Prev build on them.
void PdfGrowth::appended() {
  assert(pending_ && "update() first");
  nextObject_ = pending_->nextObject;
  kids_ = std::move(pending_->kids);
  size_ = pending_->size;
  lastXref_ = pending_->lastXref;
  pending_.reset();
}

}  // namespace armorpen
