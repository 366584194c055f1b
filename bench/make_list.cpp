// qlm_make_list: writes a made-up list for compare.sh.
//
//   qlm_make_list SIZE PATH [TERM]          SIZE bytes of lines, TERM near the end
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--commonest") == 0) return commonest(argv[2]);
  const bool sparse = argc > 1 && std::strcmp(argv[1], "--sparse") == 0;
  const int first = sparse ? 2 : 1;
  if (argc - first < 2 || argc - first > 3) {
    std::fputs("usage: qlm_make_list [--sparse] SIZE PATH [TERM] | --commonest PATH\n", stderr);
    return 2;
  }
  const std::int64_t size = parse_size(argv[first]);
  const std::string term = argc - first == 3 ? argv[first + 2] : "";
  if (size < 0 || (sparse && size < 3 * SPARSE_BLOCK)) {
    std::fputs("qlm_make_list: bad size\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[first + 1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) return std::perror(argv[first + 1]), 1;
  return 0;
}
