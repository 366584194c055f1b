#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "frame/frame.h"
#include "support/scripted_backend.h"
#include "support/screen_text.h"
#include "support/temp_directory.h"
#include "viewer/viewer.h"
#include "viewer/document_scan.h"
#include "viewer/scan_progress.h"

namespace qlm::test {

namespace {

// Every cell of a screen, glyphs and colours, row by row.
std::vector<std::string> picture(const CellScreen& screen) {
  std::vector<std::string> rows;
  for (int y = 1; y <= SCREEN_ROWS; ++y) rows.push_back(row_text(screen, y) + "|" + row_colours(screen, y));
  return rows;
}

// The same with columns 67-79 of row 25 left out, where the progress stands.
std::vector<std::string> picture_without_progress(const CellScreen& screen) {
  std::vector<std::string> rows = picture(screen);
  rows.back() = row_text(screen, 25, 1, 66) + row_text(screen, 25, 80, 80) + "|" + row_colours(screen, 25, 1, 66) +
                row_colours(screen, 25, 80, 80);
  return rows;
}

// Lines of list text, blocks long, with the term on the line that holds the
// given per cent of it (none for a negative one).
std::string list_of_blocks(int blocks, std::string_view term, int per_cent) {
  std::string text;
  const std::size_t size = static_cast<std::size_t>(blocks) * SCAN_BLOCK_SIZE;
  const std::size_t term_at = per_cent < 0 ? size : size / 100 * static_cast<std::size_t>(per_cent);
  for (int n = 1; text.size() < size; ++n) {
    const bool with_term = text.size() >= term_at && text.size() < term_at + 80 && per_cent >= 0;
    text += "REGEL" + std::to_string(n % 1000) + ".ZIP  Programma voor het maken van lijsten" +
            (with_term ? " " + std::string(term) : std::string()) + "\r\n";
  }
  text.resize(size);
  return text;
}

// What a search shows, present by present.
struct Presented {
  std::int64_t clock_ms;
  CellScreen screen;
};

}  // namespace

// The viewer on the scripted backend with a document open and its first page
// shown, as the key loop leaves it before a search.
struct SearchRun {
  explicit SearchRun(const std::string& name) {
    EXPECT_EQ(state.view_file.open(name), 0);
    EXPECT_EQ(state.view_file.length(state.file_size), 0);
    console.set_window(VIEW_AREA);
    viewer.show_page();
  }
  // Searches from the start of the document with the clock moving on by
  // step_ms at each reading; keeps each present.
  void search(std::string_view term, std::int64_t step_ms) {
    backend.after_each_present = [this](const CellScreen& screen) {
      presented.push_back(Presented{backend.clock_now_ms, screen});
    };
    backend.clock_step_ms = step_ms;
    started_ms = backend.clock_now_ms;
    state.search_text = term;
    state.search_length = static_cast<std::int16_t>(term.size());
    state.match_end = 0;
    viewer.find_text(state.search_text);
  }
  // The presents whose row 25 shows the progress.
  std::vector<const Presented*> with_progress() const {
    std::vector<const Presented*> out;
    for (const Presented& p : presented) {
      if (row_text(p.screen, 25, 67, 75) == "Positie: ") out.push_back(&p);
    }
    return out;
  }

  ScriptedBackend backend;
  TextConsole console{backend};
  ViewerState state;
  ScreenSave save;
  Viewer viewer{console, state, save};
  std::int64_t started_ms = 0;
  std::vector<Presented> presented;
};

class ScanProgressTest : public ::testing::Test {
 protected:
  TempDirectory directory;
};

TEST_F(ScanProgressTest, ALongScanShowsHowFarItHasComeInTheFormOfThePositionIndicator) {
  const int blocks = 40;
  directory.write("DOC.TXT", list_of_blocks(blocks, "ZONNEBLOEM", 75));
  SearchRun run("DOC.TXT");
  run.backend.type("x");  // typed during the scan: kept for afterwards
  run.search("ZONNEBLOEM", 40);

  const std::vector<const Presented*> progress = run.with_progress();
  ASSERT_GE(progress.size(), 3u);
  // The figures that the block offsets give, as the indicator rounds them.
  std::set<std::string> block_figures;
  for (int k = 0; k < blocks; ++k) {
    block_figures.insert(format_fixed(static_cast<double>(k) * SCAN_BLOCK_SIZE / static_cast<double>(run.state.file_size) * 100, 3, 0));
  }
  const std::string hint = " Zoeken op: ZONNEBLOEM. . .";
  int last_figure = -1;
  std::int64_t last_ms = -1;
  for (const Presented* p : progress) {
    SCOPED_TRACE(testing::Message() << "at " << p->clock_ms - run.started_ms << " ms");
    // Not before the scan has run for more than 0.3 s, then a few times a second.
    EXPECT_GT(p->clock_ms - run.started_ms, 300);
    if (last_ms >= 0) {
      EXPECT_GE(p->clock_ms - last_ms, 100);
      EXPECT_LE(p->clock_ms - last_ms, 500);
    }
    last_ms = p->clock_ms;
    // "Positie: NN%" in columns 67-79, black on light grey, beside the hint line.
    const std::string figure = row_text(p->screen, 25, 76, 78);
    EXPECT_EQ(row_text(p->screen, 25, 79, 79), "%");
    EXPECT_EQ(row_colours(p->screen, 25, 1, 80), std::string(80, '#'));
    EXPECT_EQ(row_text(p->screen, 25, 1, 66), hint + std::string(66 - hint.size(), ' '));
    EXPECT_EQ(block_figures.count(figure), 1u) << "'" << figure << "' is no offset of a block";
    const int value = std::stoi(figure);
    EXPECT_GE(value, last_figure);
    EXPECT_LE(value, 75);
    last_figure = value;
  }
  EXPECT_GE(last_figure, 50);

  // The outcome is that of the same search without the progress.
  SearchRun still("DOC.TXT");
  still.search("ZONNEBLOEM", 0);
  EXPECT_EQ(picture(run.console.screen()), picture(still.console.screen()));
  EXPECT_EQ(run.state.match_end, still.state.match_end);
  EXPECT_EQ(run.state.top_offset, still.state.top_offset);
  EXPECT_EQ(run.backend.keys_left(), 1u);
}

TEST_F(ScanProgressTest, AScanThatEndsWithinAThirdOfASecondLeavesRowTwentyFiveAsBefore) {
  // The clock is read once as the scan starts and once before each block.
  struct Case {
    const char* name;
    int blocks;
    int term_at;  // per cent, or -1 for none
    std::int64_t step_ms;
    bool shows_progress;
  };
  const Case cases[] = {
      {"five blocks, the last read at 300 ms: nothing found", 5, -1, 60, false},
      {"six blocks, the last read at 360 ms: nothing found", 6, -1, 60, true},
      {"found in the fifth block at 300 ms", 8, 60, 60, false},
      {"found in the sixth block at 360 ms", 8, 70, 60, true},
      {"a short document on a slow clock", 1, 50, 250, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    directory.write("DOC.TXT", list_of_blocks(c.blocks, "ZONNEBLOEM", c.term_at));
    SearchRun run("DOC.TXT");
    run.search("ZONNEBLOEM", c.step_ms);
    SearchRun still("DOC.TXT");
    still.search("ZONNEBLOEM", 0);

    EXPECT_EQ(run.with_progress().empty(), !c.shows_progress);
    ASSERT_EQ(run.presented.size(), still.presented.size() + run.with_progress().size());
    if (!c.shows_progress) {
      // Present by present, the same screens and the same beeps.
      for (std::size_t k = 0; k < run.presented.size(); ++k) {
        EXPECT_EQ(picture(run.presented[k].screen), picture(still.presented[k].screen)) << "present " << k;
      }
      EXPECT_EQ(run.backend.events, still.backend.events);
    }
    // Either way, the progress changes no other cell, and the outcome is the same.
    std::size_t k = 0;
    for (const Presented& p : run.presented) {
      if (row_text(p.screen, 25, 67, 75) == "Positie: ") {
        EXPECT_EQ(picture_without_progress(p.screen), picture_without_progress(still.presented[k - 1].screen));
      } else {
        EXPECT_EQ(picture(p.screen), picture(still.presented[k++].screen));
      }
    }
    EXPECT_EQ(picture(run.console.screen()), picture(still.console.screen()));
  }
}

TEST_F(ScanProgressTest, TheBreakKeyEndsALongScanAtOnce) {
  directory.write("DOC.TXT", list_of_blocks(40, "ZONNEBLOEM", -1));
  SearchRun run("DOC.TXT");
  // The break key comes as the progress first shows.
  std::int64_t clock_reads_at_break = 0;
  run.backend.after_each_present = [&](const CellScreen& screen) {
    if (row_text(screen, 25, 67, 75) == "Positie: " && clock_reads_at_break == 0) {
      clock_reads_at_break = run.backend.clock_now_ms / run.backend.clock_step_ms;
      run.backend.break_flag() = 1;
    }
  };
  run.backend.clock_step_ms = 40;
  run.state.search_text = "ZONNEBLOEM";
  run.state.search_length = 10;
  try {
    run.viewer.find_text(run.state.search_text);
    FAIL() << "the scan ran to its end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  // No block was read after it: the clock was read once more at most.
  ASSERT_GT(clock_reads_at_break, 0);
  EXPECT_LE(run.backend.clock_now_ms / run.backend.clock_step_ms, clock_reads_at_break + 1);
  // "^C" where the cursor stood: the top of the view area.
  EXPECT_EQ(row_text(run.console.screen(), 2, 1, 2), "^C");
}

}  // namespace qlm::test
