#ifndef ARMORPEN_REPORT_PDF_DEFLATE_H
#define ARMORPEN_REPORT_PDF_DEFLATE_H

// Compressing PDF streams (FlateDecode) with zlib, which is opened at the
// first use, like cairo (loader/shared_library.h).

#include <optional>
#include <string>
#include <string_view>

namespace armorpen {

// The bytes compressed as a zlib stream; nothing, and `error` set, when
// zlib cannot be opened or fails.
std::optional<std::string> deflated(std::string_view bytes, std::string& error);

}  // namespace armorpen

#endif
