// The scan on several workers against the rule written out plainly, one byte
// after the other, on one thread. Small blocks and pieces make a short
// document cross many of them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "viewer/document_scan.h"
#include "viewer/text_scan.h"

namespace qlm::test {

namespace {

// The first offset from `from` on whose bytes, put in upper case, equal the
// term, the whole term lying before `end` and before the end of the file.
std::int64_t plain_find(const std::string& bytes, std::string_view term, std::int64_t from, std::int64_t end) {
  const auto length = static_cast<std::int64_t>(term.size());
  end = std::min<std::int64_t>(end, static_cast<std::int64_t>(bytes.size()));
  for (std::int64_t i = from; i + length <= end; ++i) {
    std::int64_t j = 0;
    while (j < length && upper_case(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i + j)])) ==
                             static_cast<std::uint8_t>(term[static_cast<std::size_t>(j)])) {
      ++j;
    }
    if (j == length) return i;
  }
  return -1;
}

// The offsets a scan of one thread tells, block after block: each block it
// reads, up to the one in which it finds the occurrence or meets the end of
// the file.
std::vector<std::int64_t> blocks_of_one_thread(std::int64_t size, std::int64_t from, std::int64_t end,
                                               std::int64_t block, std::int64_t found_end) {
  std::vector<std::int64_t> offsets;
  for (std::int64_t at = from; at < end; at += block) {
    offsets.push_back(at);
    const std::int64_t block_end = std::min(at + block, end);
    if ((found_end >= 0 && found_end <= block_end) || block_end > size) break;
  }
  return offsets;
}

struct ReachedOffsets final : ScanWatcher {
  std::vector<std::int64_t> offsets;
  void reached(std::int64_t offset) override { offsets.push_back(offset); }
};

// Stops the scan, as the break key does, at the n-th offset it is told.
struct BreakAt final : ScanWatcher {
  explicit BreakAt(int n) : left(n) {}
  int left;
  void reached(std::int64_t) override {
    if (--left == 0) throw std::runtime_error("break");
  }
};

class ParallelScanTest : public ::testing::Test {
 protected:
  void write(const std::string& content) {
    directory.write("DOC.TXT", content);
    file.close();
    ASSERT_EQ(file.open("DOC.TXT"), 0);
  }

  TempDirectory directory;
  DocumentFile file;
};

ScanPlan plan_of(int workers, std::int64_t block_size, std::int64_t blocks_a_piece) {
  ScanPlan plan;
  plan.workers = workers;
  plan.block_size = block_size;
  plan.piece_size = block_size * blocks_a_piece;
  return plan;
}

}  // namespace

TEST_F(ParallelScanTest, AgreesWithTheOneByteRuleWhateverTheWorkersBlocksAndPieces) {
  // A small alphabet, so that near misses are frequent; the cases of the
  // letters, bytes of 128 and above, the end marker 26 and line ends. Most
  // documents hold the term, in either case, where it straddles the edge of
  // a piece (or of a block) or ends just at one.
  const char alphabet[] = {'e', 'E', 'n', 'N', 'q', ' ', '\x82', '\x1A', '[', '{', '\r', '\n'};
  const char term_alphabet[] = {'E', 'N', 'Q', ' ', '\x82', '\x1A', '['};
  std::mt19937 random(21);
  const auto below = [&](std::int64_t n) { return n <= 0 ? 0 : static_cast<std::int64_t>(random() % n); };
  for (int round = 0; round < 600; ++round) {
    const ScanPlan plan = plan_of(1 + static_cast<int>(below(4)), 1 + below(24), 1 + below(4));
    std::string term(static_cast<std::size_t>(1 + below(10)), ' ');
    for (char& t : term) t = term_alphabet[below(sizeof term_alphabet)];
    std::string content(static_cast<std::size_t>(below(plan.piece_size * 12)), '.');
    for (char& c : content) c = alphabet[below(sizeof alphabet)];
    const auto size = static_cast<std::int64_t>(content.size());
    const std::int64_t from = below(size / 2);
    const std::int64_t edge = from + (1 + below(6)) * (below(2) == 0 ? plan.piece_size : plan.block_size);
    const std::int64_t at = edge - below(static_cast<std::int64_t>(term.size()) + 1);
    if (below(5) != 0 && at >= from && at + static_cast<std::int64_t>(term.size()) <= size) {
      for (std::size_t j = 0; j < term.size(); ++j) {
        const char t = term[j];
        const bool lower = t >= 'A' && t <= 'Z' && below(2) == 0;
        content[static_cast<std::size_t>(at) + j] = lower ? static_cast<char>(t + 32) : t;
      }
    }
    // The end of the range: the size, short of it, or past it (a file cut
    // short while it is viewed).
    const std::vector<std::int64_t> ends = {size, from + below(size - from + 1), size + 1 + below(40)};
    const std::int64_t end = ends[static_cast<std::size_t>(below(3))];
    write(content);
    const std::int64_t expected = plain_find(content, term, from, end);
    ReachedOffsets watcher;
    const ScanResult result = scan_document(file, term, from, end, watcher, plan);
    SCOPED_TRACE(testing::Message() << "round " << round << ": term '" << term << "', from " << from << ", end " << end
                                    << " of " << size << "; " << plan.workers << " workers, blocks of "
                                    << plan.block_size << ", pieces of " << plan.piece_size);
    ASSERT_EQ(result.failed, ScanStep::none);
    ASSERT_EQ(result.start, expected);
    const std::int64_t found_end = expected < 0 ? -1 : expected + static_cast<std::int64_t>(term.size());
    ASSERT_EQ(watcher.offsets, blocks_of_one_thread(size, from, end, plan.block_size, found_end));
  }
}

TEST_F(ParallelScanTest, FindsTheFirstOccurrenceWhenALaterPieceHoldsOneToo) {
  // Every piece but the first few holds the term near its start, so the
  // workers on later pieces find theirs first; the scan still answers with
  // the first in the document, wherever it stands.
  const std::int64_t piece = 64;
  std::string content(static_cast<std::size_t>(piece * 40), '.');
  for (std::int64_t p = 6; p < 40; ++p) content.replace(static_cast<std::size_t>(p * piece + 3), 3, "KWE");
  for (const std::int64_t first : {std::int64_t{0}, piece - 1, piece - 3, 2 * piece + 30, 5 * piece + 62}) {
    std::string document = content;
    document.replace(static_cast<std::size_t>(first), 3, "kwe");
    write(document);
    for (const int workers : {1, 2, 3, 8}) {
      ReachedOffsets watcher;
      const ScanResult result = scan_document(file, "KWE", 0, static_cast<std::int64_t>(document.size()), watcher,
                                              plan_of(workers, 16, piece / 16));
      EXPECT_EQ(result.start, first) << workers << " workers";
    }
  }
}

TEST_F(ParallelScanTest, TellsTheBlocksInOrderWhileTheWorkersRun) {
  // A scan long enough that the waiting thread looks at the workers many
  // times before they end: it tells each block once, in order, however the
  // workers' pieces interleave, up to the block that holds the occurrence.
  const std::int64_t size = 24 << 20;
  std::string content(static_cast<std::size_t>(size), 'e');
  const std::int64_t at = size - size / 10 - 2;
  content.replace(static_cast<std::size_t>(at), 4, "eeNe");
  write(content);
  const ScanPlan plan = plan_of(3, 4096, 5);
  ReachedOffsets watcher;
  const ScanResult result = scan_document(file, "EENE", 0, size, watcher, plan);
  EXPECT_EQ(result.start, at);
  EXPECT_EQ(watcher.offsets, blocks_of_one_thread(size, 0, size, plan.block_size, at + 4));
}

TEST_F(ParallelScanTest, AWatcherThatStopsTheScanLeavesNoWorkerBehind) {
  // The break key throws out of the watcher: the workers are stopped and
  // waited for on the way out, and the next scan of the document runs as
  // any other.
  std::string content(64 * 1024, '.');
  content.replace(content.size() - 10, 5, "ZEBRA");
  write(content);
  const ScanPlan plan = plan_of(4, 64, 4);
  for (const int n : {1, 2, 50}) {
    BreakAt breaking(n);
    EXPECT_THROW(scan_document(file, "ZEBRA", 0, static_cast<std::int64_t>(content.size()), breaking, plan),
                 std::runtime_error);
    ReachedOffsets watcher;
    EXPECT_EQ(scan_document(file, "ZEBRA", 0, static_cast<std::int64_t>(content.size()), watcher, plan).start,
              static_cast<std::int64_t>(content.size()) - 10);
  }
}

TEST_F(ParallelScanTest, AFailedReadEndsTheScanWithItsErrorAtItsBlock) {
  write(std::string(5000, 'x'));
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  // The document's descriptor now stands for a directory: every read fails.
  const int directory_fd = ::open("sub", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory_fd, 0);
  ASSERT_EQ(::dup2(directory_fd, file.descriptor()), file.descriptor());
  ::close(directory_fd);
  for (const int workers : {1, 3}) {
    ReachedOffsets watcher;
    const ScanResult result = scan_document(file, "TEXT", 100, 5000, watcher, plan_of(workers, 64, 2));
    EXPECT_EQ(result.failed, ScanStep::read);
    EXPECT_EQ(result.error, EISDIR);
    EXPECT_EQ(result.start, -1);
    EXPECT_EQ(watcher.offsets, std::vector<std::int64_t>{100});
  }
}

TEST(ScanPlan, TakesAWorkerForEachCoreTheProcessMayRunOn) {
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int cores = CPU_COUNT(&allowed);
  EXPECT_EQ(scan_plan_for_this_machine().workers, std::clamp(cores, 1, SCAN_WORKERS_MAX));
  // As under taskset -c with one core: one worker.
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const ScanPlan plan = scan_plan_for_this_machine();
  ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(plan.workers, 1);
  EXPECT_EQ(plan.block_size, SCAN_BLOCK_SIZE);
  EXPECT_EQ(plan.piece_size % plan.block_size, 0);
}

}  // namespace qlm::test
