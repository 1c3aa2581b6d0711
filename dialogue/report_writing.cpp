/*
 * Sends report lines to a device piece by piece, turning figures into text on the way.
 */
#include "dialogue/report_writing.h"

#include <string>
#include <string_view>

namespace armorpen {

void writeReportLines(platform::Devices& devices, platform::OutputDevice device, const ReportLines& lines) {
  for (const ReportLine& line : lines) {
    // The piece loop writes nothing for an empty line, so its line end comes from here.
    if (line.empty()) {
      devices.writeLine(device, "");
      continue;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      const ReportPiece& piece = line[i];
      const bool last = i + 1 == line.size();
      // Held in a named string so that the view of it stays valid through the write.
      const std::string figure = piece.kind == ReportPiece::Kind::figure ? numberForm(piece.value) : std::string();
      const std::string_view text = piece.kind == ReportPiece::Kind::figure ? std::string_view(figure) : piece.text;
      if (last) {
        devices.writeLine(device, text);
      } else {
        devices.writeText(device, text);
      }
    }
  }
}

}  // namespace armorpen
