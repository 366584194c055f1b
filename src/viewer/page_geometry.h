// The geometry of a page, as pure functions over the bytes that follow its
// top. A page is drawn from the top-left cell of the view window; a row ends
// with a line end or with the byte written in the window's last column, and
// the next row begins with the byte after it. A page is 22 rows: 22 lines
// where every line fits in one row, fewer lines where some wrap. Row 23 of
// the view stays blank under every page, so nothing ever scrolls off its top.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// The first rows as the drawing makes them from column 1: their length, how
// many they are, and the column the cursor is left in (1 after a wrap or a
// carriage return's line end, the line end's column after a bare one). Rows
// count as far as they lie whole within the bytes; the last runs to the end
// of the bytes at the document's end, and a row cut by the read window counts
// only as the first.
struct RowsAhead {
  int length = 0;
  int rows = 0;
  int column = 1;
};
RowsAhead first_rows(TextAhead text, int rows);

// The rows of a page: its first 22 rows as the drawing makes them.
int page_length(TextAhead text);

// For every place in `bytes`, how many rows the drawing from column 1 there
// makes up to the end of the bytes, where its last row ends exactly with the
// last byte; NO_ROWS where the drawing does not end a row there. This is how
// the rows before a place are found without knowing where their line begins.
inline constexpr int NO_ROWS = -1;
std::vector<int> rows_to_end(std::span<const std::uint8_t> bytes);

// How much of a page the drawing writes: it stops before an end marker,
// except that the byte at the top is written whatever it is.
int drawn_length(std::span<const std::uint8_t> page);

int count_line_ends(std::span<const std::uint8_t> bytes);

}  // namespace qlm
