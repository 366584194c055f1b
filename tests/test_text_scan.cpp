#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "viewer/text_scan.h"

namespace qlm::test {

namespace {

// Every vector path that this processor can run: each is checked by itself.
std::vector<ScanVectors> vector_paths() {
  std::vector<ScanVectors> paths;
  for (const ScanVectors v : {ScanVectors::portable, ScanVectors::avx2}) {
    if (processor_has(v)) paths.push_back(v);
  }
  return paths;
}

const char* name_of(ScanVectors vectors) { return vectors == ScanVectors::avx2 ? "avx2" : "portable"; }

int find_in(ScanVectors vectors, std::string_view bytes, std::string_view term) {
  return find_term_with(vectors, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                        term);
}

// The rule written out plainly: the first index whose bytes, put in upper
// case, equal the term, the whole term lying within the bytes.
int naive_find(const std::vector<std::uint8_t>& bytes, std::string_view term) {
  const int count = static_cast<int>(bytes.size());
  const int length = static_cast<int>(term.size());
  for (int i = 0; i + length <= count; ++i) {
    bool match = true;
    for (int j = 0; j < length && match; ++j) {
      match = upper_case(bytes[static_cast<std::size_t>(i + j)]) == static_cast<std::uint8_t>(term[j]);
    }
    if (match) return i;
  }
  return -1;
}

}  // namespace

struct ScanCase {
  const char* name;
  std::string bytes;
  std::string term;
  int expected;
};

TEST(TextScan, FindsTheFirstOccurrenceWithoutRegardToCase) {
  const ScanCase cases[] = {
      {"at the first byte", "abc def", "ABC", 0},
      {"ending with the last byte", "xx abc", "ABC", 3},
      {"cut off by the end", "xx ab", "ABC", -1},
      {"term longer than the bytes", "ab", "ABC", -1},
      {"no bytes", "", "A", -1},
      {"either case in the document", "xx aBc", "ABC", 3},
      {"lower-case candidate before an upper-case one", "aX Ab", "AB", 3},
      {"upper-case candidate before a lower-case one", "Ax ab", "AB", 3},
      {"failed candidates of both cases", "aAaAab", "AB", 4},
      {"blanks compared like any byte", "a b  a  b", " A  B", 4},
      {"first byte not a letter", "x[y {y", "{Y", 4},
      {"bracket is not the upper case of a brace", "{y", "[Y", -1},
      {"accented byte is its own upper case", "caf\x82 cafe", "CAFE", 5},
      {"accented byte matches only itself", "\x90\x82", "\x82", 1},
      {"a line end is an ordinary byte", "ab\r\nc", "B\r\nC", 1},
  };
  for (const ScanVectors path : vector_paths()) {
    for (const auto& c : cases) EXPECT_EQ(find_in(path, c.bytes, c.term), c.expected) << name_of(path) << ": " << c.name;
  }
}

TEST(TextScan, FindsAnOccurrenceAtAnyPlaceOfALongBlock) {
  // Candidates are sifted in blocks of 16, 32 and 64: an occurrence at every
  // place of a few of them, and a near miss with the right first and last
  // byte before it.
  for (const ScanVectors path : vector_paths()) {
    for (int at = 0; at <= 197; ++at) {
      std::string bytes(200, '.');
      bytes.replace(static_cast<std::size_t>(at), 3, "aBc");
      if (at >= 4) bytes.replace(static_cast<std::size_t>(at - 4), 3, "AbC");
      if (at >= 4) bytes[static_cast<std::size_t>(at - 3)] = 'x';
      EXPECT_EQ(find_in(path, bytes, "ABC"), at) << name_of(path) << " at " << at;
      EXPECT_EQ(find_in(path, bytes.substr(0, static_cast<std::size_t>(at) + 2), "ABC"), -1)
          << name_of(path) << " cut off at " << at;
    }
  }
}

TEST(TextScan, AgreesWithThePlainRuleOnRandomBytes) {
  // A small alphabet with letters in both cases, a blank, an accented byte,
  // a bracket and a brace makes candidates and near misses frequent; half of
  // the blocks get the term, in mixed case, at a random place.
  const std::uint8_t alphabet[] = {'a', 'A', 'b', 'B', 'c', 'C', ' ', 0x82, '[', '{', '.', '\n'};
  const std::uint8_t term_alphabet[] = {'A', 'B', 'C', ' ', 0x82, '[', '{'};
  for (const ScanVectors path : vector_paths()) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
      std::string term(1 + random() % 10, ' ');
      for (auto& t : term) t = static_cast<char>(term_alphabet[random() % sizeof term_alphabet]);
      std::vector<std::uint8_t> bytes(random() % 400);
      for (auto& b : bytes) b = alphabet[random() % sizeof alphabet];
      if (random() % 2 == 0 && bytes.size() >= term.size()) {
        const std::size_t at = random() % (bytes.size() - term.size() + 1);
        for (std::size_t j = 0; j < term.size(); ++j) {
          const auto t = static_cast<std::uint8_t>(term[j]);
          const bool lower = t >= 'A' && t <= 'Z' && random() % 2 == 0;
          bytes[at + j] = lower ? static_cast<std::uint8_t>(t + 32) : t;
        }
      }
      const int found = find_term_with(path, bytes.data(), static_cast<int>(bytes.size()), term);
      ASSERT_EQ(found, naive_find(bytes, term)) << name_of(path) << ", round " << round;
    }
  }
}

}  // namespace qlm::test
