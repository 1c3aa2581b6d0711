#ifndef ARMORPEN_TESTS_SUPPORT_SHELL_COMMAND_H
#define ARMORPEN_TESTS_SUPPORT_SHELL_COMMAND_H

// Runs a built program through the system's shell, for the tests that look
// at a program as a user's shell sees it: sh on POSIX systems, cmd.exe on
// Windows (which takes the same "<", ">" and "2>" redirections).

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace armorpen::test_support {

// The program's exit status, or -1 when it did not exit by itself (killed
// by a signal, or the shell could not run).
inline int runShellCommand(const std::string& commandLine) {
  const int status = std::system(commandLine.c_str());
#ifdef _WIN32
  // cmd.exe hands the program's exit code back as it is.
  return status;
#else
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// Whether the shell finds `tool` on the PATH (POSIX shells), for checks
// that use a tool the machine may lack.
inline bool haveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The command line with one environment variable set for its program.
inline std::string withEnvironment(const std::string& name, const std::string& value,
                                   const std::string& commandLine) {
#ifdef _WIN32
  // Set in the cmd.exe that runs the line, so its program inherits it.
  return "set \"" + name + "=" + value + "\"&& " + commandLine;
#else
  return name + "=" + value + " " + commandLine;
#endif
}

}  // namespace armorpen::test_support

#endif
