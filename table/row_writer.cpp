#include "row_writer.h"

#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <cstring>
#include <utility>

#include "figure.h"

namespace armorpen::table {
namespace {

// The columns of the inputs, the figures and the solved values, as the
// public header describes them.
template <std::size_t... I>
constexpr std::array<ColumnInfo, sizeof...(I)> inputColumnsOf(std::index_sequence<I...>) {
  return {{{kInputs[I].name, kInputs[I].unit.quantity, kInputs[I].title}...}};
}
template <std::size_t... I>
constexpr std::array<ColumnInfo, sizeof...(I)> resultColumnsOf(std::index_sequence<I...>) {
  return {{{kOutputs[I].column, kOutputs[I].unit.quantity, kOutputs[I].title}...}};
}

constexpr std::array<ColumnInfo, kInputCount> kInputColumns =
    inputColumnsOf(std::make_index_sequence<kInputCount>());
constexpr std::array<ColumnInfo, kOutputCount> kResultColumns =
    resultColumnsOf(std::make_index_sequence<kOutputCount>());

constexpr ColumnInfo kSolvedColumns[2] = {
    {kSolvedThickness.column, kSolvedThickness.unit.quantity, kSolvedThickness.title},
    {kSolvedObliquity.column, kSolvedObliquity.unit.quantity, kSolvedObliquity.title}};

// The names of the modes, measured once.
std::string_view modeWord(PenetrationMode mode) {
  static const std::string_view words[] = {
      modeName(PenetrationMode::noseFirstByVelocity), modeName(PenetrationMode::alwaysNoseFirst),
      modeName(PenetrationMode::noseFirstAtLowObliquity), modeName(PenetrationMode::baseFirst)};
  const int code = static_cast<int>(mode);
  return code >= -2 && code <= 1 ? words[code + 2] : std::string_view(modeName(mode));
}

// Room for the fixed part of one row: 22 fields of at most 24 chars plus
// their JSON keys, and a figure's whole text buffer copied at the last one.
constexpr std::size_t kRowRoom = 2048;

bool needsCsvQuotes(std::string_view text, char separator) {
  // One look at each byte (a short label is the usual field).
  for (const char c : text) {
    if (c == '"' || c == '\r' || c == '\n' || c == separator) return true;
  }
  return false;
}

// How the fields of CSV and TSV are written besides their format.
struct FieldStyle {
  char separator = ',';
  bool decimalComma = false;
};

// A text as a JSON string, for the keys of JSON Lines (a passed-through
// column's name may hold quotes, backslashes and control characters).
std::string jsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + '"';
}

FieldStyle styleOf(const TableLayout& layout) { return {layout.separator, layout.decimalComma}; }

// A figure's text in [first, last) with its decimal point as a comma.
void useDecimalComma(char* first, char* last) {
  for (char* p = first; p != last; ++p) {
    if (*p == '.') *p = ',';
  }
}

// Writes the fields of one record into reserved space. The format is a
// template argument, so the inner loop of a table has no tests of it.
// With kRecord it writes the bare fields one after another and notes
// where each starts, for a row of chosen columns to be put together from.
template <RowFormat kFormat, bool kRecord = false>
class FieldEmitter {
 public:
  FieldEmitter(char* out, const std::vector<std::string>& keys, FigureMemo* memo,
               char** starts = nullptr, FieldStyle style = {})
      : p_(out), keys_(keys), memo_(memo), starts_(starts), style_(style) {}

  void figure(float value) {
    const std::size_t column = next_;
    key();
    if (kFormat == RowFormat::jsonLines && !std::isfinite(value)) {
      put("null");
      return;
    }
    // Locals: the text written through a char pointer could otherwise be
    // taken to change the emitter's own members after every byte.
    char* p = p_;
    const bool comma = kFormat != RowFormat::jsonLines && style_.decimalComma;
    if (memo_ == nullptr) {
      p_ = writeFigure(p, value);
      if (comma) useDecimalComma(p, p_);
      return;
    }
    FigureMemo::Entry& entry = memo_->at(column);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (entry.bits != bits) {
      char* const end = writeFigure(entry.text, value);
      if (comma) useDecimalComma(entry.text, end);
      entry.length = static_cast<std::uint8_t>(end - entry.text);
      entry.bits = bits;
    }
    const std::size_t length = entry.length;
    // A fixed-size copy is a few moves; the bytes past the figure lie in
    // the row's reserved room and are written over by what follows.
    std::memcpy(p, entry.text, sizeof entry.text);
    p_ = p + length;
  }
  void empty() {
    key();
    if (kFormat == RowFormat::jsonLines) put("null");
  }
  // A word that needs no quoting in CSV (true, false, a mode's name).
  void word(std::string_view value, bool jsonString) {
    key();
    if (jsonString && kFormat == RowFormat::jsonLines) {
      *p_++ = '"';
      put(value);
      *p_++ = '"';
    } else {
      put(value);
    }
  }
  // Any text: quoted in CSV where needed, a string in JSON.
  void text(std::string_view value) {
    key();
    switch (kFormat) {
      case RowFormat::tsv: put(value); break;
      case RowFormat::csv:
        if (!needsCsvQuotes(value, style_.separator)) {
          put(value);
          break;
        }
        *p_++ = '"';
        for (char c : value) {
          if (c == '"') *p_++ = '"';
          *p_++ = c;
        }
        *p_++ = '"';
        break;
      case RowFormat::jsonLines:
        *p_++ = '"';
        for (char c : value) {
          const auto byte = static_cast<unsigned char>(c);
          if (c == '"' || c == '\\') {
            *p_++ = '\\';
            *p_++ = c;
          } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            put("\\u00");
            *p_++ = kHex[byte >> 4];
            *p_++ = kHex[byte & 15];
          } else {
            *p_++ = c;
          }
        }
        *p_++ = '"';
        break;
    }
  }
  char* end(std::string_view lineEnd) {
    if constexpr (kRecord) {
      starts_[next_] = p_;
      return p_;
    }
    put(lineEnd);
    return p_;
  }

 private:
  void key() {
    if constexpr (kRecord) {
      starts_[next_++] = p_;
      return;
    }
    // CSV and TSV: a separator before every field but the first.
    if (kFormat != RowFormat::jsonLines) {
      const std::size_t field = next_;
      next_ = field + 1;
      char* p = p_;
      if (field != 0) *p++ = kFormat == RowFormat::tsv ? '\t' : style_.separator;
      p_ = p;
      return;
    }
    put(keys_[next_++]);
  }
  void put(std::string_view text) {
    // An empty view (a label left empty) may have no data at all.
    if (text.empty()) return;
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }

  char* p_;
  const std::vector<std::string>& keys_;
  FigureMemo* memo_;
  char** starts_;
  FieldStyle style_;
  std::size_t next_ = 0;
};

}  // namespace

const std::array<ColumnInfo, kInputCount>& inputColumns() { return kInputColumns; }

const ColumnInfo* findFigureColumn(std::string_view base) {
  for (const ColumnInfo& column : kInputColumns) {
    if (column.base == base) return &column;
  }
  for (const ColumnInfo& column : kResultColumns) {
    if (column.base == base) return &column;
  }
  for (const ColumnInfo& column : kSolvedColumns) {
    if (column.base == base) return &column;
  }
  return nullptr;
}

std::string figureText(float value) {
  char text[kFigureMaxLength];
  return std::string(text, writeFigure(text, value));
}

RowWriter::RowWriter(TableLayout layout) : layout_(std::move(layout)) {
  names_ = layout_.passThrough;
  for (const RowColumn& column : rowColumns(layout_.units, layout_.solved)) {
    if (layout_.byRange && column.kind == ColumnKind::input && column.index == 0) {
      for (const std::string& name : rangeColumnNames(layout_.units)) names_.push_back(name);
    }
    names_.push_back(column.name);
  }
  allNames_ = names_;
  if (!layout_.columns.empty()) {
    names_.clear();
    for (std::size_t c : layout_.columns) {
      assert(c < allNames_.size());
      names_.push_back(allNames_[c]);
    }
  }

  for (std::size_t i = 0; i < names_.size(); ++i) {
    switch (layout_.format) {
      case RowFormat::csv: keys_.push_back(i == 0 ? "" : std::string(1, layout_.separator)); break;
      case RowFormat::tsv: keys_.push_back(i == 0 ? "" : "\t"); break;
      case RowFormat::jsonLines:
        keys_.push_back((i == 0 ? "{" : ",") + jsonString(names_[i]) + ":");
        break;
    }
  }
  for (const std::string& key : keys_) keysSize_ += key.size();
  lineEnd_ = layout_.format == RowFormat::jsonLines ? "}\n"
             : layout_.format == RowFormat::csv && layout_.crlf ? "\r\n"
                                                                : "\n";
}

void RowWriter::writeHeader(RowText& out) const {
  if (layout_.format == RowFormat::jsonLines) return;
  std::size_t room = lineEnd_.size();
  for (const std::string& name : names_) room += 2 * name.size() + 3;
  const auto write = [&](auto header) {
    for (const std::string& name : names_) header.text(name);
    out.commit(header.end(lineEnd_));
  };
  char* const start = out.reserve(room);
  if (layout_.format == RowFormat::csv) {
    write(FieldEmitter<RowFormat::csv>(start, keys_, nullptr, nullptr, styleOf(layout_)));
  } else {
    write(FieldEmitter<RowFormat::tsv>(start, keys_, nullptr));
  }
}

void RowWriter::writeRow(RowText& out, const RowOutput& row, FigureMemo* memo) const {
  // The keys of JSON Lines hold the column names, which a case list may
  // make long.
  std::size_t room = kRowRoom + keysSize_ + 6 * row.row->refusal.size();
  if (row.passThrough != nullptr) {
    for (const std::string_view value : *row.passThrough) room += 6 * value.size() + 3;
  }
  if (!layout_.columns.empty()) {
    switch (layout_.format) {
      case RowFormat::csv: writeChosen<RowFormat::csv>(out, row, memo, room); break;
      case RowFormat::tsv: writeChosen<RowFormat::tsv>(out, row, memo, room); break;
      case RowFormat::jsonLines: writeChosen<RowFormat::jsonLines>(out, row, memo, room); break;
    }
    return;
  }
  char* const start = out.reserve(room);
  switch (layout_.format) {
    case RowFormat::csv:
      out.commit(writeFields(FieldEmitter<RowFormat::csv>(start, keys_, memo, nullptr, styleOf(layout_)), row));
      break;
    case RowFormat::tsv:
      out.commit(writeFields(FieldEmitter<RowFormat::tsv>(start, keys_, memo, nullptr, styleOf(layout_)), row));
      break;
    case RowFormat::jsonLines:
      out.commit(writeFields(FieldEmitter<RowFormat::jsonLines>(start, keys_, memo), row));
      break;
  }
}

// Every field is written bare into the far half of the room, and the chosen
// ones are copied in their order, each after its separator or key, into
// the near half.
template <RowFormat kFormat>
void RowWriter::writeChosen(RowText& out, const RowOutput& row, FigureMemo* memo,
                            std::size_t room) const {
  std::size_t keysRoom = lineEnd_.size();
  for (const std::string& key : keys_) keysRoom += key.size();
  char* const start = out.reserve(2 * room + keysRoom);
  // Where each field starts; on the stack for the usual few columns.
  constexpr std::size_t kFewColumns = 64;
  std::array<char*, kFewColumns + 1> few{};
  std::vector<char*> many;
  if (allNames_.size() > kFewColumns) many.resize(allNames_.size() + 1);
  char** const starts = many.empty() ? few.data() : many.data();
  writeFields(FieldEmitter<kFormat, true>(start + room + keysRoom, keys_, memo, starts, styleOf(layout_)), row);
  char* p = start;
  const auto put = [&](const char* first, std::size_t size) {
    std::memcpy(p, first, size);
    p += size;
  };
  for (std::size_t i = 0; i < layout_.columns.size(); ++i) {
    const std::size_t c = layout_.columns[i];
    put(keys_[i].data(), keys_[i].size());
    put(starts[c], static_cast<std::size_t>(starts[c + 1] - starts[c]));
  }
  put(lineEnd_.data(), lineEnd_.size());
  out.commit(p);
}

namespace {

// What a row's fields depend on besides the row.
struct RowContext {
  bool solves;                  // the solved value has a column
  bool byRange;                 // the range columns come before the inputs
  const RangeFigures* range;    // their figures, in a table by range
};

// One field of a row, for the column in slot kSlot of kRowSlots; the
// columns are written unrolled in that order, each its own code.
template <std::size_t kSlot, class Emitter>
void writeField(Emitter& f, const Row& row, const RowContext& context) {
  constexpr RowSlot slot = kRowSlots.slots[kSlot];
  const bool accepted = row.accepted();
  if constexpr (slot.kind == ColumnKind::solved) {
    if (!context.solves) return;
    if (row.solvedValue) {
      f.figure(*row.solvedValue);
    } else {
      f.empty();
    }
  } else if constexpr (slot.kind == ColumnKind::input) {
    if constexpr (slot.index == 0) {
      if (context.byRange) {
        for (std::size_t i = 0; i < RangeFigures{}.values.size(); ++i) {
          const float value = context.range != nullptr ? context.range->values[i] : NAN;
          if (std::isfinite(value)) {
            f.figure(value);
          } else {
            f.empty();
          }
        }
      }
    }
    const float value = row.inputs.*kInputs[slot.index].member;
    if (std::isfinite(value) || !context.byRange) {
      f.figure(value);
    } else {
      f.empty();
    }
  } else if constexpr (slot.kind == ColumnKind::mode) {
    if (accepted) {
      f.word(modeWord(row.results.mode), true);
    } else {
      f.empty();
    }
  } else if constexpr (slot.kind == ColumnKind::figure) {
    if (const std::optional<float>& figure = row.figures[slot.index]) {
      f.figure(*figure);
    } else {
      f.empty();
    }
  } else if constexpr (slot.kind == ColumnKind::complete) {
    if (accepted) {
      f.word(row.results.complete ? "true" : "false", false);
    } else {
      f.empty();
    }
  } else {
    static_assert(slot.kind == ColumnKind::rejected);
    if (accepted) {
      f.empty();
    } else {
      f.text(row.refusal);
    }
  }
}

template <class Emitter, std::size_t... kSlots>
void writeSlots(Emitter& f, const Row& row, const RowContext& context,
                std::index_sequence<kSlots...>) {
  (writeField<kSlots>(f, row, context), ...);
}

}  // namespace

template <class Emitter>
char* RowWriter::writeFields(Emitter f, const RowOutput& line) const {
  if (line.passThrough != nullptr) {
    for (const std::string_view value : *line.passThrough) f.text(value);
  }
  // The figures come in the table's units already.
  const RowContext context{layout_.solved != SolvedInput::none, layout_.byRange, line.range};
  writeSlots(f, *line.row, context, std::make_index_sequence<kRowSlotCount>());
  return f.end(lineEnd_);
}

}  // namespace armorpen::table

namespace armorpen::table {

std::optional<FigureRef> findFigure(std::string_view name, SolvedInput solved, UnitSystem units) {
  const auto names = [&](const ColumnInfo& column) {
    return column.base == name || columnName(column.base, column.quantity, units) == name;
  };
  for (int i = 0; i < kInputCount; ++i) {
    if (names(kInputColumns[i])) return FigureRef{FigureRef::Kind::input, i};
  }
  for (int i = 0; i < kOutputCount; ++i) {
    if (names(kResultColumns[i])) return FigureRef{FigureRef::Kind::result, i};
  }
  if (solved != SolvedInput::none && names(kSolvedColumns[solved == SolvedInput::thickness ? 0 : 1])) {
    return FigureRef{FigureRef::Kind::solved, 0};
  }
  return std::nullopt;
}

std::vector<std::string> resultFigureNames(SolvedInput solved, UnitSystem units) {
  std::vector<std::string> out;
  if (solved != SolvedInput::none) {
    const ColumnInfo& column = kSolvedColumns[solved == SolvedInput::thickness ? 0 : 1];
    out.push_back(columnName(column.base, column.quantity, units));
  }
  for (const ColumnInfo& column : kResultColumns) {
    out.push_back(columnName(column.base, column.quantity, units));
  }
  return out;
}

const ColumnInfo& figureColumn(FigureRef ref, SolvedInput solved) {
  switch (ref.kind) {
    case FigureRef::Kind::input: return kInputColumns[ref.index];
    case FigureRef::Kind::result: return kResultColumns[ref.index];
    case FigureRef::Kind::solved: break;
  }
  assert(solved != SolvedInput::none);
  return kSolvedColumns[solved == SolvedInput::thickness ? 0 : 1];
}

float rowFigure(const RowOutput& line, FigureRef ref, UnitSystem /*units: the row's already*/) {
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  const Row& row = *line.row;
  switch (ref.kind) {
    case FigureRef::Kind::input: return line.input(static_cast<std::size_t>(ref.index));
    case FigureRef::Kind::solved: return row.solvedValue.value_or(kNone);
    case FigureRef::Kind::result: break;
  }
  assert(ref.index >= 0 && ref.index < kOutputCount);
  return row.figures[ref.index].value_or(kNone);
}

}  // namespace armorpen::table
