#include "platform/devices.h"

namespace armorpen::platform {

Devices::Devices(Console& console, Printer& printer, SessionEnd& end)
    : console_(console), printer_(printer), end_(end) {
  printer_.showNoticesOn(this);
}

Devices::~Devices() { printer_.showNoticesOn(nullptr); }

void Devices::clearScreen() {
  end_.check();
  console_.clearScreen();
  consoleLineOpen_ = false;
  showPendingFailures();
}

void Devices::writeText(OutputDevice device, std::string_view text) {
  if (device == OutputDevice::console) {
    end_.check();
    writeConsole(text);
  } else {
    writePrinter(text);
  }
}

void Devices::writeLine(OutputDevice device, std::string_view text) {
  // One write per line, so a printer sees whole lines.
  std::string line(text);
  line += '\n';
  writeText(device, line);
}

std::string Devices::readEntryLine(std::string_view prompt) {
  end_.check();
  std::string entry;
  try {
    entry = console_.readEntryLine(prompt);
  } catch (const SessionEnded& ended) {
    if (ended.signalNumber == 0) end_.inputEnded();
    end_.endBegun();
    // The prompt stands on the screen, and perhaps part of an entry after
    // it: the line is open until something ends it.
    if (!prompt.empty()) consoleLineOpen_ = prompt.back() != '\n';
    throw;
  }
  consoleLineOpen_ = false;
  showPendingFailures();
  return entry;
}

std::string Devices::readKey() {
  end_.check();
  try {
    return console_.readKey();
  } catch (const SessionEnded& ended) {
    if (ended.signalNumber == 0) end_.inputEnded();
    end_.endBegun();
    throw;
  }
}

void Devices::endConsoleLine() {
  if (consoleLineOpen_) writeConsole("\n");
}

void Devices::finishPrinter() {
  endPrinterPiece();
  if (PrinterReport report = printer_.finish()) {
    // Nothing follows the printer's last word: end the console line so the
    // failure is not left waiting for a line end that never comes.
    endConsoleLine();
    reportPrinter(std::move(report));
  }
}

void Devices::beginPrinterPiece(PageRegion region) {
  endPrinterPiece();
  inPiece_ = true;
  pieceRegion_ = region;
}

void Devices::endPrinterPiece() {
  if (!inPiece_) return;
  inPiece_ = false;
  std::string piece;
  piece.swap(piece_);
  printer_.beginRegion(pieceRegion_);
  writePrinter(piece);
}

void Devices::writeConsole(std::string_view text) {
  if (text.empty()) return;
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos || pendingFailures_.empty()) {
    console_.write(text);
  } else {
    // Failures that waited for the line in progress go right after its end.
    console_.write(text.substr(0, lineEnd + 1));
    consoleLineOpen_ = false;
    showPendingFailures();
    if (lineEnd + 1 < text.size()) console_.write(text.substr(lineEnd + 1));
  }
  consoleLineOpen_ = text.back() != '\n';
}

void Devices::writePrinter(std::string_view text) {
  if (text.empty()) return;
  if (inPiece_) {
    piece_ += text;
    return;
  }
  if (PrinterReport report = printer_.write(text)) reportPrinter(std::move(report));
}

void Devices::reportPrinter(PrinterReport report) {
  if (report.hasFault()) end_.recordPrinterFault();
  for (const PrinterMessage& message : report.messages()) pendingFailures_.push_back(message.line());
  if (!consoleLineOpen_) showPendingFailures();
}

void Devices::showPendingFailures() {
  // Taken out first: writing them must not find them pending again.
  std::vector<std::string> failures;
  failures.swap(pendingFailures_);
  for (std::string& failure : failures) {
    failure += '\n';
    console_.write(failure);
  }
}

void Devices::notice(const PrinterMessage& message) {
  // The printer is still busy: the notice cannot wait for the console line
  // to end, so it ends the line itself. It is not a step of the dialogue,
  // so the session's end is not checked here.
  endConsoleLine();
  std::string line = message.line();
  line += '\n';
  console_.write(line);
  consoleLineOpen_ = false;
}

}  // namespace armorpen::platform
