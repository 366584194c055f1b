#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <random>
#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "viewer/document_scan.h"
#include "viewer/text_scan.h"

namespace qlm::test {

namespace {

// Keeps the offsets that the scan says it reached.
struct ReachedOffsets final : ScanWatcher {
  std::vector<std::int64_t> offsets;
  void reached(std::int64_t offset) override { offsets.push_back(offset); }
};

// The rule written out plainly: the first offset from `from` on whose bytes,
// put in upper case, equal the term, the whole term lying before `end`.
std::int64_t naive_find(const std::string& bytes, std::string_view term, std::int64_t from, std::int64_t end) {
  const auto length = static_cast<std::int64_t>(term.size());
  end = std::min<std::int64_t>(end, static_cast<std::int64_t>(bytes.size()));
  for (std::int64_t i = from; i + length <= end; ++i) {
    bool match = true;
    for (std::int64_t j = 0; j < length && match; ++j) {
      match = upper_case(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i + j)])) ==
              static_cast<std::uint8_t>(term[static_cast<std::size_t>(j)]);
    }
    if (match) return i;
  }
  return -1;
}

// The term as a document might hold it: letters in either case.
std::string mixed_case(std::string_view term, std::uint32_t seed) {
  std::string out(term);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z' && (seed++ % 3) == 0) c = static_cast<char>(c + 32);
  }
  return out;
}

class DocumentScanTest : public ::testing::Test {
 protected:
  void write(const std::string& content) {
    directory.write("DOC.TXT", content);
    file.close();
    ASSERT_EQ(file.open("DOC.TXT"), 0);
  }
  // Puts bytes in place over the document that is open.
  void overwrite(std::int64_t at, std::string_view bytes) const {
    const int fd = ::open("DOC.TXT", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  std::int64_t scan(std::string_view term, std::int64_t from, std::int64_t end) {
    const ScanResult result = scan_document(file, term, from, end, watcher);
    EXPECT_EQ(result.failed, ScanStep::none);
    return result.start;
  }

  TempDirectory directory;
  DocumentFile file;
  ReachedOffsets watcher;
};

}  // namespace

TEST_F(DocumentScanTest, FindsTheTermAtEveryOffsetAroundTheEdgesOfTheBlocks) {
  // The blocks are read from the start offset on; an occurrence that begins
  // anywhere from a few bytes before an edge to just after it, and so may
  // lie across it, is found where it stands, and not when the end offset
  // cuts off its last byte.
  const std::int64_t size = 2 * SCAN_BLOCK_SIZE + 4096 + 64;
  write(std::string(static_cast<std::size_t>(size), '.'));
  for (const std::int64_t from : {0, 4095}) {
    for (const std::string_view term : {"Q", "EN", "KWE", "ZEBRA QUUX"}) {
      const auto length = static_cast<std::int64_t>(term.size());
      for (const std::int64_t edge : {from + SCAN_BLOCK_SIZE, from + 2 * SCAN_BLOCK_SIZE}) {
        for (std::int64_t at = edge - length - 1; at <= edge + 1; ++at) {
          SCOPED_TRACE(testing::Message() << "term " << term << ", from " << from << ", at edge " << edge << " + "
                                          << at - edge);
          const std::string placed = mixed_case(term, static_cast<std::uint32_t>(at));
          overwrite(at, placed);
          EXPECT_EQ(scan(term, from, size), at);
          EXPECT_EQ(scan(term, from, at + length), at);
          EXPECT_EQ(scan(term, from, at + length - 1), -1);
          EXPECT_EQ(scan(term, at + 1, size), -1);
          overwrite(at, std::string(placed.size(), '.'));
        }
      }
    }
  }
}

TEST_F(DocumentScanTest, AgreesWithThePlainRuleOnRandomDocuments) {
  // Documents of up to three blocks and a half from a small alphabet, so that
  // candidates and near misses are frequent; the term stands, in mixed case,
  // near a block edge in most of them, and the scan starts and ends at random
  // offsets.
  const char alphabet[] = {'e', 'E', 'n', 'N', 'q', ' ', '\x82', '[', '{', '\r', '\n'};
  const char term_alphabet[] = {'E', 'N', 'Q', ' ', '\x82', '[', '{'};
  std::mt19937 random(15);
  for (int round = 0; round < 80; ++round) {
    std::string term(1 + random() % 10, ' ');
    for (char& t : term) t = term_alphabet[random() % sizeof term_alphabet];
    std::string content(random() % (7 * SCAN_BLOCK_SIZE / 2), '.');
    for (char& c : content) c = alphabet[random() % sizeof alphabet];
    const auto size = static_cast<std::int64_t>(content.size());
    const std::int64_t from = size == 0 ? 0 : static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(size));
    const std::int64_t edge = from + SCAN_BLOCK_SIZE * (1 + static_cast<std::int64_t>(random() % 3));
    const std::int64_t at = edge - static_cast<std::int64_t>(random() % (term.size() + 2));
    if (random() % 4 != 0 && at >= 0 && at + static_cast<std::int64_t>(term.size()) <= size) {
      content.replace(static_cast<std::size_t>(at), term.size(), mixed_case(term, random()));
    }
    const std::int64_t end = random() % 3 == 0 ? from + static_cast<std::int64_t>(random() % (size + 1)) : size;
    write(content);
    ASSERT_EQ(scan(term, from, end), naive_find(content, term, from, end))
        << "round " << round << ": term '" << term << "', from " << from << ", end " << end << " of " << size;
  }
}

TEST_F(DocumentScanTest, ReachesEachBlockOnceInOrder) {
  const std::int64_t size = 5 * SCAN_BLOCK_SIZE + 100;
  write(std::string(static_cast<std::size_t>(size), 'x'));
  struct Case {
    std::int64_t from, end;
    std::vector<std::int64_t> reached;
  };
  const std::int64_t B = SCAN_BLOCK_SIZE;
  const Case cases[] = {
      {0, size, {0, B, 2 * B, 3 * B, 4 * B, 5 * B}},
      {7, 2 * B + 7, {7, B + 7}},
      {7, 2 * B + 8, {7, B + 7, 2 * B + 7}},
      {size - 1, size, {size - 1}},
      {size, size, {}},
      {size + 5, size, {}},
  };
  for (const Case& c : cases) {
    watcher.offsets.clear();
    EXPECT_EQ(scan("Q", c.from, c.end), -1);
    EXPECT_EQ(watcher.offsets, c.reached) << "from " << c.from << " to " << c.end;
  }
}

TEST_F(DocumentScanTest, StopsAtTheEndOfAFileCutShortWhileViewed) {
  // The end offset is the size the document had when it was opened; a file
  // cut shorter since is scanned to its new end.
  write(std::string(SCAN_BLOCK_SIZE + 10, '.') + "zebra");
  EXPECT_EQ(scan("ZEBRA", 0, 10 * SCAN_BLOCK_SIZE), SCAN_BLOCK_SIZE + 10);
  EXPECT_EQ(scan("ZEBRAS", 0, 10 * SCAN_BLOCK_SIZE), -1);
}

TEST_F(DocumentScanTest, ReportsAFailedRead) {
  write("some text");
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  // The document's descriptor now stands for a directory: reads fail.
  const int directory_fd = ::open("sub", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory_fd, 0);
  ASSERT_EQ(::dup2(directory_fd, file.descriptor()), file.descriptor());
  ::close(directory_fd);
  const ScanResult result = scan_document(file, "TEXT", 0, 9, watcher);
  EXPECT_EQ(result.failed, ScanStep::read);
  EXPECT_EQ(result.error, EISDIR);
  EXPECT_EQ(result.start, -1);
}

}  // namespace qlm::test
