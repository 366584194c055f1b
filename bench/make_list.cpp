// qlm_make_list: writes a made-up list for compare.sh.
//
//   qlm_make_list SIZE PATH [TERM] [TERM@PERMILLE...]
//                                           SIZE bytes of lines, TERM near the end;
//                                           each TERM@PERMILLE puts that term in
//                                           the description of the first whole
//                                           line from PERMILLE/1000 of SIZE on
//   qlm_make_list --sparse SIZE PATH [TERM] a file of SIZE bytes that is holes
//                                           but for 64 KiB of lines at its start,
//                                           middle and end (TERM near the end)
//   qlm_make_list --commonest PATH          the commonest letter of the file's
//                                           first 16 MiB, in upper case
//
// SIZE is in bytes, or with a suffix K, M or G (powers of 1024).
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "list_text.h"

namespace {

constexpr std::int64_t SPARSE_BLOCK = 64 * 1024;

std::int64_t parse_size(const char* text) {
  char* end = nullptr;
  std::int64_t value = std::strtoll(text, &end, 10);
  switch (*end) {
    case 'G': value <<= 30; break;
    case 'M': value <<= 20; break;
    case 'K': value <<= 10; break;
    case '\0': break;
    default: return -1;
  }
  return value;
}

int commonest(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return std::perror(path), 1;
  std::vector<char> bytes(16 << 20);
  const ssize_t got = ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  std::array<std::int64_t, 26> counts{};
  for (ssize_t i = 0; i < got; ++i) {
    const unsigned c = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) | 0x20u;
    if (c >= 'a' && c <= 'z') ++counts[c - 'a'];
  }
  int best = 0;
  for (int k = 1; k < 26; ++k) {
    if (counts[static_cast<std::size_t>(k)] > counts[static_cast<std::size_t>(best)]) best = k;
  }
  std::printf("%c\n", 'A' + best);
  return 0;
}

// Writes term, letters in lower case, over the description of the first
// whole line from offset on: after the name, size and date of the line.
bool place_term(int fd, std::int64_t offset, const std::string& term) {
  constexpr std::int64_t DESCRIPTION = 33;  // "NAME.EXT   size  dd-mm-yy  "
  char around[256];
  const ssize_t got = ::pread(fd, around, sizeof around, static_cast<off_t>(offset));
  const void* line_end = got > 0 ? std::memchr(around, '\n', static_cast<std::size_t>(got)) : nullptr;
  if (line_end == nullptr) return false;
  const std::int64_t line = offset + (static_cast<const char*>(line_end) - around) + 1;
  std::string lower = term;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ::pwrite(fd, lower.data(), lower.size(), static_cast<off_t>(line + DESCRIPTION)) ==
         static_cast<ssize_t>(lower.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--commonest") == 0) return commonest(argv[2]);
  const bool sparse = argc > 1 && std::strcmp(argv[1], "--sparse") == 0;
  const int first = sparse ? 2 : 1;
  // TERM@PERMILLE arguments, after the term near the end (or instead of it).
  std::vector<std::pair<std::string, std::int64_t>> placed;
  while (argc - first > 2 && std::strchr(argv[argc - 1], '@') != nullptr) {
    const std::string arg = argv[--argc];
    const std::size_t at = arg.rfind('@');
    placed.emplace_back(arg.substr(0, at), std::strtoll(arg.c_str() + at + 1, nullptr, 10));
  }
  if (argc - first < 2 || argc - first > 3 || (sparse && !placed.empty())) {
    std::fputs("usage: qlm_make_list [--sparse] SIZE PATH [TERM] [TERM@PERMILLE...] | --commonest PATH\n", stderr);
    return 2;
  }
  const std::int64_t size = parse_size(argv[first]);
  const std::string term = argc - first == 3 ? argv[first + 2] : "";
  if (size < 0 || (sparse && size < 3 * SPARSE_BLOCK)) {
    std::fputs("qlm_make_list: bad size\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[first + 1], O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return std::perror(argv[first + 1]), 1;
  bool ok = true;
  if (sparse) {
    // The holes read as zero bytes: no line ends, so pages there are the
    // viewer's long pages; the blocks give it ordinary pages to show.
    const std::int64_t middle = size / 2 / 4096 * 4096;
    ok = ::ftruncate(fd, size) == 0 && qlm::bench::write_list(fd, 0, SPARSE_BLOCK, "") &&
         qlm::bench::write_list(fd, middle, SPARSE_BLOCK, "", 2) &&
         qlm::bench::write_list(fd, size - SPARSE_BLOCK, SPARSE_BLOCK, term, 3);
  } else {
    ok = qlm::bench::write_list(fd, 0, size, term);
    for (const auto& [placed_term, per_mille] : placed) {
      ok = ok && place_term(fd, size / 1000 * per_mille, placed_term);
    }
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) return std::perror(argv[first + 1]), 1;
  return 0;
}
