#ifndef ARMORPEN_LOADER_SHARED_LIBRARY_H
#define ARMORPEN_LOADER_SHARED_LIBRARY_H

// Libraries that only printing needs (cairo, fontconfig, libcups) are not
// linked into the program: they are opened by their sonames at the first
// page that needs them, so a session that prints nothing, or prints to a
// text file, never maps them (nor the fifty libraries they pull in).
//
// A library's functions are a plain struct of function pointers, declared
// from the library's own header, so every call is checked against it:
//
//   #define CUPS_FUNCTIONS(X) X(cupsServer) X(ippPort)
//   struct CupsFunctions { CUPS_FUNCTIONS(ARMORPEN_DECLARE_FUNCTION) };
//   const CupsFunctions* cups = loadFunctions<CupsFunctions>("libcups.so.2",
//       [](SharedLibrary& library, CupsFunctions& f) { CUPS_FUNCTIONS(ARMORPEN_BIND_FUNCTION) }, error);
//
// Each library is opened once for the process and kept open; a library or
// function that is missing gives a reason, and the same one at every later
// call.

#include <string>

namespace armorpen::loader {

// One library opened with dlopen, and the first thing that went wrong.
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Sets `function` to the library's symbol `name`; a missing symbol is
  // recorded in error().
  template <typename Function>
  void bind(const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(symbol(name));
  }

  // Empty when the library and every function bound so far were found;
  // else one line saying what is missing.
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);

  std::string soname_;
  void* handle_ = nullptr;
  std::string error_;
};

// The functions of the library `soname`, bound by `bindAll` the first time
// it is asked for; nullptr (and `error` set) when the library or one of the
// functions is missing.
template <typename Functions, typename BindAll>
const Functions* loadFunctions(const char* soname, BindAll bindAll, std::string& error) {
  struct Loaded {
    Functions functions{};
    std::string error;
  };
  static const Loaded loaded = [&] {
    Loaded result;
    static SharedLibrary library(soname);
    bindAll(library, result.functions);
    result.error = library.error();
    return result;
  }();
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace armorpen::loader

// Helpers for the function lists of the struct and of the binding.
#define ARMORPEN_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
#define ARMORPEN_BIND_FUNCTION(name) library.bind(#name, f.name);

#endif
