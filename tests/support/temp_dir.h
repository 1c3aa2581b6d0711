/*
 * Gives a test a scratch directory whose life is that of a TempDir object, and helpers that read
 * and write whole files in it. file() just joins a name to the directory and creates nothing.
 */
#ifndef ARMORPEN_TESTS_SUPPORT_TEMP_DIR_H
#define ARMORPEN_TESTS_SUPPORT_TEMP_DIR_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace armorpen::test_support {

// A directory of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("armorpen-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The overload taking an error code does not throw for a failed removal, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string fileText(const std::string& path) {
  // Binary mode keeps line ends as they are on Windows; a file that cannot be opened reads as
  // empty.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace armorpen::test_support

#endif
