#include "platform/posix/terminal_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/fd_streams.h"

namespace armorpen::platform {
namespace {

using Scenario = std::function<std::vector<std::string>(TerminalConsole&)>;

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string endName(const SessionEnded& ended) {
  return "<ended " + std::to_string(ended.signalNumber) + ">";
}

// A terminal console in a child process whose controlling terminal is a
// fresh pseudo-terminal, driven from the test through its master side. The
// child reports what the scenario returned, and then whether the terminal
// settings were back as it found them once the console was gone.
class PtyConsole {
 public:
  explicit PtyConsole(const Scenario& scenario) {
    int results[2];
    EXPECT_EQ(::pipe(results), 0);
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::close(results[0]);
      termios before{};
      ::tcgetattr(STDIN_FILENO, &before);
      std::vector<std::string> reported;
      {
        TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, readTerminalCapabilities("xterm"));
        reported = scenario(console);
      }
      termios after{};
      ::tcgetattr(STDIN_FILENO, &after);
      reported.push_back(sameSettings(before, after) ? "<restored>" : "<changed>");
      std::string encoded;
      for (const std::string& item : reported) {
        encoded += std::to_string(item.size()) + ":" + item;
      }
      writeAll(results[1], encoded);
      ::_exit(0);
    }
    ::close(results[1]);
    results_ = results[0];
  }

  ~PtyConsole() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(results_);
    ::close(master_);
  }

  // Waits until the child has the terminal in key mode (or line mode).
  bool waitForCanonical(bool canonical) {
    for (int i = 0; i < 5000; ++i) {
      termios settings{};
      if (::tcgetattr(master_, &settings) == 0 && ((settings.c_lflag & ICANON) != 0) == canonical) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Waits until the child's terminal has shown `text`.
  bool waitForOutput(const std::string& text) {
    for (int i = 0; i < 5000; ++i) {
      drainScreen();
      if (screen_.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  void type(const std::string& bytes) { EXPECT_EQ(writeAll(master_, bytes), 0); }
  void signal(int signalNumber) { ::kill(pid_, signalNumber); }

  // What the scenario reported, once the child is done.
  std::vector<std::string> results() {
    std::string encoded;
    char buffer[256];
    for (;;) {
      drainScreen();
      struct pollfd fd = {results_, POLLIN, 0};
      if (::poll(&fd, 1, 10000) <= 0) {
        ADD_FAILURE() << "the child did not finish";
        return {};
      }
      const ssize_t count = ::read(results_, buffer, sizeof buffer);
      if (count <= 0) break;
      encoded.append(buffer, static_cast<std::size_t>(count));
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    drainScreen();
    std::vector<std::string> items;
    std::size_t position = 0;
    while (position < encoded.size()) {
      const std::size_t colon = encoded.find(':', position);
      const std::size_t length = std::stoul(encoded.substr(position, colon - position));
      items.push_back(encoded.substr(colon + 1, length));
      position = colon + 1 + length;
    }
    return items;
  }

  // Everything the child's terminal showed so far.
  const std::string& screen() const { return screen_; }

 private:
  void drainScreen() {
    char buffer[1024];
    for (;;) {
      struct pollfd fd = {master_, POLLIN, 0};
      if (::poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) return;
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) return;
      screen_.append(buffer, static_cast<std::size_t>(count));
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int results_ = -1;
  std::string screen_;
};

Scenario readKeys(int count) {
  return [count](TerminalConsole& console) {
    std::vector<std::string> keys;
    try {
      while (static_cast<int>(keys.size()) < count) {
        std::string key = console.readKey();
        if (!key.empty()) keys.push_back(key);
      }
    } catch (const SessionEnded& ended) {
      keys.push_back(endName(ended));
    }
    return keys;
  };
}

// Each key press is one key text, however many bytes it sends, and the keys
// are not echoed; a sequence that names no key gives none.
TEST(TerminalConsoleTest, OneKeyPressIsOneKey) {
  PtyConsole pty(readKeys(8));
  ASSERT_TRUE(pty.waitForCanonical(false));
  pty.type("\x1b[A\xc3\xa9\x1bOP\x1b[6~y\n\xe2\x82\xac\x1b[1;5C\x1bxn");
  EXPECT_EQ(pty.results(), (std::vector<std::string>{"<Up>", "\xc3\xa9", "<F1>", "<PageDown>", "y",
                                                     "\n", "\xe2\x82\xac", "n", "<restored>"}));
  EXPECT_EQ(pty.screen().find('y'), std::string::npos);
}

TEST(TerminalConsoleTest, LoneEscapeIsTheEscapeKey) {
  PtyConsole pty(readKeys(2));
  ASSERT_TRUE(pty.waitForCanonical(false));
  pty.type("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  pty.type("n");
  EXPECT_EQ(pty.results(), (std::vector<std::string>{"\x1b", "n", "<restored>"}));
}

// An entry line is typed into the console's line editor; a key typed ahead
// of the key prompt is kept for it.
TEST(TerminalConsoleTest, EntryLineThenKeyTypedAhead) {
  PtyConsole pty([](TerminalConsole& console) {
    std::vector<std::string> results;
    results.push_back(console.readEntryLine("Diameter? "));
    results.push_back(console.readKey());
    return results;
  });
  ASSERT_TRUE(pty.waitForOutput("Diameter? "));
  pty.type("13\x7f" "2.5\ny");
  EXPECT_EQ(pty.results(), (std::vector<std::string>{"12.5", "y", "<restored>"}));
  EXPECT_NE(pty.screen().find("Diameter? "), std::string::npos);
}

Scenario readEntries() {
  return [](TerminalConsole& console) {
    std::vector<std::string> results;
    try {
      for (;;) results.push_back(console.readEntryLine("? "));
    } catch (const SessionEnded& ended) {
      results.push_back(endName(ended));
    }
    try {
      console.readKey();
    } catch (const SessionEnded& ended) {
      results.push_back(endName(ended));
    }
    return results;
  };
}

// Ctrl-D on an empty entry line ends the input, for good; within some text
// it deletes the character under the cursor, as in a shell.
TEST(TerminalConsoleTest, CtrlDOnAnEmptyLineIsTheEndOfInput) {
  PtyConsole pty(readEntries());
  ASSERT_TRUE(pty.waitForOutput("? "));
  pty.type("3\n");
  pty.type("abc\x02\x02\x04\x04\x04\n");
  pty.type("\x04");
  EXPECT_EQ(pty.results(),
            (std::vector<std::string>{"3", "a", "<ended 0>", "<ended 0>", "<restored>"}));
}

// An ending signal wakes the wait at once and the terminal is restored,
// from key mode as from line mode.
TEST(TerminalConsoleTest, SignalEndsTheWaitAndRestoresTheTerminal) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    {
      PtyConsole pty(readKeys(1));
      ASSERT_TRUE(pty.waitForCanonical(false));
      pty.signal(signalNumber);
      EXPECT_EQ(pty.results(),
                (std::vector<std::string>{"<ended " + std::to_string(signalNumber) + ">",
                                          "<restored>"}));
    }
    {
      PtyConsole pty([](TerminalConsole& console) {
        std::vector<std::string> results;
        // Key mode first, so the line mode is a change to undo.
        try {
          results.push_back(console.readKey());
          results.push_back(console.readEntryLine("? "));
        } catch (const SessionEnded& ended) {
          results.push_back(endName(ended));
        }
        return results;
      });
      ASSERT_TRUE(pty.waitForCanonical(false));
      pty.type("k");
      ASSERT_TRUE(pty.waitForOutput("? "));
      pty.type("12");
      pty.signal(signalNumber);
      EXPECT_EQ(pty.results(),
                (std::vector<std::string>{"k", "<ended " + std::to_string(signalNumber) + ">",
                                          "<restored>"}));
    }
  }
}

TEST(TerminalConsoleTest, ClearScreenSendsHomeAndErase) {
  PtyConsole pty([](TerminalConsole& console) {
    console.clearScreen();
    console.write("top\n");
    return std::vector<std::string>{};
  });
  EXPECT_EQ(pty.results(), std::vector<std::string>{"<restored>"});
  EXPECT_EQ(pty.screen(), "\x1b[H\x1b[2Jtop\r\n");
}

}  // namespace
}  // namespace armorpen::platform
