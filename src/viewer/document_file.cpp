#include "viewer/document_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlm {

DocumentFile::~DocumentFile() {
  if (fd_ >= 0) ::close(fd_);
}

int DocumentFile::open(const std::string& name) {
  if (fd_ >= 0) close();
  // O_NONBLOCK keeps a FIFO that was swapped in after the directory search
  // from hanging the open; it is switched off again for a regular file.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return ENOENT;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return 0;
}

int DocumentFile::close() {
  if (fd_ < 0) return EBADF;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

namespace {

// Reads until `count` bytes have come or the file ends, through signals that
// cut a read short: `read_once(done)` reads once, after `done` bytes.
template <typename ReadOnce>
int read_fully(std::size_t count, std::size_t& delivered, ReadOnce read_once) {
  delivered = 0;
  while (delivered < count) {
    const ssize_t got = read_once(delivered);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    delivered += static_cast<std::size_t>(got);
  }
  return 0;
}

}  // namespace

int DocumentFile::seek(std::int64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return errno;
  return 0;
}

int DocumentFile::read(std::uint8_t* into, std::size_t count, std::size_t& delivered) {
  return read_fully(count, delivered, [&](std::size_t done) { return ::read(fd_, into + done, count - done); });
}

int DocumentFile::read_at(std::int64_t offset, std::uint8_t* into, std::size_t count, std::size_t& delivered) const {
  return read_fully(count, delivered, [&](std::size_t done) {
    return ::pread(fd_, into + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
  });
}

int DocumentFile::length(std::int64_t& size) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return errno;
  size = info.st_size;
  return 0;
}

}  // namespace qlm
