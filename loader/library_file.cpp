#include "loader/library_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace armorpen::loader {

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

#if __BYTE_ORDER == __LITTLE_ENDIAN
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// The machine this process runs on; 0 where it is not listed here (then
// any machine passes).
#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kMachine = EM_ARM;
#else
constexpr unsigned kMachine = 0;
#endif

// The system's own library folders, searched after LD_LIBRARY_PATH, where
// Debian and most systems keep shared objects.
constexpr const char* kSystemFolders[] = {
#if defined(__x86_64__)
    "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu",
#elif defined(__aarch64__)
    "/lib/aarch64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
#endif
    "/lib64", "/usr/lib64", "/lib", "/usr/lib", "/usr/local/lib",
};

// An open descriptor, closed with the object.
struct File {
  explicit File(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd >= 0) ::close(fd);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int fd;
};

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t count = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (count <= 0) return false;
    bytes += count;
    size -= static_cast<std::size_t>(count);
    offset += static_cast<std::uint64_t>(count);
  }
  return true;
}

// The ELF header at the start of the file, when it is that of an object the
// loader of this process would take: class, byte order and machine its own.
bool readOwnKindHeader(int fd, Header& header) {
  if (fd < 0 || !readAt(fd, &header, sizeof header, 0)) return false;
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == kClass &&
         header.e_ident[EI_DATA] == kByteOrder && (kMachine == 0 || header.e_machine == kMachine);
}

bool isOwnKindObject(const std::string& path) {
  const File file(path);
  Header header;
  return readOwnKindHeader(file.fd, header);
}

}  // namespace

std::string libraryFile(const char* soname) {
  const std::string_view name(soname);
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const auto candidate = [&](std::string_view folder) {
    std::string path(folder.empty() ? std::string_view(".") : folder);
    path += '/';
    path += name;
    return path;
  };
  // LD_LIBRARY_PATH as the loader reads it: folders split at ':' or ';',
  // an empty one meaning the current folder.
  if (const char* variable = std::getenv("LD_LIBRARY_PATH"); variable != nullptr && *variable != '\0') {
    std::string_view folders(variable);
    for (;;) {
      const std::size_t end = folders.find_first_of(":;");
      const std::string path = candidate(folders.substr(0, end));
      if (isOwnKindObject(path)) return path;
      if (end == std::string_view::npos) break;
      folders.remove_prefix(end + 1);
    }
  }
  for (const char* folder : kSystemFolders) {
    const std::string path = candidate(folder);
    if (isOwnKindObject(path)) return path;
  }
  return {};
}

std::string damagedLibraryReason(const std::string& path) {
  const File file(path);
  Header header;
  if (!readOwnKindHeader(file.fd, header)) return {};
  struct stat status {};
  if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return {};
  const auto size = static_cast<std::uint64_t>(status.st_size);
  // Where the file's contents end by its own tables: the segment table, and
  // every segment's bytes in the file.
  std::uint64_t needed = std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * header.e_phentsize;
  if (header.e_phentsize == sizeof(ProgramHeader) && needed <= size) {
    for (unsigned i = 0; i < header.e_phnum; ++i) {
      ProgramHeader segment;
      if (!readAt(file.fd, &segment, sizeof segment, header.e_phoff + std::uint64_t{i} * sizeof segment)) break;
      if (segment.p_filesz == 0) continue;
      const std::uint64_t end = std::uint64_t{segment.p_offset} + segment.p_filesz;
      if (end > needed) needed = end;
    }
  }
  if (needed <= size) return {};
  return path + " is cut short: " + std::to_string(size) + " bytes of the " + std::to_string(needed) +
         " its header describes";
}

}  // namespace armorpen::loader
