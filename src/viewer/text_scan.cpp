#include "viewer/text_scan.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace qlm {

namespace {

// Sixteen bytes in one vector register (SSE2 on x86-64, NEON on ARM); the
// compiler's vector extension keeps the code free of per-platform branches.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes16 = std::int8_t __attribute__((vector_size(16)));  // a compare: 0 or -1 per byte

Bytes16 load16(const std::uint8_t* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Bit k set where lane k is all ones.
unsigned lane_bits(Lanes16 lanes) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
#else
  unsigned bits = 0;
  for (int k = 0; k < 16; ++k) bits |= (lanes[k] != 0 ? 1u : 0u) << k;
  return bits;
#endif
}

bool any_lane(Lanes16 lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// One byte of the term as a test on a document byte: (byte | mask) == key.
// For a letter the mask is the case bit, so that exactly its two cases pass;
// any other byte must be equal.
struct ByteTest {
  std::uint8_t mask;
  std::uint8_t key;
};

ByteTest test_for(std::uint8_t term_byte) {
  if (term_byte >= 'A' && term_byte <= 'Z') return ByteTest{0x20, static_cast<std::uint8_t>(term_byte | 0x20)};
  return ByteTest{0, term_byte};
}

// How often a byte of the term, in either case, turns up in the text of a
// list (a rough per mille of Dutch and English prose with file names, sizes
// and dates). It picks the term's rarest bytes, and says when even the two
// rarest are common enough to need a third.
constexpr std::array<std::uint8_t, 256> make_commonness() {
  std::array<std::uint8_t, 256> table{};
  struct Entry {
    char byte;
    std::uint8_t per_mille;
  };
  constexpr Entry entries[] = {
      {' ', 160}, {'E', 95}, {'N', 55}, {'A', 45}, {'T', 42}, {'I', 40}, {'R', 38}, {'O', 38}, {'S', 35},
      {'D', 30},  {'L', 25}, {'H', 18}, {'G', 17}, {'M', 16}, {'K', 14}, {'U', 14}, {'C', 13}, {'V', 12},
      {'P', 11},  {'0', 11}, {'1', 10}, {'.', 10}, {'B', 9},  {'W', 9},  {'2', 8},  {'9', 8},  {'J', 7},
      {'Z', 7},   {'F', 7},  {'3', 6},  {'4', 6},  {'5', 6},  {'6', 6},  {'7', 6},  {'8', 6},  {'-', 5},
      {',', 5},   {'Y', 3},  {'X', 2},  {'Q', 1},
  };
  for (const Entry& e : entries) table[static_cast<std::uint8_t>(e.byte)] = e.per_mille;
  return table;
}
constexpr std::array<std::uint8_t, 256> COMMONNESS = make_commonness();

// The bytes of the term that a candidate is sifted by, before it is compared
// whole: its two rarest, so that a term that begins with a common letter
// stops the scan only where both of its rare bytes stand at the right
// distance. Where even those two are common enough to meet a few times in
// every window (a term of e, n and t only), a third one keeps the scan from
// stopping at most of its blocks. A byte that list text hardly holds (q, x,
// y, and the bytes the table leaves out) sifts alone: it lets so few
// candidates through that a second test would cost more than it saves.
struct Sieve {
  int count;  // 1, 2 or 3
  std::array<int, 3> at;
  std::array<ByteTest, 3> tests;
};

// Two bytes whose per mille multiply to this meet about once in a thousand
// bytes of text, four times a window: often enough for a third to pay. Not
// so two bytes side by side: a pair of letters is far rarer in text than
// its letters are (EENNEE is sifted by its NN twice as fast without a third
// byte, E E E by its E_E a third faster with one).
constexpr int COMMON_PAIR = 1000;
// A byte at most this common sifts alone.
constexpr int RARE_ALONE = 3;

Sieve sieve_for(std::string_view term) {
  const int length = static_cast<int>(term.size());
  const auto byte_at = [&](int j) { return static_cast<std::uint8_t>(term[static_cast<std::size_t>(j)]); };
  const auto rarest_but = [&](int skip, int skip_too) {
    int best = -1;
    for (int j = 0; j < length; ++j) {
      if (j != skip && j != skip_too && (best < 0 || COMMONNESS[byte_at(j)] < COMMONNESS[byte_at(best)])) best = j;
    }
    return best;
  };
  // A term of one byte sifts by it alone; one of two bytes by both.
  const int first = rarest_but(-1, -1);
  const int second = length > 1 ? rarest_but(first, -1) : first;
  const int third = length > 2 ? rarest_but(first, second) : second;
  const bool apart = first - second > 1 || second - first > 1;
  const bool common =
      length > 2 && apart && COMMONNESS[byte_at(first)] * COMMONNESS[byte_at(second)] >= COMMON_PAIR;
  const bool rare = length == 1 || COMMONNESS[byte_at(first)] <= RARE_ALONE;
  return Sieve{rare ? 1 : common ? 3 : 2,
               {first, second, third},
               {test_for(byte_at(first)), test_for(byte_at(second)), test_for(byte_at(third))}};
}

bool matches_at(const std::uint8_t* at, std::string_view term) {
  for (std::size_t j = 0; j < term.size(); ++j) {
    if (upper_case(at[j]) != static_cast<std::uint8_t>(term[j])) return false;
  }
  return true;
}

// The first match among the candidates whose bits are set, bit k standing
// for the candidate at base + k; -1 when none matches.
int first_match(const std::uint8_t* bytes, int base, unsigned bits, std::string_view term) {
  for (; bits != 0; bits &= bits - 1) {
    const int i = base + std::countr_zero(bits);
    if (matches_at(bytes + i, term)) return i;
  }
  return -1;
}

// The sieve's first Tests bytes, as vectors held in registers through the
// scan: the lanes of the sixteen candidates from base on that pass them all.
template <int Tests>
struct Sifter {
  explicit Sifter(const Sieve& sieve) {
    for (std::size_t k = 0; k < Tests; ++k) {
      at[k] = sieve.at[k];
      mask[k] = Bytes16{} + sieve.tests[k].mask;
      key[k] = Bytes16{} + sieve.tests[k].key;
    }
  }
  [[gnu::always_inline]] Lanes16 operator()(const std::uint8_t* bytes, int base) const {
    Lanes16 lanes = (load16(bytes + base + at[0]) | mask[0]) == key[0];
    for (std::size_t k = 1; k < Tests; ++k) lanes &= (load16(bytes + base + at[k]) | mask[k]) == key[k];
    return lanes;
  }
  std::array<int, Tests> at{};
  std::array<Bytes16, Tests> mask{}, key{};
};

// The candidates are sifted 64 at a time, four vectors of sixteen, and only
// a block in which some candidate passes the sieve is looked at closer. A
// load reads at most the bytes of its own candidates' terms, so the vector
// loops stop where a load would pass count; the rest go one by one.
template <int Tests>
int scan(const std::uint8_t* bytes, int count, std::string_view term, const Sieve& sieve) {
  const Sifter<Tests> sift16(sieve);
  const int starts = count - static_cast<int>(term.size()) + 1;  // candidates 0 .. starts - 1
  int base = 0;
  for (; base + 64 <= starts; base += 64) {
    const Lanes16 a = sift16(bytes, base);
    const Lanes16 b = sift16(bytes, base + 16);
    const Lanes16 c = sift16(bytes, base + 32);
    const Lanes16 d = sift16(bytes, base + 48);
    if (!any_lane(a | b | c | d)) continue;
    const Lanes16 parts[] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) {
      const int found = first_match(bytes, base + 16 * k, lane_bits(parts[k]), term);
      if (found >= 0) return found;
    }
  }
  for (; base + 16 <= starts; base += 16) {
    const int found = first_match(bytes, base, lane_bits(sift16(bytes, base)), term);
    if (found >= 0) return found;
  }
  for (; base < starts; ++base) {
    if (matches_at(bytes + base, term)) return base;
  }
  return -1;
}

#if defined(__x86_64__)
// Code for processors with AVX2 alone, chosen at run time.
#define QLM_AVX2 __attribute__((target("avx2")))
#define QLM_AVX2_INLINE __attribute__((target("avx2"), always_inline))

// The same sieve with thirty-two bytes a vector, on processors that have
// AVX2: the function alone is compiled for them, so that the program still
// runs on one without.
template <int Tests>
QLM_AVX2 int scan_avx2(const std::uint8_t* bytes, int count, std::string_view term,
                                              const Sieve& sieve) {
  __m256i mask[Tests], key[Tests];
  int at[Tests];
  for (int k = 0; k < Tests; ++k) {
    at[k] = sieve.at[static_cast<std::size_t>(k)];
    mask[k] = _mm256_set1_epi8(static_cast<char>(sieve.tests[static_cast<std::size_t>(k)].mask));
    key[k] = _mm256_set1_epi8(static_cast<char>(sieve.tests[static_cast<std::size_t>(k)].key));
  }
  const auto sift32 = [&](int base) QLM_AVX2_INLINE {
    __m256i lanes = _mm256_setzero_si256();
    for (int k = 0; k < Tests; ++k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + base + at[k]));
      const __m256i hit = _mm256_cmpeq_epi8(_mm256_or_si256(v, mask[k]), key[k]);
      lanes = k == 0 ? hit : _mm256_and_si256(lanes, hit);
    }
    return lanes;
  };
  const int starts = count - static_cast<int>(term.size()) + 1;  // candidates 0 .. starts - 1
  int base = 0;
  for (; base + 64 <= starts; base += 64) {
    const __m256i a = sift32(base);
    const __m256i b = sift32(base + 32);
    if (_mm256_testz_si256(_mm256_or_si256(a, b), _mm256_or_si256(a, b))) continue;
    const std::uint64_t bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                               static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(b))) << 32;
    for (std::uint64_t left = bits; left != 0; left &= left - 1) {
      const int i = base + std::countr_zero(left);
      if (matches_at(bytes + i, term)) return i;
    }
  }
  for (; base + 32 <= starts; base += 32) {
    const int found = first_match(bytes, base, static_cast<std::uint32_t>(_mm256_movemask_epi8(sift32(base))), term);
    if (found >= 0) return found;
  }
  for (; base < starts; ++base) {
    if (matches_at(bytes + base, term)) return base;
  }
  return -1;
}
#endif

}  // namespace

bool processor_has(ScanVectors vectors) {
  switch (vectors) {
    case ScanVectors::portable:
      return true;
    case ScanVectors::avx2:
#if defined(__x86_64__)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

int find_term_with(ScanVectors vectors, const std::uint8_t* bytes, int count, std::string_view term) {
  if (term.empty() || count < static_cast<int>(term.size())) return -1;
  const Sieve sieve = sieve_for(term);
#if defined(__x86_64__)
  if (vectors == ScanVectors::avx2) {
    switch (sieve.count) {
      case 1: return scan_avx2<1>(bytes, count, term, sieve);
      case 2: return scan_avx2<2>(bytes, count, term, sieve);
      default: return scan_avx2<3>(bytes, count, term, sieve);
    }
  }
#else
  (void)vectors;
#endif
  switch (sieve.count) {
    case 1: return scan<1>(bytes, count, term, sieve);
    case 2: return scan<2>(bytes, count, term, sieve);
    default: return scan<3>(bytes, count, term, sieve);
  }
}

int find_term(const std::uint8_t* bytes, int count, std::string_view term) {
  static const ScanVectors widest = processor_has(ScanVectors::avx2) ? ScanVectors::avx2 : ScanVectors::portable;
  return find_term_with(widest, bytes, count, term);
}

}  // namespace qlm
