#include "viewer/page_geometry.h"

#include <algorithm>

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

RowEnd whole_row_from(std::span<const std::uint8_t> bytes, int column) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const CursorStep step = step_cursor(column, VIEW_COLUMNS, bytes[i]);
    if (step.next_row) return {static_cast<int>(i) + 1, step.column};
    column = step.column;
  }
  return {};
}

}  // namespace

int whole_row_length(std::span<const std::uint8_t> bytes) { return whole_row_from(bytes, 1).length; }

int row_length(TextAhead text) {
  const int whole = whole_row_length(text.bytes);
  return whole > 0 ? whole : static_cast<int>(text.bytes.size());
}

int page_length(TextAhead text) {
  int length = 0;
  // The page is drawn from column 1 of its top row; a line end without a
  // carriage return keeps the cursor's column, so the row after it begins
  // there and may wrap sooner than one that begins in column 1.
  int column = 1;
  for (int row = 0; row < PAGE_ROWS && length < static_cast<int>(text.bytes.size()); ++row) {
    const auto rest = text.bytes.subspan(static_cast<std::size_t>(length));
    const RowEnd whole = whole_row_from(rest, column);
    if (whole.length > 0) {
      length += whole.length;
      column = whole.next_column;
    } else {
      // The last row runs to the end of the bytes: whole at the document's
      // end, and as the page's first row when the read window cuts it.
      if (row == 0 || text.tail == TextAhead::Tail::document_end) length += static_cast<int>(rest.size());
      break;
    }
  }
  return length;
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
