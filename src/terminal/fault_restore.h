// The last resort for a fault in the program itself (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS). Such a signal comes to the thread that
// caused it and cannot wait for the terminal's owner: a handler gives the
// terminal back with bytes prepared in advance, written without blocking,
// and the program then dies of the signal, with its core dump. The handler
// reads only lock-free atomics and what was prepared before it was armed.
#pragma once

#include <termios.h>

#include <string>

namespace qlm {

struct FaultRestore {
  int tty_fd = -1;         // whose modes come back
  int out_fd = -1;         // the descriptor the bytes go through (non-blocking)
  int speaker_fd = -1;     // the console to silence, or -1
  termios modes{};         // the modes to give back
  std::string below;       // colours off, the cursor below the drawing, shown
  std::string erase;       // the same for a terminal too small for the screen
  int flags_fd = -1;       // a descriptor whose file status flags come back, or -1
  int flags = 0;
};

// False when the terminal is taken already.
bool arm_fault_restore(const FaultRestore& prepared);
// Whether the terminal shows the notice that it is too small (which the
// handler erases) rather than the screen.
void set_fault_restore_too_small(bool too_small);
void disarm_fault_restore();

}  // namespace qlm
