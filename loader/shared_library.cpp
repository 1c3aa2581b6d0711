#include "loader/shared_library.h"

#include <dlfcn.h>

namespace armorpen::loader {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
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
