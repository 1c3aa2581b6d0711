#include "loader/shared_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "loader/library_file.h"
#include "tests/support/temp_dir.h"

namespace armorpen::loader {
namespace {

using test_support::fileText;
using test_support::TempDir;
using test_support::writeFile;

TEST(SharedLibraryTest, FindsFunctionsAndNamesWhatIsMissing) {
  SharedLibrary libc("libc.so.6");
  decltype(&std::strlen) length = nullptr;
  libc.bind("strlen", length);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
  EXPECT_EQ(libc.error(), "");

  decltype(&std::strlen) missing = &std::strlen;
  libc.bind("armorpen_no_such_function", missing);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(libc.error(), "libc.so.6 has no function armorpen_no_such_function");

  SharedLibrary absent("libarmorpen-no-such-library.so.1");
  absent.bind("strlen", length);
  EXPECT_EQ(length, nullptr);
  EXPECT_TRUE(absent.error().starts_with("cannot load libarmorpen-no-such-library.so.1: ")) << absent.error();
}

// The bytes of a real shared object of this machine: the C library the test
// runs with (asked of the loader by name: a sanitizer build puts its own
// functions in front of the C library's).
std::string libcBytes() {
  void* handle = ::dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return {};
  link_map* map = nullptr;
  std::string bytes;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
    bytes = fileText(map->l_name);
  }
  ::dlclose(handle);
  return bytes;
}

// Sets an environment variable for one scope, and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A copy of a sound library cut short keeps its header, and dlopen would map
// it and fault (SIGBUS) when touching the missing part. Files that are not
// an ELF object of this machine are left to dlopen.
TEST(LibraryFileTest, AFileCutShortOfWhatItsHeaderDescribesIsDamaged) {
  const std::string whole = libcBytes();
  ASSERT_GT(whole.size(), 100000u);
  std::string otherClass = whole;
  otherClass[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
  const struct {
    const char* name;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"whole copy", whole, false},
      {"first 700 bytes", whole.substr(0, 700), true},
      {"first half", whole.substr(0, whole.size() / 2), true},
      {"shorter than the header", whole.substr(0, 40), false},
      {"empty", "", false},
      {"not an ELF object", std::string(4096, 'x'), false},
      {"another class, cut short", otherClass.substr(0, 700), false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("libcase.so.1");
    writeFile(path, c.bytes);
    const std::string reason = damagedLibraryReason(path);
    if (c.damaged) {
      EXPECT_TRUE(reason.starts_with(path + " is cut short: " + std::to_string(c.bytes.size()) + " bytes of the "))
          << reason;
    } else {
      EXPECT_EQ(reason, "");
    }
  }
  EXPECT_EQ(damagedLibraryReason(dir.file("absent.so.1")), "");
}

TEST(LibraryFileTest, IsFoundAsTheLoaderSearchesForIt) {
  const std::string whole = libcBytes();
  ASSERT_FALSE(whole.empty());
  TempDir first;
  TempDir second;
  // The folders without a trailing '/', as one writes them in the variable.
  const auto folder = [](const TempDir& dir) { return dir.file("."); };
  std::string otherClass = whole.substr(0, 4096);
  otherClass[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
  // The loader skips an object of another class and a name that is not
  // there, and takes the first of this machine's kind.
  writeFile(first.file("libarmorpen-case.so.1"), otherClass);
  writeFile(second.file("libarmorpen-case.so.1"), whole.substr(0, 700));
  {
    const ScopedVariable path("LD_LIBRARY_PATH", "/nonexistent:" + folder(first) + ";" + folder(second));
    const std::string found = folder(second) + "/libarmorpen-case.so.1";
    EXPECT_EQ(libraryFile("libarmorpen-case.so.1"), found);
    EXPECT_EQ(libraryFile("libarmorpen-absent.so.1"), "");
    EXPECT_FALSE(libraryFile("libc.so.6").empty());
    EXPECT_EQ(libraryFile("/some/where/libx.so"), "/some/where/libx.so");

    // Opened by its name, the cut copy is refused with the reason instead of
    // crashing the process.
    SharedLibrary damaged("libarmorpen-case.so.1");
    EXPECT_TRUE(damaged.error().starts_with("cannot load libarmorpen-case.so.1: " + found + " is cut short: 700 bytes"))
        << damaged.error();
  }
}

}  // namespace
}  // namespace armorpen::loader
