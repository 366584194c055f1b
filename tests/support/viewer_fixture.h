// A viewer with a document open on the scripted backend: the state that the
// opening leaves before the key loop runs, in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"
#include "support/temp_directory.h"
#include "viewer/viewer.h"

namespace qlm::test {

class ViewerFixture : public ::testing::Test {
 protected:
  ViewerFixture() : console(backend), viewer(console, state, save) {}

  // Writes the document and opens it; the view area is the window.
  void open(std::string_view content, const std::string& name = "DOC.TXT") {
    directory.write(name, content);
    open_existing(name);
  }
  void open_existing(const std::string& name) {
    ASSERT_EQ(state.view_file.open(name), 0);
    std::int64_t size = 0;
    ASSERT_EQ(state.view_file.length(size), 0);
    state.file_size = size;
    state.match_end = 0;
    console.set_window(VIEW_AREA);
  }
  // Shows the page at an offset, as the key loop does at its start.
  void show_page_at(std::int64_t offset) {
    state.top_offset = offset;
    viewer.show_page();
  }

  // The view area, screen rows 2-24, trimmed: element 0 is window row 1.
  std::vector<std::string> view() const { return rows_trimmed(console.screen(), 2, 24); }
  // The view area's first n rows.
  std::vector<std::string> view_rows(int n) const { return rows_trimmed(console.screen(), 2, 1 + n); }
  std::string screen_row(int row) const { return row_trimmed(console.screen(), row); }

  TempDirectory directory;
  ScriptedBackend backend;
  TextConsole console;
  ViewerState state;
  ScreenSave save;
  Viewer viewer;
};

// A paging key forward and its counterpart backward.
struct MovePair {
  const char* name;
  void (Viewer::*forward)();
  void (Viewer::*backward)();
};
inline constexpr MovePair BY_PAGE{"PgDn and PgUp", &Viewer::page_down, &Viewer::page_up};
inline constexpr MovePair BY_ROW{"Down and Up", &Viewer::line_down, &Viewer::line_up};

// "Regel a" ... "Regel b", as the rows of a page show them.
inline std::vector<std::string> regels(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back("Regel " + std::to_string(i));
  return out;
}

// Rows padded with empty ones up to n.
inline std::vector<std::string> padded(std::vector<std::string> rows, std::size_t n = 23) {
  rows.resize(n);
  return rows;
}

}  // namespace qlm::test
