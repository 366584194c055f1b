/*
 * Decides whether a directory entry's name fits a DOS wildcard pattern: names outside the 8.3 form
 * are refused first, then name and pattern are split at their first dot and base is matched
 * against base, extension against extension.
 */
#include "shell/dos_names.h"

namespace qlm {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool part_matches(std::string_view name, std::string_view pattern) {
  std::size_t i = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    const char want = pattern[p];
    if (want == '*') return true;
    if (i == name.size()) {
      // Only question marks may stand over the end of the name's part.
      return pattern.substr(p).find_first_not_of("?*") == std::string_view::npos;
    }
    if (want != '?' && upper(want) != upper(name[i])) return false;
    ++i;
  }
  return i == name.size();
}

void split(std::string_view full, std::string_view& base, std::string_view& extension, bool& has_dot) {
  const std::size_t dot = full.find('.');
  has_dot = dot != std::string_view::npos;
  base = has_dot ? full.substr(0, dot) : full;
  extension = has_dot ? full.substr(dot + 1) : std::string_view{};
}

}  // namespace

bool matches_dos_pattern(std::string_view name, std::string_view pattern) {
  std::string_view base, extension, pattern_base, pattern_extension;
  bool name_dot = false, pattern_dot = false;
  split(name, base, extension, name_dot);
  split(pattern, pattern_base, pattern_extension, pattern_dot);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  // The split is at the first dot, so a second dot stays in the extension and is refused here:
  // "A.B.C" gives the extension "B.C".
  if (extension.find('.') != std::string_view::npos) return false;
  if (name_dot && extension.empty()) return false;  // "NAME." is no DOS name here
  return part_matches(base, pattern_base) && part_matches(extension, pattern_extension);
}

}  // namespace qlm
