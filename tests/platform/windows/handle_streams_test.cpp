#include "platform/windows/handle_streams.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/scripted_console.h"
#include "platform/windows/console_control.h"

namespace armorpen::platform {
namespace {

// An anonymous pipe; either end can be closed early.
struct Pipe {
  Pipe() { ::CreatePipe(&read, &write, nullptr, 0); }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (read != nullptr) ::CloseHandle(read);
    read = nullptr;
  }
  void closeWrite() {
    if (write != nullptr) ::CloseHandle(write);
    write = nullptr;
  }
  void put(const std::string& text) const {
    DWORD written = 0;
    ::WriteFile(write, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  std::string takeAll() {
    closeWrite();
    std::string text;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(read, buffer, sizeof buffer, &count, nullptr) && count > 0) text.append(buffer, count);
    return text;
  }
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A piped session's bytes pass unchanged both ways: no "\r\n" for "\n".
TEST(HandleStreamsTest, APipedSessionKeepsItsBytes) {
  ConsoleControl control;
  Pipe in, out;
  in.put("3\r\n\n");
  in.put("y\n");
  in.closeWrite();
  {
    HandleInput input(in.read, control);
    HandleOutput output(out.write);
    EXPECT_FALSE(output.isTerminal());
    ScriptedConsole console(input, output);
    console.clearScreen();
    EXPECT_EQ(console.readEntryLine("Diameter: "), "3");
    EXPECT_EQ(console.readEntryLine("Weight: "), "");
    EXPECT_EQ(console.readKey(), "y");
    EXPECT_THROW(console.readKey(), SessionEnded);
  }
  EXPECT_EQ(out.takeAll(), "\fDiameter: 3\nWeight: \n");
}

TEST(HandleStreamsTest, ReadsWhatArrivesAndThenTheEnd) {
  ConsoleControl control;
  Pipe in;
  HandleInput input(in.read, control);
  std::thread writer([&] {
    in.put("ab");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    in.put("cde");
    in.closeWrite();
  });
  std::string got;
  char buffer[2];
  for (std::size_t count; (count = input.read(buffer, sizeof buffer)) > 0;) got.append(buffer, count);
  writer.join();
  EXPECT_EQ(got, "abcde");
  EXPECT_EQ(input.read(buffer, sizeof buffer), 0u);
}

// A program started without standard input has no handle to read: that
// is an empty input, as a closed standard input is elsewhere, not a
// console that failed.
TEST(HandleStreamsTest, NoStandardInputIsAnEmptyInput) {
  ConsoleControl control;
  SessionEnd end;
  HandleInput input(nullptr, control, &end);
  char buffer[8];
  EXPECT_EQ(input.read(buffer, sizeof buffer), 0u);
  EXPECT_FALSE(end.consoleFailed()) << end.consoleFailure();
}

// A pipe that stays silent cannot hold the session once it is ending.
TEST(HandleStreamsTest, AControlEventEndsAWaitOnASilentPipe) {
  ConsoleControl control;
  Pipe in;
  HandleInput input(in.read, control);
  std::thread breaker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ConsoleControl::handle(CTRL_BREAK_EVENT, 0);
  });
  char buffer[16];
  int signalNumber = 0;
  try {
    input.read(buffer, sizeof buffer);
  } catch (const SessionEnded& ended) {
    signalNumber = ended.signalNumber;
  }
  breaker.join();
  EXPECT_EQ(signalNumber, SIGBREAK);
}

// Once the session must end, a pipe nobody reads holds a write for a
// bounded time only; later writes drop their text at once, and the stall
// is not taken for lost output.
TEST(HandleStreamsTest, AStalledWriteGivesUpOnceTheSessionMustEnd) {
  ConsoleControl control;
  SessionEnd end(control);
  Pipe out;  // nobody reads it: its buffer fills
  HandleOutput output(out.write, &end);
  ConsoleControl::handle(CTRL_C_EVENT, 0);
  ASSERT_TRUE(end.mustEnd());
  const std::string lines(1 << 20, 'x');
  const auto start = std::chrono::steady_clock::now();
  output.write(lines);
  const auto firstWrite = std::chrono::steady_clock::now() - start;
  output.write(lines);
  const auto bothWrites = std::chrono::steady_clock::now() - start;
  EXPECT_GE(firstWrite, std::chrono::milliseconds(kEndingOutputWaitMs / 2));
  EXPECT_LT(bothWrites, std::chrono::milliseconds(10 * kEndingOutputWaitMs));
  EXPECT_FALSE(end.consoleFailed()) << end.consoleFailure();
}

TEST(HandleStreamsTest, OutputToAClosedPipeIsDropped) {
  Pipe out;
  out.closeRead();
  HandleOutput output(out.write);
  output.write("lost\n");
  output.write("lost too\n");
}

}  // namespace
}  // namespace armorpen::platform
