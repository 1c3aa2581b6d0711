#ifndef ARMORPEN_TESTS_E2E_PROGRAM_PROCESS_H
#define ARMORPEN_TESTS_E2E_PROGRAM_PROCESS_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace armorpen::e2e {

// A pipe whose ends close on exec and with the object.
struct TestPipe {
  TestPipe();
  ~TestPipe();
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;
  void closeRead();
  void closeWrite();
  int read = -1;
  int write = -1;
};

// How the built program is started as a plain process (no terminal).
struct ProcessOptions {
  std::vector<std::string> arguments;
  // Variables set in its environment (over the test's own); an empty value
  // removes the variable.
  std::map<std::string, std::string> environment;
  // The descriptors it gets as standard input, output and error; -1 leaves
  // that descriptor closed in the program.
  int input = -1;
  int output = -1;
  int errors = -1;
  // Resource limits set in the program before it starts, in bytes, as
  // `ulimit -f` and `ulimit -v` set them in a shell; 0 leaves it as it is.
  std::uint64_t fileSizeLimit = 0;
  std::uint64_t addressSpaceLimit = 0;
};

// The program running as a child process of the test.
class ProgramProcess {
 public:
  explicit ProgramProcess(const ProcessOptions& options);
  ~ProgramProcess();  // kills and reaps a program still running
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t pid() const { return pid_; }
  void signal(int number) const;
  // Waits for the end and gives the wait status.
  ::testing::AssertionResult waitForEnd(int& status, std::chrono::milliseconds patience);

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Reads from the descriptor until its end, or until `patience` has passed.
std::string readUntilEnd(int fd, std::chrono::milliseconds patience);
// Reads from the descriptor until `text` has come (true) or `patience` has
// passed; what came is added to `seen`.
bool readUntil(int fd, const std::string& text, std::string& seen, std::chrono::milliseconds patience);
// Writes all of the text.
void writeText(int fd, const std::string& text);

// Whether the wait status is an end by the signal, or its shell status.
bool endedBySignal(int status, int signalNumber);
bool exitedWith(int status, int exitStatus);

}  // namespace armorpen::e2e

#endif
