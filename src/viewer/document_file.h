// The open document, read in bytes. Every operation returns 0 or the system's
// error number (errno), which the caller tests at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qlm {

class DocumentFile {
 public:
  DocumentFile() = default;
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;
  ~DocumentFile();

  // Opens an existing regular file for reading.
  int open(const std::string& name);
  int close();
  bool is_open() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }

  int seek(std::int64_t offset);
  // Reads up to count bytes; fewer only at the end of the file. A short read
  // is no error.
  int read(std::uint8_t* into, std::size_t count, std::size_t& delivered);
  // The same at an offset, without moving the file position: several
  // threads may read so at once.
  int read_at(std::int64_t offset, std::uint8_t* into, std::size_t count, std::size_t& delivered) const;
  int length(std::int64_t& size);

 private:
  int fd_ = -1;
};

}  // namespace qlm
