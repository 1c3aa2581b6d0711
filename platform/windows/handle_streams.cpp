#include "platform/windows/handle_streams.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/windows/console_control.h"
#include "platform/windows/wide_text.h"

namespace armorpen::platform {

namespace {

constexpr DWORD kReadSize = 4096;

}  // namespace

struct HandleInput::Shared {
  HANDLE handle = nullptr;
  // Set while bytes or the end of input wait to be taken.
  HANDLE ready = nullptr;
  std::mutex mutex;
  std::string bytes;
  bool ended = false;
  // The read error that ended the input, or 0 for its plain end.
  DWORD error = 0;

  ~Shared() {
    if (ready != nullptr) ::CloseHandle(ready);
  }
};

HandleInput::HandleInput(void* handle, ConsoleControl& control, SessionEnd* end, std::string name)
    : shared_(std::make_shared<Shared>()), control_(control), end_(end), name_(std::move(name)) {
  shared_->handle = handle;
  shared_->ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The thread reads ahead into `bytes` until the end of input; nothing
  // else reads this handle.
  std::thread([shared = shared_] {
    char buffer[kReadSize];
    for (bool first = true;; first = false) {
      DWORD count = 0;
      const BOOL read = ::ReadFile(shared->handle, buffer, kReadSize, &count, nullptr);
      std::lock_guard<std::mutex> lock(shared->mutex);
      if (!read || count == 0) {
        const DWORD error = read ? 0 : ::GetLastError();
        // The writer's end of a pipe closed: the input's plain end. So is
        // no standard input at all (the program started with it closed: no
        // handle, or under wine one that no read works on), as it is on
        // other systems, where a closed standard input reads as empty.
        const bool none = error == ERROR_INVALID_HANDLE || (first && error == ERROR_INVALID_FUNCTION);
        if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF && !none) shared->error = error;
        shared->ended = true;
        ::SetEvent(shared->ready);
        return;
      }
      shared->bytes.append(buffer, count);
      ::SetEvent(shared->ready);
    }
  }).detach();
}

HandleInput::~HandleInput() = default;

std::size_t HandleInput::read(char* buffer, std::size_t capacity) {
  HANDLE waits[] = {shared_->ready, control_.endEvent()};
  for (;;) {
    if (const int signalNumber = control_.endingSignal(); signalNumber != 0) {
      throw SessionEnded{signalNumber};
    }
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (!shared_->bytes.empty()) {
        const std::size_t count = shared_->bytes.size() < capacity ? shared_->bytes.size() : capacity;
        std::memcpy(buffer, shared_->bytes.data(), count);
        shared_->bytes.erase(0, count);
        if (shared_->bytes.empty() && !shared_->ended) ::ResetEvent(shared_->ready);
        return count;
      }
      if (shared_->ended) {
        if (shared_->error != 0 && end_ != nullptr) {
          end_->consoleFailed("cannot read " + name_ + ": " + systemMessage(shared_->error));
        }
        return 0;
      }
      ::ResetEvent(shared_->ready);
    }
    ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  }
}

unsigned long writeAll(void* handle, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(text.size() < 65536 ? text.size() : 65536);
    if (!::WriteFile(handle, text.data(), chunk, &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    text.remove_prefix(written);
  }
  return 0;
}

unsigned long writeAll(void* handle, std::string_view text, const SessionEnd* end, bool& stalledWhileEnding) {
  if (end == nullptr || !end->mustEnd()) return writeAll(handle, text);
  if (stalledWhileEnding) return ERROR_OPERATION_ABORTED;
  // Synchronous writes to pipes and consoles cannot be made to give up by
  // themselves: a watchdog cancels this thread's write when it stalls.
  HANDLE self = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool cancelled = false;
  std::thread watchdog([&] {
    if (::WaitForSingleObject(done, kEndingOutputWaitMs) == WAIT_TIMEOUT) {
      cancelled = true;
      ::CancelSynchronousIo(self);
    }
  });
  const DWORD error = writeAll(handle, text);
  ::SetEvent(done);
  watchdog.join();
  ::CloseHandle(done);
  ::CloseHandle(self);
  if (cancelled && error != 0) {
    stalledWhileEnding = true;  // the rest is dropped
    return ERROR_OPERATION_ABORTED;
  }
  return error;
}

bool writeStandardStream(int fd, std::string_view text) {
  HANDLE handle = ::GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  return writeAll(handle, text) == 0;
}

HandleOutput::HandleOutput(void* handle, SessionEnd* end, std::string name)
    : handle_(handle), end_(end), name_(std::move(name)) {
  DWORD mode = 0;
  if (::GetConsoleMode(handle_, &mode)) {
    savedMode_ = mode;
    terminal_ =
        ::SetConsoleMode(handle_, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
}

HandleOutput::~HandleOutput() {
  if (terminal_) ::SetConsoleMode(handle_, savedMode_);
}

void HandleOutput::write(std::string_view text) {
  if (failed_ || text.empty()) return;
  const DWORD error = writeAll(handle_, text, end_, stalled_);
  // A stall once the session must end is the bound on the wait, not a
  // failure of the output.
  if (error == 0 || (error == ERROR_OPERATION_ABORTED && stalled_)) return;
  failed_ = true;
  if (end_ != nullptr) end_->consoleFailed("cannot write " + name_ + ": " + systemMessage(error));
}

}  // namespace armorpen::platform
