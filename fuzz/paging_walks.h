// The paging's rules, checked by walking a document with the paging keys:
// the fuzz target runs them on its inputs and the tests on every line length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/text_console.h"
#include "viewer/viewer.h"

namespace qlm {

// The rows of a document held in memory, found without the viewer: a row
// ends with a line end or with the byte written in column 80, drawn from
// column 1, and is cut where 4096 bytes from its start hold no such end.
class DocumentRows {
 public:
  explicit DocumentRows(std::string_view document);

  // Every row start in order, from offset 0; the document's size is none.
  const std::vector<std::int64_t>& starts() const { return starts_; }
  bool is_start(std::int64_t offset) const;
  std::int64_t next(std::int64_t row) const;
  // The start of the row before the one at `row`.
  std::int64_t previous(std::int64_t row) const;
  // Just past the rows of the page at top: 22 rows, as far as they lie whole
  // within the 4096 bytes from top (the first row always).
  std::int64_t page_end(std::int64_t top) const;
  // The page before `top`: one whose 22 rows end exactly there, where there
  // is one; otherwise 22 rows back, or the first row within the 4096 bytes
  // before it.
  std::int64_t page_start_before(std::int64_t top) const;
  // Some place within the 4096 bytes before `top` has a page of 22 rows that
  // ends exactly there.
  bool page_ends_at(std::int64_t top) const;
  // The page that reaches `top`: 22 rows back, or the first row within the
  // 4096 bytes before it, moved on until its page reaches `top`.
  std::int64_t page_reaching(std::int64_t top) const;
  std::int64_t last_page_top() const { return page_reaching(size()); }
  // The rest of the document from top fits on its page and holds fewer than
  // 21 line ends: paging there shows the last page instead.
  bool page_passes_end(std::int64_t top) const;
  std::int64_t size() const { return static_cast<std::int64_t>(document_.size()); }

 private:
  std::vector<int> rows_before(std::int64_t top) const;
  std::int64_t find_page_end(std::int64_t top) const;

  std::string_view document_;
  std::vector<std::int64_t> starts_;
  // The walks ask for the same pages again and again: each is found once.
  mutable std::unordered_map<std::int64_t, std::int64_t> page_ends_;
};

// Walks the viewer, which has the document open and the view area as its
// window: PgDn from the first page to the last and PgUp back, Down to the
// last page and Up back, with PgUp after every PgDn and Up after every Down.
// Every page must show the document from its top, with no row left out and
// none scrolled off. Returns an empty string, or what failed.
std::string check_paging_walks(Viewer& viewer, ViewerState& state, const TextConsole& console,
                               std::string_view document);

}  // namespace qlm
