#include "viewer/page_geometry.h"

#include <algorithm>

#include "console/cursor_rule.h"
#include "viewer/read_window.h"

namespace qlm {

int whole_row_length(std::span<const std::uint8_t> bytes) {
  int column = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const CursorStep step = step_cursor(column, VIEW_COLUMNS, bytes[i]);
    if (step.next_row) return static_cast<int>(i) + 1;
    column = step.column;
  }
  return 0;
}

int row_length(TextAhead text) {
  const int whole = whole_row_length(text.bytes);
  return whole > 0 ? whole : static_cast<int>(text.bytes.size());
}

int page_length(TextAhead text) {
  int length = 0;
  for (int row = 0; row < PAGE_ROWS && length < static_cast<int>(text.bytes.size()); ++row) {
    const auto rest = text.bytes.subspan(static_cast<std::size_t>(length));
    const int whole = whole_row_length(rest);
    if (whole > 0) {
      length += whole;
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
