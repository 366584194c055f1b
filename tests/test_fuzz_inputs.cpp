// Every seed of the fuzz corpus and every input that once failed the
// viewer's checks, run through the same checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_directory.h"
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
    ASSERT_TRUE(std::filesystem::is_directory(directory)) << directory;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      EXPECT_EQ(run_viewer_script(read_file(entry.path())), "") << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no seed found";
}

// The fuzzer runs the harness millions of times: each run must take its
// scratch file away again.
TEST(FuzzInputs, ARunLeavesNothingInTheTemporaryDirectory) {
  TempDirectory scratch;
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("TMPDIR", scratch.path().c_str(), 1);
  const std::string keys_then_document = std::string("\x02\x00\x01\x00", 4) + "Regel 1\r\nRegel 2\r\n";
  const std::string failure = run_viewer_script(keys_then_document);
  if (previous != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace qlm::test
