#include "viewer/page_geometry.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/cursor_rule.h"
#include "viewer/read_window.h"

namespace qlm {

namespace {

// The first row, drawn from `column`: its length where it ends within the
// bytes (0 where it does not), and the column the next row begins in: 1
// after a wrap, the same column after a line end without a carriage return.
struct RowEnd {
  int length = 0;
  int next_column = 1;
};

// How many bytes from the start are plain glyphs, which move the cursor one
// column on and nothing else.
std::size_t glyph_run(std::span<const std::uint8_t> bytes) {
  // Eight bytes at a time while none of them is below 14: every byte that
  // moves the cursor otherwise (7, 8, 10, 13) is. The test of a word is the
  // usual one for "some byte is less than n": it sets a high bit only where
  // a byte below 14 borrows.
  constexpr std::uint64_t ONES = 0x0101010101010101;
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (((word - ONES * 14) & ~word & HIGH_BITS) != 0) break;
  }
  while (i < bytes.size() && cursor_effect(bytes[i]) == CursorEffect::glyph) ++i;
  return i;
}

RowEnd whole_row_from(std::span<const std::uint8_t> bytes, int column) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A run of plain glyphs moves the cursor one column each: the row
    // wraps after the glyph in its last column, unless a byte that moves the
    // cursor otherwise comes first. Only that byte needs the cursor rule.
    const auto to_wrap = static_cast<std::size_t>(std::max(VIEW_COLUMNS - column + 1, 1));
    const std::size_t run = glyph_run(bytes.subspan(i, std::min(to_wrap, bytes.size() - i)));
    if (run == to_wrap) return {static_cast<int>(i + run), 1};
    column += static_cast<int>(run);
    i += run;
    if (i == bytes.size()) break;
    const CursorStep step = step_cursor(column, VIEW_COLUMNS, bytes[i]);
    if (step.next_row) return {static_cast<int>(i) + 1, step.column};
    column = step.column;
    ++i;
  }
  return {};
}

}  // namespace

int whole_row_length(std::span<const std::uint8_t> bytes) { return whole_row_from(bytes, 1).length; }

int row_length(TextAhead text) {
  const int whole = whole_row_length(text.bytes);
  return whole > 0 ? whole : static_cast<int>(text.bytes.size());
}

RowsAhead first_rows(TextAhead text, int rows) {
  RowsAhead ahead;
  // A line end without a carriage return keeps the cursor's column, so the
  // row after it begins there and may wrap sooner than one that begins in
  // column 1.
  while (ahead.rows < rows && ahead.length < static_cast<int>(text.bytes.size())) {
    const auto rest = text.bytes.subspan(static_cast<std::size_t>(ahead.length));
    const RowEnd whole = whole_row_from(rest, ahead.column);
    if (whole.length == 0) {
      // The last row runs to the end of the bytes: whole at the document's
      // end, and as the first row when the read window cuts it.
      if (ahead.rows == 0 || text.tail == TextAhead::Tail::document_end) {
        for (const std::uint8_t byte : rest) ahead.column = step_cursor(ahead.column, VIEW_COLUMNS, byte).column;
        ahead.length += static_cast<int>(rest.size());
        ++ahead.rows;
      }
      break;
    }
    ahead.length += whole.length;
    ahead.column = whole.next_column;
    ++ahead.rows;
  }
  return ahead;
}

int page_length(TextAhead text) { return first_rows(text, PAGE_ROWS).length; }

namespace {

// The rows from each column of one place up to the end, kept for all 80
// columns at once while the place moves back byte by byte: rows from column
// c are at(c) + added. Each byte moves the cursor by the same rule from every
// column, so a step back is a turn of the ring, a copy, or an addition.
class RowsFromColumns {
 public:
  explicit RowsFromColumns(std::uint8_t last_byte) {
    for (int column = 1; column <= VIEW_COLUMNS; ++column) {
      at(column) = step_cursor(column, VIEW_COLUMNS, last_byte).next_row ? 1 : UNREACHED;
    }
  }

  // The place moves back over `byte`.
  void back_over(std::uint8_t byte) {
    switch (cursor_effect(byte)) {
      case CursorEffect::glyph:  // column c goes on as c + 1; column 80 wraps, a row more, into column 1
        at(1) += 1;
        base_ = (base_ + 1) % VIEW_COLUMNS;
        break;
      case CursorEffect::bell: break;
      case CursorEffect::back:  // column c goes on as c - 1; column 1 stays
        base_ = (base_ + VIEW_COLUMNS - 1) % VIEW_COLUMNS;
        at(1) = at(2);
        break;
      case CursorEffect::to_column_one: ring_.fill(at(1)); break;
      case CursorEffect::down: ++added_; break;
    }
  }

  int from_column_one() const {
    const int rows = ring_[base_] + added_;
    return rows >= UNREACHED ? NO_ROWS : rows;
  }

 private:
  static constexpr int UNREACHED = 1 << 24;

  int& at(int column) { return ring_[static_cast<std::size_t>((base_ + column - 1) % VIEW_COLUMNS)]; }

  std::array<int, VIEW_COLUMNS> ring_{};
  int base_ = 0;
  int added_ = 0;
};

}  // namespace

std::vector<int> rows_to_end(std::span<const std::uint8_t> bytes) {
  std::vector<int> rows(bytes.size(), NO_ROWS);
  if (bytes.empty()) return rows;
  RowsFromColumns from(bytes.back());
  for (std::size_t i = bytes.size() - 1;; --i) {
    rows[i] = from.from_column_one();
    if (i == 0) break;
    from.back_over(bytes[i - 1]);
  }
  return rows;
}

int drawn_length(std::span<const std::uint8_t> page) {
  if (page.empty()) return 0;
  const auto marker = std::find(page.begin() + 1, page.end(), END_MARKER);
  return static_cast<int>(marker - page.begin());
}

int count_line_ends(std::span<const std::uint8_t> bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), LINE_END_BYTE));
}

}  // namespace qlm
