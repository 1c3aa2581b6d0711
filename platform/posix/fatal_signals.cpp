#include "platform/posix/fatal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <csignal>
#include <iterator>

namespace armorpen::platform {

namespace {

constexpr int kFatalSignals[] = {SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT};

// Written by the program between arming and disarming, read by the handler:
// `armed` is cleared before the copy changes and set after, so the handler
// never reads a copy in the middle of a change.
struct TerminalToRestore {
  int fd = -1;
  termios settings{};
};
TerminalToRestore terminalToRestore;
volatile std::sig_atomic_t armed = 0;

struct sigaction previousActions[std::size(kFatalSignals)];
bool installed = false;

// Room for the handler when the fault is a stack overflow.
alignas(16) char alternateStack[64 * 1024];

extern "C" void onFatalSignal(int signalNumber, siginfo_t* info, void*) {
  if (armed != 0) {
    armed = 0;
    // SIGTTOU is blocked while this runs (the handler's mask), so this
    // works from the background too.
    while (::tcsetattr(terminalToRestore.fd, TCSANOW, &terminalToRestore.settings) != 0 && errno == EINTR) {
    }
  }
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] != signalNumber) continue;
    struct sigaction previous = previousActions[i];
    if (previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &previous, nullptr);
  }
  // A signal sent by a process (kill, raise, abort) is sent again, to arrive
  // once this handler returns. A fault found by the processor happens again
  // when its instruction runs again after the return, now with the previous
  // action and its own details.
  if (info == nullptr || info->si_code <= 0) ::raise(signalNumber);
}

void install() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  stack.ss_flags = 0;
  const bool haveStack = ::sigaltstack(&stack, nullptr) == 0;
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO | (haveStack ? SA_ONSTACK : 0);
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTTOU);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
  }
  installed = true;
}

}  // namespace

void restoreOnFatalSignal(int fd, const termios& settings) {
  armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  terminalToRestore.fd = fd;
  terminalToRestore.settings = settings;
  if (!installed) install();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  armed = 1;
}

void forgetRestoreOnFatalSignal() { armed = 0; }

}  // namespace armorpen::platform
