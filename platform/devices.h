#ifndef ARMORPEN_PLATFORM_DEVICES_H
#define ARMORPEN_PLATFORM_DEVICES_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/printer.h"
#include "platform/session_end.h"

namespace armorpen::platform {

enum class OutputDevice { console, printer };

// The one-character text of code 12 that ejects a printer page.
inline constexpr std::string_view formFeed = "\f";

// The services the dialogue and the reports use: every write names its
// device, and each device keeps its own current line. Printer failures are
// shown as a console line of their own, once the console line in progress
// has ended.
//
// All console traffic passes here, so this is where the session's end is
// checked: before every console read and write, SessionEnd::check() throws
// SessionEnded once a signal has arrived or the console has failed. An end
// of input that a console read reports is recorded in the SessionEnd on
// its way up.
class Devices : private PrinterNotices {
 public:
  // A session with no signals to watch (tests, in-memory sessions).
  Devices(Console& console, Printer& printer) : Devices(console, printer, ownEnd_) {}
  Devices(Console& console, Printer& printer, SessionEnd& end);
  ~Devices() override;
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  void clearScreen();
  void writeText(OutputDevice device, std::string_view text);
  void writeLine(OutputDevice device, std::string_view text);
  std::string readEntryLine(std::string_view prompt);
  std::string readKey();

  // Whether the console's current line holds text not yet ended.
  bool consoleLineOpen() const { return consoleLineOpen_; }
  // Ends the console line in progress, if any.
  void endConsoleLine();
  // Hands the printer whatever it still holds; shows a failure.
  void finishPrinter();

  // Printer text written from here to endPrinterPiece() goes to the printer
  // in one write: a result sheet or the introduction page, on `region` of
  // its page. Pieces do not nest; console writes inside one are not
  // expected.
  void beginPrinterPiece(PageRegion region);
  void endPrinterPiece();

  // How the session is ending.
  SessionEnd& sessionEnd() { return end_; }

 private:
  void writeConsole(std::string_view text);
  void writePrinter(std::string_view text);
  void reportPrinter(PrinterReport report);
  void showPendingFailures();
  void notice(const PrinterMessage& message) override;

  SessionEnd ownEnd_;
  Console& console_;
  Printer& printer_;
  SessionEnd& end_;
  bool consoleLineOpen_ = false;
  bool inPiece_ = false;
  PageRegion pieceRegion_ = PageRegion::whole;
  std::string piece_;
  std::vector<std::string> pendingFailures_;
};

// A result sheet or the introduction page as one printer piece on `region`
// of its page, for as long as it lives.
class PrinterPiece {
 public:
  PrinterPiece(Devices& devices, PageRegion region) : devices_(devices) { devices_.beginPrinterPiece(region); }
  ~PrinterPiece() { devices_.endPrinterPiece(); }
  PrinterPiece(const PrinterPiece&) = delete;
  PrinterPiece& operator=(const PrinterPiece&) = delete;

 private:
  Devices& devices_;
};

}  // namespace armorpen::platform

#endif
