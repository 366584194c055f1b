/*
 * Fills the viewer's read window from the document and draws its bytes: fill seeks and reads at
 * most 4096 bytes short of the size, load_window turns a failed seek or read into an error stop,
 * and draw_byte writes one held byte, in the match colours where it lies inside the current
 * occurrence.
 */
#include "viewer/read_window.h"

#include <algorithm>

#include "frame/error_stop.h"
#include "viewer/viewer.h"

namespace qlm {

FillFailure ReadWindow::fill(DocumentFile& file, std::int64_t offset, std::int64_t size) {
  offset_ = offset;
  count_ = 0;
  if (const int error = file.seek(offset)) return {error, FillFailure::Step::seek};
  // At or past size this is 0, so nothing is read; with size 5000 and offset 4096, 904 bytes are
  // asked for.
  const std::int64_t left = std::max<std::int64_t>(0, size - offset);
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(READ_WINDOW_SIZE, left));
  std::size_t delivered = 0;
  const int error = file.read(bytes_.data(), wanted, delivered);
  count_ = static_cast<int>(delivered);
  // With error 0 this is no failure, whichever step it names.
  return {error, FillFailure::Step::read};
}

void Viewer::load_window(std::int64_t offset) {
  ReadWindow& window = vs_.read_window;
  const FillFailure failure = window.fill(vs_.view_file, offset, vs_.file_size);
  if (failure.error != 0) {
    error_stop(con_, dos_error_number(failure.error),
               failure.step == FillFailure::Step::seek ? places::SEEK : places::READ);
  }
}

void Viewer::draw_byte(std::int64_t offset) {
  const std::uint8_t byte = vs_.read_window.byte_at(offset);
  if (in_match(offset)) {
    con_.set_colours(palette::MATCH);
    con_.put_char(byte);
    // Back to the text colours, so the next byte is drawn unmarked.
    con_.set_colours(palette::TEXT);
  } else {
    con_.put_char(byte);
  }
}

}  // namespace qlm
