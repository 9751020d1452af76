/*
 * Works out how a word was capitalised, folds it to the small form it is matched in, and puts the
 * capitals back. The CaseCode that case_of reads off the original word is what with_capitals and
 * restore_capitals later apply to a word. Pure ASCII words take a short route byte by byte; others
 * are decoded as UTF-8 and go through the unicode functions. Both routes must give the same
 * answers, so a change of rule belongs in both.
 */
#include "common/text/letter_case.h"

#include <cstring>

#include "common/text/ascii.h"
#include "common/text/unicode.h"

namespace text {

namespace {

bool is_ascii(std::string_view word) {
  for (char c : word)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The next cased letter of word from at on: its position, or npos.
size_t next_cased(std::string_view word, size_t at, bool* capital) {
  // Caseless characters and invalid sequences are stepped over by their decoded length. capital is
  // written only when a cased letter is found.
  while (at < word.size()) {
    const unicode::Decoded d = unicode::decode(word.substr(at));
    if (d.valid && (unicode::is_capital(d.code) || unicode::is_small(d.code))) {
      *capital = unicode::is_capital(d.code);
      return at;
    }
    at += static_cast<size_t>(d.length);
  }
  return std::string_view::npos;
}

}  // namespace

CaseCode case_of(std::string_view word) {
  if (is_ascii(word)) {
    // The same rule where every cased letter is A-Z or a-z.
    size_t first = 0;
    while (first < word.size() && !is_ascii_letter(word[first])) ++first;
    // The test for no letter comes first and keeps word[first] in range; "42" gives lower.
    if (first == word.size() || !is_capital(word[first])) return CaseCode::lower;
    if (word.size() == 1) return CaseCode::all_capitals;
    size_t next = first + 1;
    while (next < word.size() && !is_ascii_letter(word[next])) ++next;
    // Only the first two letters decide: "USa" is all_capitals, "McD" capitalised. "A'" has no
    // second letter and is capitalised, while "A" alone returned above.
    return next < word.size() && is_capital(word[next]) ? CaseCode::all_capitals
                                                         : CaseCode::capitalised;
  }
  bool capital = false;
  const size_t first = next_cased(word, 0, &capital);
  if (first == std::string_view::npos || !capital) return CaseCode::lower;
  const size_t after = first + static_cast<size_t>(unicode::decode(word.substr(first)).length);
  if (first == 0 && after == word.size()) return CaseCode::all_capitals;  // one character
  bool next_capital = false;
  const size_t next = next_cased(word, after, &next_capital);
  return next != std::string_view::npos && next_capital ? CaseCode::all_capitals
                                                        : CaseCode::capitalised;
}

std::string matching_form(std::string_view word) {
  if (is_ascii(word)) {
    std::string small(word);
    for (char& c : small) c = to_small(c);
    return small;
  }
  // NFC comes last because small letters can compose where their capitals did not: J with a caron
  // stays two characters, j with one becomes ǰ.
  return unicode::nfc(unicode::lower(word));
}

namespace {

// with_capitals on a word of ASCII: Unicode's case mappings of A-Z and
// a-z are these, and NFC leaves ASCII as it is.
std::string ascii_with_capitals(std::string_view word, CaseCode case_code) {
  std::string result(word);
  for (char& c : result) {
    if (!is_ascii_letter(c)) continue;
    c = to_capital(c);
    if (case_code == CaseCode::capitalised) break;
  }
  return result;
}

}  // namespace

std::string with_capitals(std::string_view word, CaseCode case_code) {
  if (case_code != CaseCode::lower && is_ascii(word)) return ascii_with_capitals(word, case_code);
  switch (case_code) {
    case CaseCode::lower:
      return std::string(word);
    case CaseCode::all_capitals:
      return unicode::nfc(unicode::upper(word));
    case CaseCode::capitalised: {
      bool capital = false;
      const size_t first = next_cased(word, 0, &capital);
      if (first == std::string_view::npos) return std::string(word);
      const unicode::Decoded d = unicode::decode(word.substr(first));
      char title[unicode::max_sequence];
      const int n = unicode::encode(unicode::to_title(d.code), title);
      std::string result(word.substr(0, first));
      result.append(title, static_cast<size_t>(n));
      result.append(word.substr(first + static_cast<size_t>(d.length)));
      return unicode::nfc(result);
    }
  }
  return std::string(word);
}

void restore_capitals(char* word, size_t size, CaseCode case_code) {
  if (size == 0 || case_code == CaseCode::lower) return;
  const std::string result = with_capitals(word, case_code);
  // One byte is held back for the terminator; the return on size 0 keeps size - 1 from wrapping
  // round.
  const size_t keep = unicode::cut_point(result, size - 1);
  memcpy(word, result.data(), keep);
  word[keep] = '\0';
}

}  // namespace text
