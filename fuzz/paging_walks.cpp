#include "paging_walks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <unordered_map>

#include "console/cell_screen.h"
#include "console/cursor_rule.h"
#include "viewer/page_geometry.h"

namespace qlm {

DocumentRows::DocumentRows(std::string_view document) : document_(document) {
  for (std::int64_t row = 0; row < size(); row = next(row)) starts_.push_back(row);
}

bool DocumentRows::is_start(std::int64_t offset) const {
  return std::binary_search(starts_.begin(), starts_.end(), offset);
}

std::int64_t DocumentRows::next(std::int64_t row) const {
  if (row >= size()) return size();
  const std::int64_t count = std::min<std::int64_t>(READ_WINDOW_SIZE, size() - row);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(document_.data()) + row;
  const TextAhead text{{bytes, static_cast<std::size_t>(count)},
                       row + count >= size() ? TextAhead::Tail::document_end : TextAhead::Tail::more_follows};
  return row + row_length(text);
}

std::int64_t DocumentRows::previous(std::int64_t row) const {
  const auto at = std::lower_bound(starts_.begin(), starts_.end(), row);
  return at == starts_.begin() ? 0 : *(at - 1);
}

// The page as the drawing makes it: from column 1 of its top, every byte
// moving the cursor by the console's rule, so that a line end without a
// carriage return keeps its column; 22 rows, within 4096 bytes of the top
// (but for a first row cut there).
std::int64_t DocumentRows::page_end(std::int64_t top) const {
  const auto found = page_ends_.find(top);
  if (found != page_ends_.end()) return found->second;
  return page_ends_.emplace(top, find_page_end(top)).first->second;
}

std::int64_t DocumentRows::find_page_end(std::int64_t top) const {
  const std::int64_t limit = top + std::min<std::int64_t>(READ_WINDOW_SIZE, size() - top);
  std::int64_t end = top;
  int column = 1;
  for (int row = 0; row < PAGE_ROWS && end < size(); ++row) {
    std::int64_t at = end;
    bool whole = false;
    while (at < limit && !whole) {
      const CursorStep step = step_cursor(column, SCREEN_COLUMNS, static_cast<std::uint8_t>(document_[at]));
      column = step.column;
      whole = step.next_row;
      ++at;
    }
    if (!whole && row > 0 && limit < size()) break;
    end = at;
    if (!whole) break;
  }
  return end;
}

// For every place in the 4096 bytes before `top`, how many rows its drawing
// makes up to `top`, the last of them ending there.
std::vector<int> DocumentRows::rows_before(std::int64_t top) const {
  const std::int64_t lower = std::max<std::int64_t>(0, top - READ_WINDOW_SIZE);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(document_.data()) + lower;
  return rows_to_end({bytes, static_cast<std::size_t>(top - lower)});
}

bool DocumentRows::page_ends_at(std::int64_t top) const {
  const std::vector<int> rows = rows_before(top);
  return std::find(rows.begin(), rows.end(), PAGE_ROWS) != rows.end();
}

// The latest row start whose page ends exactly at `top`, or else the earliest
// place that has one; where none has, the page that reaches `top`. Where
// the first page reaches `top`, the first page.
std::int64_t DocumentRows::page_start_before(std::int64_t top) const {
  if (page_end(0) >= top) return 0;
  const std::int64_t lower = std::max<std::int64_t>(0, top - READ_WINDOW_SIZE);
  const auto first = std::lower_bound(starts_.begin(), starts_.end(), lower);
  const auto last = std::lower_bound(starts_.begin(), starts_.end(), top);
  const std::vector<int> rows = rows_before(top);
  for (auto start = last; start != first; --start) {
    if (rows[static_cast<std::size_t>(*(start - 1) - lower)] == PAGE_ROWS) return *(start - 1);
  }
  // Not at offset 1, from which no backward move leads on.
  const auto page = std::find(rows.begin() + (lower == 0 ? std::min<std::size_t>(2, rows.size()) : 0), rows.end(), PAGE_ROWS);
  if (page != rows.end()) return lower + (page - rows.begin());
  return page_reaching(top);
}

// 22 rows back, or the first row within the 4096 bytes before `top`, moved
// on until the page reaches `top`.
std::int64_t DocumentRows::page_reaching(std::int64_t top) const {
  const auto first = std::lower_bound(starts_.begin(), starts_.end(), top - READ_WINDOW_SIZE);
  const auto last = std::lower_bound(starts_.begin(), starts_.end(), top);
  if (first == last) return 0;
  auto start = last - first >= PAGE_ROWS ? last - PAGE_ROWS : first;
  while (start + 1 < last && page_end(*start) < top) ++start;
  return *start;
}

bool DocumentRows::page_passes_end(std::int64_t top) const {
  if (page_end(top) < size()) return false;
  return std::count(document_.begin() + top, document_.end(), '\n') < PAGE_LINES - 1;
}

namespace {

struct WalkFailure {
  std::string what;
};

class Walk {
 public:
  Walk(Viewer& viewer, ViewerState& state, const TextConsole& console, std::string_view document)
      : viewer_(viewer), state_(state), console_(console), document_(document), rows_(document) {
    // Where every line end follows a carriage return, the rows that Down
    // scrolls in and Up inserts stand as a drawing of the page shows them.
    for (std::size_t i = 0; i < document.size(); ++i) {
      if (document[i] == '\n' && (i == 0 || document[i - 1] != '\r')) lines_start_in_column_one_ = false;
    }
  }

  void run() {
    page_down_walk();
    page_up_walk();
    down_walk();
    up_walk();
  }

 private:
  using Move = void (Viewer::*)();

  [[noreturn]] void fail(const std::string& what, std::int64_t from) const {
    std::ostringstream out;
    out << what << " (from " << from << " to top_offset " << state_.top_offset << ", file_size " << state_.file_size
        << ")";
    throw WalkFailure{out.str()};
  }

  std::int64_t top() const { return state_.top_offset; }

  // The page as a drawing of the document from a top shows it: where the
  // drawing ends, whether its rows needed row 23 of the view, and the glyph
  // of each cell of the view's 23 rows.
  static constexpr std::size_t VIEW_CELLS = VIEW_ROWS * SCREEN_COLUMNS;
  struct Drawing {
    std::int64_t end = 0;
    bool needs_row_23 = false;
    std::array<Cell, VIEW_CELLS> glyphs{};  // attributes 0: only the glyphs count
  };

  // Each page is drawn once; the walks come back to it several times.
  const Drawing& drawing_at(std::int64_t top) const {
    const auto found = drawings_.find(top);
    if (found != drawings_.end()) return found->second;
    return drawings_.emplace(top, draw(top)).first->second;
  }

  // The drawing of the document from top up to the end of its rows or an end
  // marker, from the view's top-left cell and without scrolling; row 23 is
  // blank.
  Drawing draw(std::int64_t top) const {
    Drawing result;
    const std::int64_t rows_end = rows_.page_end(top);
    result.end = top;
    CellScreen drawn;
    drawn.set_window(1, 2, SCREEN_COLUMNS, 24);
    drawn.clear_window();
    for (std::int64_t at = top; at < rows_end; ++at) {
      const auto byte = static_cast<std::uint8_t>(document_[static_cast<std::size_t>(at)]);
      if (byte == END_MARKER && at > top) break;
      const CursorEffect effect = cursor_effect(byte);
      if (drawn.cursor_y() == VIEW_ROWS && (effect == CursorEffect::glyph || effect == CursorEffect::down)) {
        result.needs_row_23 = true;
        break;
      }
      drawn.put_char(byte);
      result.end = at + 1;
    }
    const auto& cells = drawn.cells();
    for (std::size_t i = 0; i < result.glyphs.size(); ++i) {
      result.glyphs[i] = Cell{cells[static_cast<std::size_t>(cell_index(1, 2)) + i].ch, 0};
    }
    return result;
  }

  // Whether the view's cells hold the glyphs, whatever their attributes:
  // four cells at a time, the attributes masked off.
  static bool same_glyphs(const Cell* view, const std::array<Cell, VIEW_CELLS>& glyphs) {
    static_assert(sizeof(Cell) == 2 && VIEW_CELLS % 4 == 0);
    constexpr Cell GLYPH_ONLY[4] = {{0xFF, 0}, {0xFF, 0}, {0xFF, 0}, {0xFF, 0}};
    std::uint64_t mask = 0;
    std::memcpy(&mask, GLYPH_ONLY, sizeof mask);
    std::uint64_t differences = 0;
    for (std::size_t i = 0; i < VIEW_CELLS; i += 4) {
      std::uint64_t shown = 0;
      std::uint64_t drawn = 0;
      std::memcpy(&shown, view + i, sizeof shown);
      std::memcpy(&drawn, &glyphs[i], sizeof drawn);
      differences |= (shown & mask) ^ drawn;
    }
    return differences == 0;
  }

  // The page on the screen is the drawing of the document from top_offset,
  // however the page was reached (a redraw, Down's scroll, Up's insert): the
  // same top shows the same page.
  void check_screen(std::int64_t from, const char* move) const {
    const Drawing& drawn = drawing_at(top());
    if (drawn.needs_row_23) fail(std::string(move) + ": the page's rows need row 23", from);
    if (viewer_.page_end() != drawn.end) {
      fail(std::string(move) + ": the drawing ends at " + std::to_string(viewer_.page_end()) + ", not " +
               std::to_string(drawn.end),
           from);
    }
    const auto& cells = console_.screen().cells();
    const auto view = static_cast<std::size_t>(cell_index(1, 2));
    if (same_glyphs(&cells[view], drawn.glyphs)) return;
    for (std::size_t i = 0; i < drawn.glyphs.size(); ++i) {
      if (cells[view + i].ch != drawn.glyphs[i].ch) {
        fail(std::string(move) + ": the screen differs from the page at row " +
                 std::to_string(i / SCREEN_COLUMNS + 1) + ", column " + std::to_string(i % SCREEN_COLUMNS + 1),
             from);
      }
    }
  }

  void press(Move move, const char* name, std::int64_t expected) {
    const std::int64_t from = top();
    (viewer_.*move)();
    if (top() != expected) fail(std::string(name) + " went to " + std::to_string(top()) + ", not " + std::to_string(expected), from);
    // Rows are counted from line starts in column 1; a page that follows a
    // line end without a carriage return goes on where its drawing stopped,
    // which may lie within such a row.
    if (lines_start_in_column_one_ && !rows_.is_start(top()) && top() != 0) {
      fail(std::string(name) + ": the top is no row start", from);
    }
    check_screen(from, name);
  }

  std::int64_t page_down_target(std::int64_t from) const {
    const std::int64_t next = rows_.page_end(from);
    return rows_.page_passes_end(next) ? std::min(rows_.last_page_top(), next) : next;
  }

  std::int64_t line_down_target(std::int64_t from) const {
    const std::int64_t next = rows_.next(from);
    return next <= rows_.last_page_top() ? next : from;
  }

  std::int64_t backward_target(std::int64_t from, std::int64_t target) const { return from < 2 ? from : target; }

  // PgDn from the first page to the last: each page begins just after the
  // rows of the page before, or is the last page, which then begins no later
  // than that; PgUp from each page but the last shows the rows before it.
  void page_down_walk() {
    state_.top_offset = 0;
    viewer_.show_page();
    check_screen(0, "the first page");
    const std::int64_t last = rows_.last_page_top();
    for (std::size_t steps = 0;; ++steps) {
      if (steps > rows_.starts().size() + 2) fail("PgDn does not stop", top());
      const std::int64_t from = top();
      const std::int64_t rows_end = rows_.page_end(from);
      const std::int64_t target = page_down_target(from);
      if (target != rows_end && target > rows_end) fail("a row is left out before the last page", from);
      press(&Viewer::page_down, "PgDn", target);
      if (top() == from) break;
      if (top() == rows_end && top() != last) {
        // PgUp undoes PgDn: it goes back to the same top, whose page ends
        // where the page after it begins.
        press(&Viewer::page_up, "PgUp after PgDn", from);
        state_.top_offset = rows_end;
        viewer_.show_page();
        check_screen(rows_end, "the page again");
      }
    }
    if (top() != last) fail("PgDn stops before the last page", top());
    if (rows_.page_end(top()) != rows_.size()) fail("the last page does not reach the end", top());
  }

  // End, then PgUp back to the start: each page ends where the one after it
  // begins, or later.
  void page_up_walk() {
    if (rows_.size() < 2) {
      viewer_.end();  // nothing moves below offset 2
      if (top() != rows_.size()) fail("End below offset 2", 0);
      return;
    }
    press(&Viewer::end, "End", rows_.last_page_top());
    for (std::size_t steps = 0;; ++steps) {
      if (steps > rows_.starts().size() + 2) fail("PgUp does not stop", top());
      const std::int64_t old = top();
      press(&Viewer::page_up, "PgUp", backward_target(old, rows_.page_start_before(old)));
      if (top() == old) break;
      if (rows_.page_end(top()) < old) fail("PgUp leaves out a row before the page", old);
      if (rows_.page_ends_at(old) && rows_.page_end(top()) != old && top() != 0) {
        fail("PgUp: the page before does not end where the page begins", old);
      }
    }
    if (top() >= 2) fail("PgUp stops before the start", top());
  }

  // Down one row at a time up to the last page; Up after each Down returns.
  void down_walk() {
    state_.top_offset = 0;
    viewer_.show_page();
    for (std::size_t steps = 0;; ++steps) {
      if (steps > rows_.starts().size() + 2) fail("Down does not stop", top());
      const std::int64_t from = top();
      press(&Viewer::line_down, "Down", line_down_target(from));
      if (top() == from) break;
      if (top() >= 2) {
        const std::int64_t to = top();
        press(&Viewer::line_up, "Up after Down", from);
        press(&Viewer::line_down, "Down again", to);
      }
    }
    if (top() != rows_.last_page_top()) fail("Down stops before the last page", top());
  }

  // Up from the last page back to the start, one row at a time.
  void up_walk() {
    if (rows_.size() < 2) return;
    viewer_.end();
    for (std::size_t steps = 0;; ++steps) {
      if (steps > rows_.starts().size() + 2) fail("Up does not stop", top());
      const std::int64_t old = top();
      press(&Viewer::line_up, "Up", backward_target(old, rows_.previous(old)));
      if (top() == old) break;
    }
    if (top() >= 2) fail("Up stops before the start", top());
  }

  Viewer& viewer_;
  ViewerState& state_;
  const TextConsole& console_;
  std::string_view document_;
  DocumentRows rows_;
  bool lines_start_in_column_one_ = true;
  mutable std::unordered_map<std::int64_t, Drawing> drawings_;
};

}  // namespace

std::string check_paging_walks(Viewer& viewer, ViewerState& state, const TextConsole& console,
                               std::string_view document) {
  try {
    Walk(viewer, state, console, document).run();
  } catch (const WalkFailure& failure) {
    return failure.what;
  }
  return "";
}

}  // namespace qlm
