#include "platform/windows/console_control.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace armorpen::platform {

namespace {

// What the handler thread and the program share. The events are made once
// and never closed: a handler thread may still hold them when the process
// ends.
struct ControlState {
  HANDLE endEvent = nullptr;
  HANDLE mainThread = nullptr;
  std::atomic<int> signalNumber{0};
  std::atomic<bool> installed{false};
};
ControlState controlState;

BOOL WINAPI controlRoutine(DWORD controlEvent) {
  return ConsoleControl::handle(controlEvent, kCloseGraceMs) ? TRUE : FALSE;
}

}  // namespace

int signalForControlEvent(unsigned long controlEvent) {
  switch (controlEvent) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:  // close, logoff, shutdown
      return SIGTERM;
  }
}

ConsoleControl::ConsoleControl() {
  if (controlState.endEvent == nullptr) {
    controlState.endEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ::ResetEvent(controlState.endEvent);
  controlState.signalNumber = 0;
  if (controlState.mainThread != nullptr) ::CloseHandle(controlState.mainThread);
  controlState.mainThread = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                    &controlState.mainThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  controlState.installed = true;
  ::SetConsoleCtrlHandler(controlRoutine, TRUE);
}

ConsoleControl::~ConsoleControl() {
  ::SetConsoleCtrlHandler(controlRoutine, FALSE);
  controlState.installed = false;
}

void* ConsoleControl::endEvent() const { return controlState.endEvent; }

int ConsoleControl::endingSignal() const { return controlState.signalNumber; }

int ConsoleControl::awaitEnding(unsigned timeoutMs) const {
  ::WaitForSingleObject(controlState.endEvent, timeoutMs);
  return controlState.signalNumber;
}

bool ConsoleControl::handle(unsigned long controlEvent, unsigned closeGraceMs) {
  if (!controlState.installed) return false;
  int expected = 0;
  // The first event decides how the session ended; later ones change nothing.
  controlState.signalNumber.compare_exchange_strong(expected, signalForControlEvent(controlEvent));
  ::SetEvent(controlState.endEvent);
  // A console read in line mode does not return for Ctrl-C everywhere (wine
  // keeps waiting), and never for a closing window: cancel it.
  if (controlState.mainThread != nullptr) ::CancelSynchronousIo(controlState.mainThread);
  if (controlEvent == CTRL_C_EVENT || controlEvent == CTRL_BREAK_EVENT) return true;
  // The process ends when this returns: give the program time to end in
  // order and exit by itself, which ends this thread too.
  ::Sleep(closeGraceMs);
  return false;
}

}  // namespace armorpen::platform
