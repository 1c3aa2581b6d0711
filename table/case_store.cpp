#include "case_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "case_reader.h"
#include "units.h"

namespace armorpen::table {
namespace {

constexpr std::size_t kInputSlots = static_cast<std::size_t>(kInputCount);

}  // namespace

std::size_t CaseList::givenCount() const {
  return static_cast<std::size_t>(std::count(given.begin(), given.end(), true));
}

CaseList::Block& CaseList::blockToAdd() {
  if (blocks_.empty() || blocks_.back().count == kBlockCases) {
    firstOf_.push_back(count_);
    Block& block = blocks_.emplace_back();
    block.stride = givenCount();
    block.values.reserve(kBlockCases * block.stride);
    block.ends.reserve(kBlockCases * passThroughNames.size());
  }
  return blocks_.back();
}

void CaseList::add(const float* columnValues, const std::string_view* passThrough) {
  Block& block = blockToAdd();
  // Element by element: a case holds a few short values, too few to be
  // worth a call that copies memory.
  for (std::size_t k = 0; k < block.stride; ++k) block.values.push_back(columnValues[k]);
  for (std::size_t j = 0; j < passThroughNames.size(); ++j) {
    for (const char c : passThrough[j]) block.text.push_back(c);
    block.ends.push_back(static_cast<std::uint32_t>(block.text.size()));
  }
  ++block.count;
  ++count_;
}

void CaseList::add(const Case& entry) {
  std::array<float, kInputCount> values{};
  std::size_t n = 0;
  for (std::size_t k = 0; k < kInputSlots; ++k) {
    if (given[k]) values[n++] = entry.values[k];
  }
  std::vector<std::string_view> fields = entry.passThrough;
  fields.resize(passThroughNames.size());
  add(values.data(), fields.data());
}

std::pair<const CaseList::Block*, std::size_t> CaseList::locate(std::size_t i) const {
  assert(i < count_);
  const std::size_t b =
      static_cast<std::size_t>(std::upper_bound(firstOf_.begin(), firstOf_.end(), i) - firstOf_.begin()) - 1;
  return {&blocks_[b], i - firstOf_[b]};
}

std::size_t CaseList::blockOf(std::size_t i, std::size_t hint) const {
  assert(i < count_);
  for (std::size_t b = hint; b < blocks_.size() && b <= hint + 1; ++b) {
    if (firstOf_[b] <= i && i - firstOf_[b] < blocks_[b].count) return b;
  }
  return static_cast<std::size_t>(locate(i).first - blocks_.data());
}

void CaseList::load(std::size_t i, Case& out) const {
  // What `out` held is not known: every value is converted.
  out.storedBits.fill(kNoFloatBits);
  std::size_t block = 0;
  load(i, out, block);
}

void CaseList::load(std::size_t i, Case& out, std::size_t& blockIndex) const {
  blockIndex = blockOf(i, blockIndex);
  const Block* block = &blocks_[blockIndex];
  const std::size_t place = i - firstOf_[blockIndex];
  const float* typed = block->values.data() + place * block->stride;
  for (std::size_t k = 0; k < kInputSlots; ++k) {
    if (!given[k]) {
      out.values[k] = out.modelValues[k] = 0;
      continue;
    }
    const float value = *typed++;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == out.storedBits[k]) continue;
    out.storedBits[k] = bits;
    // Converted once from the stored float to the model's units, and from
    // there to the table's where they differ from the column's.
    const Quantity quantity = kInputs[k].unit.quantity;
    out.modelValues[k] = toModelUnits(value, quantity, columnUnits[k]);
    out.values[k] = columnUnits[k] == tableUnits ? value : fromModelUnits(out.modelValues[k], quantity, tableUnits);
  }
  const std::size_t fields = passThroughNames.size();
  out.passThrough.resize(fields);
  const std::uint32_t* ends = block->ends.data() + place * fields;
  std::uint32_t start = place == 0 || fields == 0 ? 0 : ends[-1];
  for (std::size_t j = 0; j < fields; ++j) {
    out.passThrough[j] = std::string_view(block->text.data() + start, ends[j] - start);
    start = ends[j];
  }
}

Case CaseList::at(std::size_t i) const {
  Case entry;
  load(i, entry);
  return entry;
}

void CaseList::append(CaseList&& later) {
  // The last block of a piece is seldom full: it keeps only what it holds.
  if (!later.blocks_.empty()) {
    Block& last = later.blocks_.back();
    last.values.shrink_to_fit();
    last.ends.shrink_to_fit();
    last.text.shrink_to_fit();
  }
  for (std::size_t b = 0; b < later.blocks_.size(); ++b) {
    firstOf_.push_back(count_ + later.firstOf_[b]);
    blocks_.push_back(std::move(later.blocks_[b]));
  }
  count_ += later.count_;
  later = CaseList{};
}

}  // namespace armorpen::table
