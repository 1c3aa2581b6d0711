#include "row_writer.h"

#include <cmath>
#include <cstring>

#include "figure.h"

namespace armorpen::table {
namespace {

constexpr std::string_view kInputColumns[7] = {
    "diameter", "weight", "thickness", "quality", "obliquity", "velocity", "elongation"};

constexpr std::string_view kResultColumns[] = {
    "mode",         "nbl",           "nbl_nose_first",
    "nose_first_ratio", "velocity_ratio", "energy_density",
    "normal_energy_density", "energy_nbl", "energy_ratio",
    "complete",     "exit_angle",    "deflection",
    "remaining_velocity"};

std::string_view solvedColumn(SolvedInput solved) {
  return solved == SolvedInput::thickness ? "solved_thickness" : "solved_obliquity";
}

// Room for one row: 21 fields of at most 24 chars plus their JSON keys.
constexpr std::size_t kRowRoom = 2048;

// Writes the fields of one record into the reserved space.
class FieldEmitter {
 public:
  FieldEmitter(char* out, RowFormat format) : p_(out), json_(format == RowFormat::jsonLines) {}

  void figure(std::string_view name, float value) {
    key(name);
    if (json_ && !std::isfinite(value)) {
      put("null");
    } else {
      p_ = writeFigure(p_, value);
    }
  }
  void text(std::string_view name, std::string_view value) {
    key(name);
    put(value);
  }
  void stringValue(std::string_view name, std::string_view value) {
    key(name);
    if (json_) *p_++ = '"';
    put(value);
    if (json_) *p_++ = '"';
  }
  void empty(std::string_view name) {
    key(name);
    if (json_) put("null");
  }
  char* end() {
    put(json_ ? std::string_view("}\n") : std::string_view("\r\n"));
    return p_;
  }

 private:
  void key(std::string_view name) {
    if (json_) {
      *p_++ = first_ ? '{' : ',';
      *p_++ = '"';
      put(name);
      *p_++ = '"';
      *p_++ = ':';
    } else if (!first_) {
      *p_++ = ',';
    }
    first_ = false;
  }
  void put(std::string_view text) {
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }

  char* p_;
  bool json_;
  bool first_ = true;
};

bool definesEnergyRatio(PenetrationMode mode) {
  return mode == PenetrationMode::alwaysNoseFirst || mode == PenetrationMode::noseFirstByVelocity;
}

}  // namespace

std::string figureText(float value) {
  char text[kFigureMaxLength];
  return std::string(text, writeFigure(text, value));
}

RowWriter::RowWriter(OutputBuffer& out, RowFormat format, SolvedInput solved)
    : out_(out), format_(format), solved_(solved) {}

void RowWriter::writeHeader() {
  if (format_ != RowFormat::csv) return;
  std::string header;
  if (solved_ != SolvedInput::none) {
    header += solvedColumn(solved_);
    header += ',';
  }
  for (std::string_view name : kInputColumns) {
    header += name;
    header += ',';
  }
  for (std::string_view name : kResultColumns) {
    header += name;
    header += ',';
  }
  header.back() = '\r';
  header += '\n';
  out_.append(header);
}

void RowWriter::writeRow(const std::optional<std::string_view>& solvedValue,
                         const std::string_view (&inputs)[7], const RunResults& r) {
  FieldEmitter row(out_.reserve(kRowRoom), format_);
  if (solved_ != SolvedInput::none) {
    if (solvedValue) {
      row.text(solvedColumn(solved_), *solvedValue);
    } else {
      row.empty(solvedColumn(solved_));
    }
  }
  for (int i = 0; i < 7; ++i) row.text(kInputColumns[i], inputs[i]);

  row.stringValue("mode", armorpen::modeName(r.mode));
  row.figure("nbl", r.nbl);
  row.figure("nbl_nose_first", r.nblNoseFirst);
  row.figure("nose_first_ratio", r.noseFirstRatio);
  row.figure("velocity_ratio", r.velocityRatio);
  row.figure("energy_density", r.energyDensity);
  row.figure("normal_energy_density", r.normalEnergyDensity);
  row.figure("energy_nbl", r.energyNbl);
  if (definesEnergyRatio(r.mode)) {
    row.figure("energy_ratio", r.energyRatio);
  } else {
    row.empty("energy_ratio");
  }
  const bool complete = r.complete;
  row.text("complete", complete ? "true" : "false");
  if (complete) {
    row.figure("exit_angle", r.exitAngle);
    row.figure("deflection", r.deflection);
    row.figure("remaining_velocity", r.remainingVelocity);
  } else {
    row.empty("exit_angle");
    row.empty("deflection");
    row.empty("remaining_velocity");
  }
  out_.commit(row.end());
}

}  // namespace armorpen::table
