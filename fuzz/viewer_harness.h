// Runs the viewer on a document and a key script taken from one input, and
// checks the viewer's invariants after every key: the fuzz target's body,
// also run by the tests on every input kept in fuzz/regressions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qlm {

// The input: two bytes (little-endian), whose low ten bits give the number
// of key bytes and whose top six bits how many times the document's bytes
// are repeated after themselves (as far as 16 KiB); the key bytes follow,
// and the rest is the document. Returns an empty string when every check
// held, otherwise what failed.
std::string run_viewer_script(std::string_view input);

}  // namespace qlm
