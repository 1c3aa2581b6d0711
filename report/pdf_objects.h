#ifndef ARMORPEN_REPORT_PDF_OBJECTS_H
#define ARMORPEN_REPORT_PDF_OBJECTS_H

// Reading and writing the objects of a PDF as plain text: documents as
// cairo writes them (a classic cross-reference table, objects whose
// dictionaries are plain text), and the cross-reference sections of the
// documents and updates this program writes itself.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace armorpen::pdf {

// A document's objects, by number, each the text from "N 0 obj" up to the
// next object or the cross-reference table.
struct ParsedPdf {
  std::map<std::uint64_t, std::string_view> objects;
  std::uint64_t size = 0;  // the trailer's /Size
  std::uint64_t root = 0;
  std::uint64_t info = 0;  // 0 when there is none
  std::size_t xref = 0;
};

// The document's latest cross-reference section and the objects it names;
// nothing when the document is not of that kind.
std::optional<ParsedPdf> parsePdf(std::string_view document);

// The object number of the reference "N 0 R" after `key` in `text`.
std::optional<std::uint64_t> referenceAfter(std::string_view text, std::string_view key);

// The references "N 0 R" at the start of a text, in order, up to the first
// thing that is not one.
std::vector<std::uint64_t> referencesIn(std::string_view text);

// Where the dictionary of an object ends: at its stream, if it has one.
std::size_t dictionaryEnd(std::string_view object);

// Every reference "N 0 R" in the object's dictionary, in order.
std::vector<std::uint64_t> referencesOfDictionary(std::string_view object);

// The object with its number and the references in its dictionary
// renumbered by `numbers`; its stream is copied as it is.
std::string renumbered(std::string_view object, const std::map<std::uint64_t, std::uint64_t>& numbers);

// A cross-reference section ("xref" to the last entry) for objects at
// the given offsets, in runs of consecutive numbers; with `withFree`, it
// starts with the free entry of object 0, as a document's first section.
std::string crossReferenceSection(const std::map<std::uint64_t, std::size_t>& offsets, bool withFree);

}  // namespace armorpen::pdf

#endif
