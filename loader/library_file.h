#ifndef ARMORPEN_LOADER_LIBRARY_FILE_H
#define ARMORPEN_LOADER_LIBRARY_FILE_H

// Before a library is opened, the file the dynamic loader would map for it
// is looked at: a shared object cut short (a copy that stopped part way, a
// full disk) still has a sound header, so dlopen maps its segments past the
// end of the file, and the first touch of them kills the process with
// SIGBUS. The header says how long the file must be; a shorter file is
// refused here with a reason, like any library that cannot be loaded.
//
// Only what can be known from the file is checked (its ELF header and
// segment table against its size). A file that is not an ELF object of this
// machine is left to dlopen, which skips it or gives its own reason.

#include <string>

namespace armorpen::loader {

// The file that `soname` would be found as: the name itself when it holds
// a '/', else the first of that name in the folders of LD_LIBRARY_PATH and
// then in the system's library folders that is an ELF object of this
// machine's kind. Empty when there is none (dlopen then gives the reason).
std::string libraryFile(const char* soname);

// Why the ELF object at `path` cannot be mapped whole, or empty when
// nothing is wrong with it that its header shows (or it is no ELF object of
// this machine's kind at all).
std::string damagedLibraryReason(const std::string& path);

}  // namespace armorpen::loader

#endif
