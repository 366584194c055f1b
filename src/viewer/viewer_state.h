// The viewer's record: the open document, the read window over it, the
// page's place, the search and the last key.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/document_file.h"
#include "viewer/read_window.h"

namespace qlm {

inline constexpr int PAGE_LINES = 22;
inline constexpr std::size_t SEARCH_TEXT_MAX = 10;

struct ViewerState {
  // The document being viewed; opened and closed by the opening.
  DocumentFile view_file;
  // The last 4096 bytes (or fewer) read from view_file.
  ReadWindow read_window;
  // File offset of the first byte on the page: a line start, or the start of
  // a row within a line too long for one row. Offsets are 64-bit so that
  // documents of 2 GiB and more work.
  std::int64_t top_offset = 0;
  // Size of the open document in bytes, as it was when it was opened.
  std::int64_t file_size = 0;
  // Just past the last byte of the current occurrence; 0 when there is none.
  std::int64_t match_end = 0;
  // Length of the term when the last search entry ended, 0 to 10.
  std::int16_t search_length = 0;
  // The search term, in upper case, at most 10 bytes.
  std::string search_text;
  // The last key byte read; 1 once a special key, the search entry or the
  // help box has been handled, a value that no key acts on.
  std::uint8_t last_key = 0;
};

}  // namespace qlm
