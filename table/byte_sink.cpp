/*
 * Repeats ::write on a descriptor until every byte is taken or an error stops it.
 */
#include "byte_sink.h"

#include <unistd.h>

#include <cerrno>

namespace armorpen::table {

bool FdSink::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      // A signal interrupted the call before any byte went out, so retry unchanged.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace armorpen::table
