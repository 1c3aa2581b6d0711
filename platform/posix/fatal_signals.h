#ifndef ARMORPEN_PLATFORM_POSIX_FATAL_SIGNALS_H
#define ARMORPEN_PLATFORM_POSIX_FATAL_SIGNALS_H

#include <termios.h>

namespace armorpen::platform {

// The signals that end the program at once, from a fault in its own code
// or in a library it loaded, or from abort(): SIGBUS, SIGSEGV, SIGILL,
// SIGFPE and SIGABRT. Nothing unwinds then, so the terminal console's own
// restore never runs. While the console has the terminal in its own mode,
// a handler for these puts the saved settings back (one tcsetattr on a copy
// kept here, which is safe inside a signal handler) and then lets the
// signal end the program as it would have: with the action that was there
// before (the default one in a normal run), so the exit status and a core
// dump are the signal's own.

// Keeps a copy of the settings to put back on `fd` and arms the handlers
// (installed at the first call, for the rest of the process).
void restoreOnFatalSignal(int fd, const termios& settings);

// The terminal is as it was found again: a fatal signal leaves it alone.
void forgetRestoreOnFatalSignal();

}  // namespace armorpen::platform

#endif
