// The terminal's escape strings and key sequences, as terminfo gives them.
#pragma once

#include "console/key_decoder.h"
#include "console/screen_painter.h"

namespace qlm {

TerminalCapabilities read_capabilities(int fd, bool utf8);
void add_terminfo_keys(KeyDecoder& decoder);

}  // namespace qlm
