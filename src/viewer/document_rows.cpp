// The rows of the document, found through the read window. A row ends with a
// line end or with the byte written in the view's last column, so every line
// start is a row start, and the rows within a line are counted from its
// start. The moves go from row start to row start: forward by drawing a row
// or a page from the top, backward by counting the rows from the start of
// the line that holds the place before the top, or, where that start lies
// too far back, from a place whose drawing runs into the top.
#include <algorithm>
#include <cstring>

#include "viewer/viewer.h"

namespace qlm {

namespace {

// How far back the start of a line is looked for.
constexpr std::int64_t LINE_START_LOOK_BACK = 64 * 1024;

}  // namespace

// Every paging operation fills the window afresh at its start, so that what
// the window holds within one operation is the document as it is now.
TextAhead Viewer::text_at(std::int64_t offset) {
  const ReadWindow& window = vs_.read_window;
  if (!(window.offset() == offset && (window.count() > 0 || offset >= vs_.file_size))) load_window(offset);
  const auto tail = window_reaches_end(offset) ? TextAhead::Tail::document_end : TextAhead::Tail::more_follows;
  return TextAhead{window.bytes_from(offset), tail};
}

std::int64_t Viewer::next_row_start(std::int64_t row) {
  if (row >= vs_.file_size) return vs_.file_size;
  const ReadWindow& window = vs_.read_window;
  if (window.holds(row)) {
    // A row that ends within the bytes at hand is the same whatever follows.
    const auto bytes = window.bytes_from(row);
    const TextAhead text{bytes, TextAhead::Tail::more_follows};
    const int length = row_length(text);
    if (length < static_cast<int>(bytes.size())) return row + length;
  }
  return row + row_length(text_at(row));
}

std::optional<std::int64_t> Viewer::line_start_at_or_before(std::int64_t offset) {
  const std::int64_t limit = std::max<std::int64_t>(0, offset - LINE_START_LOOK_BACK);
  std::int64_t end = offset;  // the bytes before it are searched
  while (end > limit) {
    const std::int64_t from = std::max(limit, end - READ_WINDOW_SIZE);
    load_window(from);
    const auto bytes = vs_.read_window.bytes_from(from);
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(end - from, std::ssize(bytes)));
    const auto* found = static_cast<const std::uint8_t*>(memrchr(bytes.data(), LINE_END_BYTE, count));
    if (found != nullptr) return from + (found - bytes.data()) + 1;
    end = from;
  }
  if (limit == 0) return 0;
  return std::nullopt;
}

// For every place in the window before `upper`, how many rows its drawing
// makes up to `upper`, where the last of them ends there (rows_to_end).
Viewer::RowsBefore Viewer::rows_before(std::int64_t upper) {
  const std::int64_t from = std::max<std::int64_t>(0, upper - READ_WINDOW_SIZE);
  load_window(from);
  const auto bytes = vs_.read_window.bytes_from(from);
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(upper - from, std::ssize(bytes)));
  return RowsBefore{from, rows_to_end(bytes.first(count))};
}

// The first row start from which the rows up to `upper` are counted: the
// start of the line that holds the byte before `lower`. Where that lies
// beyond the look-back (a line of more than 64 KiB), the earliest place
// within the read window before `upper` whose drawing ends a row exactly at
// `upper`: from there the rows are those that lead to `upper`, the rows that
// forward drawing makes wherever it passes `upper` as a row start. Where no
// place leads there, a place a multiple of 80 bytes before `upper`.
std::int64_t Viewer::first_row_start(std::int64_t lower, std::int64_t upper) {
  if (const auto line_start = line_start_at_or_before(lower)) return *line_start;
  const RowsBefore before = rows_before(upper);
  const auto leads = std::find_if(before.rows.begin(), before.rows.end(), [](int rows) { return rows != NO_ROWS; });
  if (leads != before.rows.end()) return before.from + (leads - before.rows.begin());
  const std::int64_t limit = std::max<std::int64_t>(0, lower - LINE_START_LOOK_BACK);
  return std::max<std::int64_t>(0, limit - (VIEW_COLUMNS - (upper - limit) % VIEW_COLUMNS) % VIEW_COLUMNS);
}

std::vector<std::int64_t> Viewer::row_starts_between(std::int64_t lower, std::int64_t upper) {
  std::vector<std::int64_t> starts;
  for (std::int64_t row = first_row_start(lower, upper); row < upper;) {
    if (row >= lower) starts.push_back(row);
    const std::int64_t next = next_row_start(row);
    if (next <= row) break;
    row = next;
  }
  return starts;
}

std::int64_t Viewer::page_end_at(std::int64_t top) { return top + page_length(text_at(top)); }

// The top of the page before `top`, which ends exactly where `top` begins
// wherever some place's 22 rows end there: the latest row start, counted
// from the line's start, whose page ends there; where none does (a line end
// without a carriage return keeps its column, so that the rows drawn from a
// page's top may differ from the rows counted from the line's start), the
// earliest place within the read window whose page does. Where no page ends
// there, the page that reaches it. Where the first page reaches `top`, the
// page before is the first page, which shows the document's first byte.
std::int64_t Viewer::page_start_before(std::int64_t top) {
  if (top <= 0 || (top <= READ_WINDOW_SIZE && page_end_at(0) >= top)) return 0;
  const std::vector<std::int64_t> starts = row_starts_between(std::max<std::int64_t>(0, top - READ_WINDOW_SIZE), top);
  const RowsBefore before = rows_before(top);
  const auto rows_from = [&](std::int64_t place) {
    const std::int64_t at = place - before.from;
    return at >= 0 && at < std::ssize(before.rows) ? before.rows[static_cast<std::size_t>(at)] : NO_ROWS;
  };
  for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
    if (rows_from(*start) == PAGE_ROWS) return *start;
  }
  // A page at offset 1 could not be left backward, and would hide the first byte.
  const std::size_t skip = before.from == 0 ? static_cast<std::size_t>(FIRST_MOVABLE_TOP) : 0;
  const auto page = std::find(before.rows.begin() + std::min(skip, before.rows.size()), before.rows.end(), PAGE_ROWS);
  if (page != before.rows.end()) return before.from + (page - before.rows.begin());
  return page_reaching(top);
}

// The page that reaches `top`: 22 rows back, or as far back as the 4096
// bytes a page may hold reach, or offset 0; rows are counted from line
// starts, and the top moves on, a row at a time, until the page drawn from
// it reaches `top`.
std::int64_t Viewer::page_reaching(std::int64_t top) {
  if (top <= 0) return 0;
  const std::int64_t lower = std::max<std::int64_t>(0, top - READ_WINDOW_SIZE);
  const std::vector<std::int64_t> starts = row_starts_between(lower, top);
  if (starts.empty()) return lower;
  const std::size_t count = starts.size();
  std::size_t first = count >= PAGE_ROWS ? count - PAGE_ROWS : 0;
  while (first + 1 < count && page_end_at(starts[first]) < top) ++first;
  return starts[first];
}

// The last page: the page that reaches the end of the document. Where the
// document ends with a line end and an end marker, the marker makes the last
// of its 22 rows, so that the page shows the last 21 lines.
std::int64_t Viewer::last_page_top() { return page_reaching(vs_.file_size); }

// A page passes the end of the document when the rest of the document from
// its top fits on it and holds fewer than 21 line ends: the last page is
// shown instead, which shows more of the document. A page whose 21st line
// end is the document's last byte does not pass it.
bool Viewer::page_passes_end(std::int64_t top) {
  const TextAhead text = text_at(top);
  if (text.tail != TextAhead::Tail::document_end) return false;
  if (page_length(text) < std::ssize(text.bytes)) return false;
  return count_line_ends(text.bytes) < PAGE_LINES - 1;
}

bool Viewer::end_marker_between(std::int64_t from, std::int64_t to) {
  for (std::int64_t at = from; at < to;) {
    const TextAhead text = text_at(at);
    if (text.bytes.empty()) return false;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(to - at, std::ssize(text.bytes)));
    if (std::memchr(text.bytes.data(), END_MARKER, count) != nullptr) return true;
    at += static_cast<std::int64_t>(count);
  }
  return false;
}

}  // namespace qlm
