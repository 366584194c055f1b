// A viewer as the program sets it up for a document, over a backend of the
// benchmark's choice: the view area is the window and no match is current.
#pragma once

#include <stdexcept>
#include <string>

#include "console/boxes.h"
#include "console/text_console.h"
#include "support/scripted_backend.h"
#include "viewer/viewer.h"

namespace qlm::bench {

template <typename Backend = ScriptedBackend>
struct ViewerBench {
  explicit ViewerBench(const std::string& path) {
    std::int64_t size = 0;
    if (state.view_file.open(path) != 0 || state.view_file.length(size) != 0) {
      throw std::runtime_error("cannot open " + path);
    }
    state.file_size = size;
    state.match_end = 0;
    console.set_window(1, 2, 80, 24);
  }

  Backend backend;
  TextConsole console{backend};
  ViewerState state;
  ScreenSave save;
  Viewer viewer{console, state, save};
};

}  // namespace qlm::bench
