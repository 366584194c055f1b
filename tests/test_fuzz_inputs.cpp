// Every seed of the fuzz corpus and every input that once failed the
// viewer's checks, run through the same checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "viewer_harness.h"

namespace qlm::test {

namespace {
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}
}  // namespace

TEST(FuzzInputs, SeedsAndRegressionsKeepTheViewerSound) {
  int inputs = 0;
  for (const char* folder : {"fuzz/corpus", "fuzz/regressions"}) {
    const std::filesystem::path directory = std::filesystem::path(QLM_SOURCE_DIR) / folder;
    if (!std::filesystem::exists(directory)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      EXPECT_EQ(run_viewer_script(read_file(entry.path())), "") << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no seed found";
}

}  // namespace qlm::test
