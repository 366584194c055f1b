// Matching a file name against a DOS wildcard pattern such as QLM??.LST.
#pragma once

#include <string_view>

namespace qlm {

// A name matches when it has the DOS form (a name part of 1 to 8 characters,
// at most one dot, an extension of at most 3) and each part matches the
// pattern's part: case does not count, '?' matches any one character or, at
// the end of a part, none, and '*' matches the rest of a part.
bool matches_dos_pattern(std::string_view name, std::string_view pattern);

}  // namespace qlm
