#include <algorithm>

#include "frame/error_stop.h"
#include "viewer/view_cursor.h"
#include "viewer/viewer.h"

namespace qlm {

void Viewer::load_window(std::int64_t offset) {
  if (const int error = vs_.view_file.seek(offset)) error_stop(con_, dos_error_number(error), places::SEEK);
  // Nothing past the size the document had when it was opened is read, so a
  // file that grows while it is viewed stays the document that was opened.
  const std::int64_t left = std::max<std::int64_t>(0, vs_.file_size - offset);
  const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(READ_WINDOW_SIZE, left));
  std::size_t delivered = 0;
  if (const int error = vs_.view_file.read(vs_.read_window.data(), count, delivered)) {
    error_stop(con_, dos_error_number(error), places::READ);
  }
  vs_.bytes_read = static_cast<std::uint16_t>(delivered);
  window_offset_ = offset;
}

// A window reaches the end of the document when it holds its last byte, or
// when the file gave fewer bytes than asked (it was cut short while viewed).
bool Viewer::window_reaches_end(std::int64_t window_offset) const {
  return window_offset + vs_.bytes_read >= vs_.file_size || vs_.bytes_read < READ_WINDOW_SIZE;
}

// Whether the byte at offset is a line end, read on its own: the window is
// left as it is and the file positioned as its last fill left it.
bool Viewer::line_end_at(std::int64_t offset) {
  std::uint8_t byte = 0;
  std::size_t delivered = 0;
  if (const int error = vs_.view_file.seek(offset)) error_stop(con_, dos_error_number(error), places::SEEK);
  if (const int error = vs_.view_file.read(&byte, 1, delivered)) error_stop(con_, dos_error_number(error), places::READ);
  if (const int error = vs_.view_file.seek(window_offset_ + vs_.bytes_read)) {
    error_stop(con_, dos_error_number(error), places::SEEK);
  }
  return delivered == 1 && byte == LINE_END_BYTE;
}

void Viewer::draw_byte(int i, std::int64_t offset) {
  if (in_match(offset)) {
    con_.set_foreground(0);
    con_.set_background(7);
    con_.put_char(entry(i));
    con_.set_foreground(7);
    con_.set_background(0);
  } else {
    con_.put_char(entry(i));
  }
}

// Line ends among entries 1 to up_to.
int Viewer::count_line_ends(int up_to) const {
  const auto begin = vs_.read_window.begin();
  return static_cast<int>(std::count(begin, begin + up_to, LINE_END_BYTE));
}

// The index of the count-th line end from entry 1 on, or 0 when the window
// holds fewer.
int Viewer::find_line_end(int count) const {
  int found = 0;
  for (int i = 1; i <= vs_.bytes_read; ++i) {
    if (entry(i) == LINE_END_BYTE && ++found == count) return i;
  }
  return 0;
}

int bytes_that_fit_rows(const std::uint8_t* bytes, int count, int rows) {
  ViewCursor cursor;
  for (int i = 0; i < count; ++i) {
    if (cursor.row > rows && ViewCursor::needs_row(bytes[i])) return i;
    cursor.step(bytes[i]);
  }
  return count;
}

int bytes_of_first_row(const std::uint8_t* bytes, int count) { return bytes_that_fit_rows(bytes, count, 1); }

}  // namespace qlm
