#ifndef ARMORPEN_PLATFORM_PRINTER_CHOICE_H
#define ARMORPEN_PLATFORM_PRINTER_CHOICE_H

#include <string>
#include <string_view>

namespace armorpen::platform {

// Where the session's printer output goes, as ARMORPEN_PRINTER says. Every
// system reads the setting by these rules; each builds the printer of the
// choice its own way.
struct PrinterChoice {
  enum class Kind {
    spooler,   // unset or empty: the system's printer, one job per page
    pdfFile,   // a name ending in ".pdf": the pages drawn as a PDF file
    textFile,  // any other name: the printer's text, appended
  };
  Kind kind = Kind::spooler;
  std::string path;  // the file, for the two file kinds (UTF-8)
};

// The name under which the setting is read from the environment.
inline constexpr const char* kPrinterVariable = "ARMORPEN_PRINTER";

// The choice for the setting's value; nullptr when it is unset.
PrinterChoice choosePrinter(const char* setting);

// Whether a printer path names a PDF file: its name ends in ".pdf", in any
// case, after at least one other character ("dir/.pdf" is a text file).
bool namesPdfFile(std::string_view path);

}  // namespace armorpen::platform

#endif
