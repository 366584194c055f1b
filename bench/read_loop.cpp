// qlm_read_loop: the yardstick for the search, a plain loop of 4096-byte
// reads over a file, as fast as the kernel hands out cached pages.
//
//   qlm_read_loop PATH            read() only
//   qlm_read_loop --seek PATH     lseek() and read() per block, the viewer's
//                                 own pair of calls, without the scan
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool seek = argc == 3 && std::strcmp(argv[1], "--seek") == 0;
  if (argc != (seek ? 3 : 2)) {
    std::fputs("usage: qlm_read_loop [--seek] PATH\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[argc - 1], O_RDONLY);
  if (fd < 0) return std::perror(argv[argc - 1]), 1;
  static unsigned char block[4096];
  std::int64_t total = 0;
  for (;;) {
    if (seek && ::lseek(fd, total, SEEK_SET) < 0) return std::perror("lseek"), 1;
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) return std::perror("read"), 1;
    if (got == 0) break;
    total += got;
  }
  std::printf("%lld\n", static_cast<long long>(total));
  return 0;
}
