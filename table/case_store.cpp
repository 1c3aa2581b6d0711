/*
 * Keeps cases in blocks, each case stored as only the values that differ from the case before,
 * with all values written out again at every mark. Adding fills the last block; reading finds the
 * block of an index, then steps on from the case the caller's object holds or replays from the
 * nearest mark. Passed-through text lies end to end in its block, cut by running end offsets. The
 * given inputs and the passed-through names must be settled before the first case is added, since
 * blocks are laid out by them.
 */
#include "case_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "units.h"

namespace armorpen::table {
namespace {

constexpr std::size_t kInputSlots = static_cast<std::size_t>(kInputCount);

}  // namespace

CaseList::Block& CaseList::blockToAdd() {
  if (blocks_.empty() || blocks_.back().count == kBlockCases) {
    firstOf_.push_back(count_);
    Block& block = blocks_.emplace_back();
    for (std::size_t k = 0; k < kInputSlots; ++k) {
      // Slots are packed: with inputs 0, 2 and 3 given, slots 0 to 2 stand for them and stride
      // ends at 3.
      if (given[k]) block.inputOf[block.stride++] = k;
    }
    // A list mostly changes one value from case to case.
    block.values.reserve(kBlockCases);
    block.changed.reserve(kBlockCases);
    block.marks.reserve(kBlockCases / kMarkCases);
    block.ends.reserve(kBlockCases * passThroughNames.size());
  }
  return blocks_.back();
}

void CaseList::add(const float* columnValues, const std::string_view* passThrough) {
  Block& block = blockToAdd();
  const bool marked = block.count % kMarkCases == 0;
  // Taken before any value of this case is pushed, so that the mark points at the first of them.
  if (marked) block.marks.push_back(static_cast<std::uint32_t>(block.values.size()));
  ChangeMask changed = 0;
  for (std::size_t s = 0; s < block.stride; ++s) {
    const float value = columnValues[s];
    // Told apart by their bits: -0 is not 0.
    if (marked || std::memcmp(&value, &block.last[s], sizeof value) != 0) {
      // Bit s says that slot s has a new value: after 3, 2600, 30 the case 3, 2700, 30 gives the
      // mask 010 and stores 2700 alone.
      changed = static_cast<ChangeMask>(changed | (ChangeMask{1} << s));
      block.values.push_back(value);
      block.last[s] = value;
    }
  }
  block.changed.push_back(changed);
  // Element by element: a label is short, too short to be worth a call
  // that copies memory.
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
  // A case with too few fields gets empty ones, and extra fields are dropped, as the other add
  // reads exactly one per name.
  fields.resize(passThroughNames.size());
  add(values.data(), fields.data());
}

// Blocks may be part full after append, so the place cannot be had by division. With blocks
// starting at 0, 100 and 150, case 120 finds 150 as the first start beyond it, steps back one
// block and gives place 20.
std::pair<const CaseList::Block*, std::size_t> CaseList::locate(std::size_t i) const {
  assert(i < count_);
  const std::size_t b =
      static_cast<std::size_t>(std::upper_bound(firstOf_.begin(), firstOf_.end(), i) - firstOf_.begin()) - 1;
  return {&blocks_[b], i - firstOf_[b]};
}

std::size_t CaseList::blockOf(std::size_t i, std::size_t hint) const {
  assert(i < count_);
  // A walk in order stays in the hinted block or enters the next one; other jumps cost a search.
  for (std::size_t b = hint; b < blocks_.size() && b <= hint + 1; ++b) {
    if (firstOf_[b] <= i && i - firstOf_[b] < blocks_[b].count) return b;
  }
  return static_cast<std::size_t>(locate(i).first - blocks_.data());
}

void CaseList::load(std::size_t i, Case& out) const {
  std::size_t block = 0;
  load(i, out, block);
}

void CaseList::load(std::size_t i, Case& out, std::size_t& blockIndex) const {
  blockIndex = blockOf(i, blockIndex);
  const Block& block = blocks_[blockIndex];
  const std::size_t place = i - firstOf_[blockIndex];
  const std::size_t slots = block.stride;
  const std::array<std::size_t, kInputCount>& inputOf = block.inputOf;
  // Converted once from the stored float to the model's units, and from
  // there to the table's where they differ from the column's.
  const auto convert = [&](std::size_t k, float value) {
    const Quantity quantity = kInputs[k].unit.quantity;
    out.modelValues[k] = toModelUnits(value, quantity, columnUnits[k]);
    out.values[k] = columnUnits[k] == tableUnits ? value : fromModelUnits(out.modelValues[k], quantity, tableUnits);
  };
  // valuesEnd counts within one block, so the short way is barred at a block's first case. It also
  // relies on the caller leaving `out` as the last load left it.
  const bool next = out.list == this && place > 0 && out.index + 1 == i;
  if (next) {
    // The case after the one `out` holds: only what changed.
    std::size_t at = out.valuesEnd;
    const ChangeMask changed = block.changed[place];
    for (std::size_t s = 0; s < slots; ++s) {
      if ((changed >> s) & 1) convert(inputOf[s], block.values[at++]);
    }
    out.valuesEnd = at;
  } else if (!(out.list == this && out.index == i)) {
    // From the last case of the block that holds all its values.
    const std::size_t from = place - place % kMarkCases;
    // If kMarkCases were 16, place 37 would start at mark 2, case 32, and replay cases 32 to 37.
    std::size_t at = block.marks[from / kMarkCases];
    std::array<float, kInputCount> typed{};
    for (std::size_t q = from; q <= place; ++q) {
      const ChangeMask changed = block.changed[q];
      for (std::size_t s = 0; s < slots; ++s) {
        if ((changed >> s) & 1) typed[s] = block.values[at++];
      }
    }
    out.values.fill(0);
    out.modelValues.fill(0);
    for (std::size_t s = 0; s < slots; ++s) convert(inputOf[s], typed[s]);
    out.valuesEnd = at;
  }
  out.list = this;
  out.index = i;
  const std::size_t fields = passThroughNames.size();
  out.passThrough.resize(fields);
  const std::uint32_t* ends = block.ends.data() + place * fields;
  // Fields "M7", "a" and then "M7", "b" give the ends 2, 3, 5, 6: the second case starts at 3, the
  // end just before its own.
  std::uint32_t start = place == 0 || fields == 0 ? 0 : ends[-1];
  for (std::size_t j = 0; j < fields; ++j) {
    // A view into the block's text, good only until that text grows or goes away.
    out.passThrough[j] = std::string_view(block.text.data() + start, ends[j] - start);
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
    last.changed.shrink_to_fit();
    last.marks.shrink_to_fit();
    last.ends.shrink_to_fit();
    last.text.shrink_to_fit();
  }
  for (std::size_t b = 0; b < later.blocks_.size(); ++b) {
    // The starts shift by the count before the append, so count_ may grow only after the loop.
    firstOf_.push_back(count_ + later.firstOf_[b]);
    blocks_.push_back(std::move(later.blocks_[b]));
  }
  count_ += later.count_;
  later = CaseList{};
}

}  // namespace armorpen::table
