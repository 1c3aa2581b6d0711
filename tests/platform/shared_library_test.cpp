#include "loader/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace armorpen::loader {
namespace {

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

}  // namespace
}  // namespace armorpen::loader
