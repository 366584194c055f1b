// Files for the benchmarks that leave nothing behind: each is created in a
// fresh temporary directory and unlinked at once, directory and all, and is
// reached afterwards through its open descriptor. A run that is killed
// midway frees its disk space all the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qlm::bench {

class ScratchFile {
 public:
  ScratchFile();  // empty; throws std::runtime_error when none can be made
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  int descriptor() const { return fd_; }
  // A name that opens the file anew, for the viewer's own open.
  std::string path() const;
  std::int64_t size() const;

 private:
  int fd_ = -1;
};

// Lines of list text, size bytes; with a term, it stands near the end.
void fill_with_list(ScratchFile& file, std::int64_t size, std::string_view term);

// A file of size bytes that is holes, read as zero bytes, but for block bytes
// of lines at its start, at the 4096-byte boundary nearest its middle, and at
// its end. It takes no more disk than its three blocks.
inline constexpr std::int64_t SPARSE_BLOCK = 64 * 1024;
void fill_sparse(ScratchFile& file, std::int64_t size);
std::int64_t sparse_middle(std::int64_t size);

// The offset of the first line that begins at or after offset.
std::int64_t next_line_start(const ScratchFile& file, std::int64_t offset);

}  // namespace qlm::bench
