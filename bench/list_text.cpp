/*
 * Makes file-list text from a seeded xorshift generator, so the same seed always gives the same
 * bytes, and writes it to a descriptor. write_list builds pieces of about 1 MiB from append_line,
 * finishes the exact size with append_exact, and adds the ending_with_term lines last. Both append
 * paths build each line through append_line_of, which draws every choice from next, so the order
 * of calls fixes the text.
 */
#include "list_text.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

namespace qlm::bench {

namespace {

// Words of the descriptions. None holds the absent term, nor a q or a y, and
// the placed one is none of them; file names are made from their first
// letters.
constexpr std::array<std::string_view, 96> WORDS = {
    "programma", "voor",       "het",       "maken",      "van",        "bestanden", "met",        "een",
    "nieuwe",    "versie",     "spel",      "tekst",      "lijst",      "schijf",    "geheugen",   "printer",
    "kleuren",   "muziek",     "beelden",   "snelle",     "editor",     "hulp",      "archief",    "uitpakken",
    "inpakken",  "virus",      "scanner",   "Nederlandse", "handleiding", "demo",     "shareware",  "modem",
    "berichten", "adressen",   "database",  "rekenblad",  "schaak",     "letters",   "diskette",   "harde",
    "schijven",  "opruimen",   "zoeken",    "vinden",     "werkt",      "onder",     "windows",    "dos",
    "menu",      "omgeving",   "gegevens",  "omzetten",   "naar",       "en",        "de",         "in",
    "op",        "te",         "om",        "alle",       "soorten",    "grafische", "beheer",     "telefoon",
    "kosten",    "boekhouding", "thuis",    "kantoor",    "school",     "leren",     "rekenen",    "taal",
    "woorden",   "vertalen",   "engels",    "duits",      "frans",      "kalender",  "agenda",     "klok",
    "datum",     "beveiliging", "wachtwoord", "toetsenbord", "muis",    "scherm",    "lettersoort", "afdrukken",
    "etiketten", "brieven",    "tekenen",   "plaatjes",   "geluid",     "avontuur",  "puzzel",     "gratis",
};
constexpr std::array<std::string_view, 8> EXTENSIONS = {"ZIP", "ARJ", "LZH", "EXE", "COM", "TXT", "DOC", "ARC"};

// write_list fills a piece to at least this many bytes before one pwrite; the last line may carry
// it past, hence the reserve of two extra lines.
constexpr std::size_t PIECE = 1 << 20;  // written at a time
constexpr int SHORTEST = 60;
constexpr int LONGEST = 80;

// pwrite may write only part of the bytes, so it loops; EINTR retries, while an error or a
// zero-byte write gives false.
bool write_all(int fd, std::int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

}  // namespace

std::uint64_t ListText::next() {
  // xorshift64*: fast, and the same text for the same seed on every run.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1DULL;
}

void ListText::append_line(std::string& out) {
  // next() % 21 gives 0 to 20, so the line is 60 to 80 bytes in all; the 2 taken off leaves room
  // for CR LF, e.g. 0 gives 58 characters plus CR LF.
  append_line_of(out, SHORTEST + static_cast<int>(next() % (LONGEST - SHORTEST + 1)) - 2);
}

// "PROGRA12.ZIP   123456  12-03-94  Programma voor het maken van ...", cut
// or filled with words to exactly length characters before the CR LF.
void ListText::append_line_of(std::string& out, int length) {
  const std::size_t start = out.size();
  const std::string_view stem = WORDS[next() % WORDS.size()];
  for (std::size_t k = 0; k < 8; ++k) {
    // Up to five letters of the stem, then digits, to eight characters: "het" gives "HET" and five
    // digits.
    const char c = k < std::min<std::size_t>(stem.size(), 5) ? stem[k] : static_cast<char>('0' + next() % 10);
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  out += '.';
  out += EXTENSIONS[next() % EXTENSIONS.size()];
  const std::uint64_t r = next();
  char fields[40];
  // Size 0 to 1999999 fills the seven columns exactly; day 1 to 28, month 1 to 12, year 90 to 95.
  // With the twelve-character name this makes 33 characters before the description.
  const int n = std::snprintf(fields, sizeof fields, "  %7u  %02u-%02u-%02u  ", static_cast<unsigned>(r % 2000000),
                              static_cast<unsigned>(1 + (r >> 24) % 28), static_cast<unsigned>(1 + (r >> 32) % 12),
                              static_cast<unsigned>(90 + (r >> 40) % 6));
  out.append(fields, static_cast<std::size_t>(n));
  bool first_word = true;
  while (static_cast<int>(out.size() - start) < length) {
    std::string_view word = WORDS[next() % WORDS.size()];
    if (!first_word) out += ' ';
    out += word;
    // Clearing bit 0x20 makes the first word's leading lower-case letter a capital.
    if (first_word) out[out.size() - word.size()] = static_cast<char>(word[0] & ~0x20);
    first_word = false;
  }
  // Cuts the last word at exactly length; a length under 33 cuts into the name and fields too.
  out.resize(start + static_cast<std::size_t>(length));
  out += "\r\n";
}

void ListText::append_exact(std::string& out, std::size_t count) {
  while (count > 0) {
    if (count == 1) {
      out += '\n';
      return;
    }
    // A whole line where the rest leaves room for a full one after it;
    // else one or two lines that end exactly at count.
    const std::size_t before = out.size();
    // From 162 bytes on, a random line still leaves at least 82. From 81 to 161, a line of count /
    // 2 bytes comes first: 101 gives a 50-byte line, then one of 51. Up to 80, one line of exactly
    // count bytes.
    if (count >= 2 * LONGEST + 2) {
      append_line(out);
    } else if (count > LONGEST) {
      append_line_of(out, static_cast<int>(count / 2) - 2);
    } else {
      append_line_of(out, static_cast<int>(count) - 2);
    }
    count -= out.size() - before;
  }
}

std::string ending_with_term(std::string_view term) {
  ListText text(7);
  std::string out;
  std::string lower(term);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  out += "VOGELS12.ZIP     48213  14-06-95  Geluiden van de " + lower + " en andere vogels\r\n";
  for (int k = 0; k < 5; ++k) text.append_line(out);
  return out;
}

bool write_list(int fd, std::int64_t offset, std::int64_t size, std::string_view term, std::uint64_t seed) {
  std::string ending = term.empty() ? std::string() : ending_with_term(term);
  // When size cannot hold the ending, the list has no term at all.
  if (static_cast<std::int64_t>(ending.size()) > size) ending.clear();
  const std::int64_t body = size - static_cast<std::int64_t>(ending.size());
  ListText text(seed);
  std::string piece;
  piece.reserve(PIECE + 2 * LONGEST);
  std::int64_t done = 0;
  while (done < body) {
    piece.clear();
    const std::int64_t left = body - done;
    // Whole pieces only while more than a piece and four lines remain, so the tail handed to
    // append_exact ends exactly at body.
    if (left > static_cast<std::int64_t>(PIECE) + 4 * LONGEST) {
      while (piece.size() < PIECE) text.append_line(piece);
    } else {
      text.append_exact(piece, static_cast<std::size_t>(left));
    }
    if (!write_all(fd, offset + done, piece)) return false;
    done += static_cast<std::int64_t>(piece.size());
  }
  // The ending comes after the body, so the term's line is the sixth from the end of size.
  return write_all(fd, offset + done, ending);
}

}  // namespace qlm::bench
