// The geometry of a page, as pure functions over the bytes that follow its
// top. A page is drawn from the top-left cell of the view window; a row ends
// with a line end or with the byte written in the window's last column, and
// the next row begins with the byte after it. A page is 22 rows: 22 lines
// where every line fits in one row, fewer lines where some wrap. Row 23 of
// the view stays blank under every page, so nothing ever scrolls off its top.
#pragma once

#include <cstdint>
#include <span>

namespace qlm {

inline constexpr int VIEW_COLUMNS = 80;
inline constexpr int VIEW_ROWS = 23;
inline constexpr int PAGE_ROWS = 22;

// The bytes of the document that follow a place, as far as one read window
// holds them, and whether they run to the end of the document.
struct TextAhead {
  std::span<const std::uint8_t> bytes;
  enum class Tail { more_follows, document_end } tail = Tail::more_follows;
};

// The first row, drawn from column 1. A row that does not end within the
// bytes is cut there: by the end of the document, or by the read window
// (rows of more than 4096 bytes are cut into 4096-byte pieces).
int row_length(TextAhead text);
// The first row's length where it ends within the bytes (with a line end, or
// in the last column), otherwise 0.
int whole_row_length(std::span<const std::uint8_t> bytes);

// The rows of a page: its first 22 rows as the drawing makes them, as far as
// they lie whole within the bytes (a row cut by the read window counts only as
// the page's first).
int page_length(TextAhead text);

// How much of a page the drawing writes: it stops before an end marker,
// except that the byte at the top is written whatever it is.
int drawn_length(std::span<const std::uint8_t> page);

int count_line_ends(std::span<const std::uint8_t> bytes);

}  // namespace qlm
