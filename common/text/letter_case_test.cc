/*
 * Checks that the ASCII route of with_capitals gives the same words as Unicode's own case
 * mappings. A table of chosen words fixes the expected results, then random words are compared
 * with capitals_by_unicode, which does the work through the unicode functions alone.
 */
#include "common/text/letter_case.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/text/unicode.h"

namespace text {
namespace {

// Capitals put back by Unicode's mappings, character by character: the
// reference for words of ASCII, which with_capitals maps itself.
std::string capitals_by_unicode(const std::string& word, CaseCode code) {
  if (code == CaseCode::lower) return word;
  if (code == CaseCode::all_capitals) return unicode::nfc(unicode::upper(word));
  std::string result = word;
  for (char& c : result) {
    // One byte is one code point here only because the words are ASCII, so the reference must not
    // be given others.
    const char32_t code_point = static_cast<unsigned char>(c);
    // Both mappings are needed to spot a caseless character: x changes only in upper case, X only
    // in lower, 7 in neither.
    if (unicode::to_lower(code_point) == code_point && unicode::to_upper(code_point) == code_point)
      continue;  // no case
    c = static_cast<char>(unicode::to_title(code_point));
    break;
  }
  return unicode::nfc(result);
}

TEST(WithCapitals, AsciiWordsTakeUnicodesCapitals) {
  const struct {
    const char* word;
    CaseCode code;
    const char* want;
  } cases[] = {
      {"dog", CaseCode::capitalised, "Dog"},
      {"'tis", CaseCode::capitalised, "'Tis"},
      {"mcdonald", CaseCode::capitalised, "Mcdonald"},
      {"usa", CaseCode::all_capitals, "USA"},
      {"don't", CaseCode::all_capitals, "DON'T"},
      {"42-x", CaseCode::capitalised, "42-X"},
      {"42", CaseCode::all_capitals, "42"},
      {"ipod", CaseCode::lower, "ipod"},
      {"", CaseCode::capitalised, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(with_capitals(c.word, c.code), c.want) << c.word << " " << static_cast<int>(c.code);

  // The fixed seed repeats the same words on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  const std::string letters = "abcxyzABCXYZ'-09 ~`";
  for (int round = 0; round < 2000; ++round) {
    std::string word;
    // Lengths run from 0 to 7, the empty word included.
    for (size_t n = random() % 8; n > 0; --n) word += letters[random() % letters.size()];
    const auto code = static_cast<CaseCode>(random() % 3);
    EXPECT_EQ(with_capitals(word, code), capitals_by_unicode(word, code))
        << "'" << word << "' " << static_cast<int>(code);
  }
}

}  // namespace
}  // namespace text
