#include "dialogue/report_writing.h"

namespace armorpen {

void writeReportLines(platform::Devices& devices, platform::OutputDevice device, const ReportLines& lines) {
  for (const ReportLine& line : lines) {
    if (line.empty()) {
      devices.writeLine(device, "");
      continue;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      const ReportPiece& piece = line[i];
      const bool last = i + 1 == line.size();
      if (piece.kind == ReportPiece::Kind::figure) {
        if (last) {
          devices.writeNumberLine(device, piece.value);
        } else {
          devices.writeNumber(device, piece.value);
        }
      } else if (last) {
        devices.writeLine(device, piece.text);
      } else {
        devices.writeText(device, piece.text);
      }
    }
  }
}

}  // namespace armorpen
