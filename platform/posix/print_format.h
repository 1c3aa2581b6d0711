#ifndef ARMORPEN_PLATFORM_POSIX_PRINT_FORMAT_H
#define ARMORPEN_PLATFORM_POSIX_PRINT_FORMAT_H

#include <optional>
#include <string>

namespace armorpen::platform {

// What a spooler job carries: the page's text byte for byte (for a raw
// queue, whose printer takes text), or the page drawn as a one-page PDF
// (for every queue that takes documents).
enum class PrintFormat { text, pdf };

// How long the scheduler may take to connect, and then to answer.
inline constexpr int kSchedulerWaitSeconds = 3;

// The format forced by ARMORPEN_PRINT_FORMAT ("text" or "pdf"); nothing
// when it is unset or empty. Another value is passed over, and `notice`
// gets the text of a printer notice that says so.
std::optional<PrintFormat> forcedPrintFormat(std::string& notice);

// The format for the destination lp prints to (LPDEST, PRINTER, else the
// default destination), asked of the CUPS scheduler: text for a raw queue
// ("Local Raw Printer"), PDF for any other. Text when the scheduler cannot
// be reached in a few seconds or has no such destination, so lp then
// gives its own message as it always has; `unanswered` is set when the
// scheduler took a connection but gave no answer in time, so that the
// caller need not wait for it again. Nothing, and `fault` says why, when
// libcups cannot be loaded.
std::optional<PrintFormat> destinationPrintFormat(std::string& fault, bool& unanswered);

}  // namespace armorpen::platform

#endif
