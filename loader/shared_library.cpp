#include "loader/shared_library.h"

#include <dlfcn.h>

#include "loader/library_file.h"

namespace armorpen::loader {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
  // A file cut short would be mapped and then fault when touched; it is
  // refused before dlopen sees it.
  if (const std::string file = libraryFile(soname); !file.empty()) {
    if (std::string reason = damagedLibraryReason(file); !reason.empty()) {
      error_ = "cannot load " + soname_ + ": " + reason;
      return;
    }
  }
  // Every symbol resolved now, so a library that does not fit fails here
  // rather than in the middle of a page; kept to this library's users.
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    error_ = "cannot load " + soname_ + (reason != nullptr ? std::string(": ") + reason : std::string());
  }
}

void* SharedLibrary::symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (address == nullptr && error_.empty()) error_ = soname_ + " has no function " + name;
  return address;
}

}  // namespace armorpen::loader
