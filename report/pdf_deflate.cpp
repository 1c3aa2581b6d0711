/*
 * Compresses a byte string in one call through zlib functions looked up at run time; a failure
 * comes back as an empty optional with a message in `error`.
 */
#include "report/pdf_deflate.h"

#include <zlib.h>

#include "loader/shared_library.h"

namespace armorpen {

namespace {

// The struct's fields and their binding both expand from this list, so a function added here gets
// both.
#define ARMORPEN_ZLIB_FUNCTIONS(X) X(compress2) X(compressBound)

struct ZlibFunctions {
  ARMORPEN_ZLIB_FUNCTIONS(ARMORPEN_DECLARE_FUNCTION)
};

}  // namespace

std::optional<std::string> deflated(std::string_view bytes, std::string& error) {
  const ZlibFunctions* zlib = loader::loadFunctions<ZlibFunctions>(
      ARMORPEN_ZLIB_SONAME,
      [](loader::SharedLibrary& library, ZlibFunctions& f) { ARMORPEN_ZLIB_FUNCTIONS(ARMORPEN_BIND_FUNCTION) }, error);
  if (zlib == nullptr) return std::nullopt;
  const auto length = static_cast<uLong>(bytes.size());
  // `bound` goes in as the room in `out`, the worst case for this length, and comes back as the
  // bytes written.
  uLongf bound = zlib->compressBound(length);
  std::string out(static_cast<std::size_t>(bound), '\0');
  const int status = zlib->compress2(reinterpret_cast<Bytef*>(out.data()), &bound,
                                     reinterpret_cast<const Bytef*>(bytes.data()), length, Z_DEFAULT_COMPRESSION);
  if (status != Z_OK) {
    error = status == Z_MEM_ERROR ? "out of memory for compressing a page" : "cannot compress a page";
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(bound));
  return out;
}

}  // namespace armorpen
