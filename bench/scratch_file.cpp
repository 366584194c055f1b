/*
 * Builds benchmark files whose names vanish at once and are then reached only through the open
 * descriptor. The constructor makes a fresh directory and file, then removes both names. `path`
 * reopens the file through /proc/self/fd. The fill functions empty the file first, then write list
 * text through `write_list`.
 */
#include "scratch_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "list_text.h"

namespace qlm::bench {

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("scratch file: " + what); }

}  // namespace

ScratchFile::ScratchFile() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp and mkstemp overwrite the X's in place,
  // so the strings must stay writable.
  std::string directory = std::string(base && *base ? base : "/tmp") + "/qlm-bench.XXXXXX";
  if (::mkdtemp(directory.data()) == nullptr) fail("no temporary directory");
  std::string name = directory + "/list.XXXXXX";
  fd_ = ::mkstemp(name.data());
  ::unlink(name.c_str());
  ::rmdir(directory.c_str());
  // Both names are removed before this check, so even a failed mkstemp leaves no directory behind.
  if (fd_ < 0) fail("cannot create " + name);
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ScratchFile::path() const { return "/proc/self/fd/" + std::to_string(fd_); }

std::int64_t ScratchFile::size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) fail("fstat");
  return info.st_size;
}

void fill_with_list(ScratchFile& file, std::int64_t size, std::string_view term) {
  if (::ftruncate(file.descriptor(), 0) != 0 || !write_list(file.descriptor(), 0, size, term)) fail("write");
}

// Rounds half the size down to a 4096 multiple, e.g. 1,000,000 → 500,000 → 122 blocks → 499,712.
std::int64_t sparse_middle(std::int64_t size) { return size / 2 / 4096 * 4096; }

void fill_sparse(ScratchFile& file, std::int64_t size) {
  const int fd = file.descriptor();
  // Truncating to zero first discards old bytes, so growing to size leaves only holes.
  if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, size) != 0) fail("ftruncate");
  if (!write_list(fd, 0, SPARSE_BLOCK, "") || !write_list(fd, sparse_middle(size), SPARSE_BLOCK, "", 2) ||
      !write_list(fd, size - SPARSE_BLOCK, SPARSE_BLOCK, "", 3)) {
    fail("write");
  }
}

std::int64_t next_line_start(const ScratchFile& file, std::int64_t offset) {
  char bytes[256];
  const ssize_t got = ::pread(file.descriptor(), bytes, sizeof bytes, static_cast<off_t>(offset));
  for (ssize_t i = 0; i < got; ++i) {
    if (bytes[i] == '\n') return offset + i + 1;
  }
  // Only 256 bytes from offset are searched; a longer line throws.
  fail("no line end near " + std::to_string(offset));
}

}  // namespace qlm::bench
