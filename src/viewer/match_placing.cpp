// The page after the search has found an occurrence: the occurrence stands
// on it, as a rule on its sixth row, below the five rows before it; on the
// first page where the first page shows it; on the last page where the page
// would pass the end of the document. The page is drawn as paging draws the
// page of the same top.
#include <algorithm>

#include "viewer/viewer.h"

namespace qlm {

namespace {

constexpr std::size_t ROWS_ABOVE_MATCH = 5;

}  // namespace

// The top of a page that shows the occurrence from start to end whole: the
// row start five rows above the occurrence's first row, or a nearer one where
// the page from there would end before the occurrence or an end marker would
// stop its drawing before it.
std::int64_t Viewer::top_showing_occurrence(std::int64_t start, std::int64_t end) {
  const auto shows = [&](std::int64_t top) {
    return page_end_at(top) >= end && !end_marker_between(top + 1, start);
  };
  if (shows(0)) return 0;
  const std::vector<std::int64_t> starts =
      row_starts_between(std::max<std::int64_t>(0, start - READ_WINDOW_SIZE), start + 1);
  // starts.back() begins the occurrence's first row; farthest first.
  const std::size_t count = starts.size();
  for (std::size_t above = std::min(ROWS_ABOVE_MATCH + 1, count); above > 0; --above) {
    const std::int64_t top = starts[count - above];
    if (shows(top)) return top;
  }
  // An end marker before the occurrence in its own row: the page begins with
  // the marker, whose glyph the first byte of a page always shows.
  for (std::int64_t top = start; top > 0 && start - top < READ_WINDOW_SIZE; --top) {
    if (shows(top)) return top;
  }
  return start;
}

void Viewer::place_page_after_match() {
  walked_tops_.clear();
  const std::int64_t start = vs_.match_end - vs_.search_length;
  std::int64_t top = top_showing_occurrence(start, vs_.match_end);
  if (top > 0 && page_passes_end(top)) {
    const std::int64_t last = last_page_top();
    if (last <= top && !end_marker_between(last + 1, start)) top = last;
  }
  vs_.top_offset = top;
  con_.set_colours(palette::TEXT);
  draw_page();
}

}  // namespace qlm
