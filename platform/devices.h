#ifndef ARMORPEN_PLATFORM_DEVICES_H
#define ARMORPEN_PLATFORM_DEVICES_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace armorpen::platform {

enum class OutputDevice { console, printer };

// The one-character text of code 12 that ejects a printer page.
inline constexpr std::string_view formFeed = "\f";

// The services the dialogue and the reports use: every write names its
// device, and each device keeps its own current line. Printer failures are
// shown as a console line of their own, once the console line in progress
// has ended.
class Devices {
 public:
  Devices(Console& console, Printer& printer) : console_(console), printer_(printer) {}

  void clearScreen();
  void writeText(OutputDevice device, std::string_view text);
  void writeLine(OutputDevice device, std::string_view text);
  void writeNumber(OutputDevice device, float value);
  void writeNumberLine(OutputDevice device, float value);
  std::string readEntryLine(std::string_view prompt);
  std::string readKey();

  // Whether the console's current line holds text not yet ended.
  bool consoleLineOpen() const { return consoleLineOpen_; }
  // Ends the console line in progress, if any.
  void endConsoleLine();
  // Hands the printer whatever it still holds; shows a failure.
  void finishPrinter();

 private:
  void writeConsole(std::string_view text);
  void writePrinter(std::string_view text);
  void reportPrinterFailure(std::string message);
  void showPendingFailures();

  Console& console_;
  Printer& printer_;
  bool consoleLineOpen_ = false;
  std::vector<std::string> pendingFailures_;
};

}  // namespace armorpen::platform

#endif
