// The terminal's escape strings and key sequences, as terminfo gives them.
#pragma once

#include <string>

#include "terminal/key_decoder.h"
#include "terminal/screen_painter.h"

namespace qlm {

// The escape strings of the terminal that TERM names.
TerminalCapabilities read_capabilities(int fd, bool utf8);
// The escape strings of a terminal type other than the one the program runs
// on, for tests and benchmarks; terminfo is left set up as it was.
TerminalCapabilities capabilities_of_type(const char* term, bool utf8);
void add_terminfo_keys(KeyDecoder& decoder);
// Sets the rows that scroll, 0-based and inclusive; empty when the terminal
// cannot.
std::string scroll_region_for(int first_row, int last_row);

}  // namespace qlm
