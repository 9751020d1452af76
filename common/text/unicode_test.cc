#include "common/text/unicode.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/hex_bytes.h"

namespace text::unicode {
namespace {

using testing_support::hex;

std::string utf8(char32_t code) {
  char out[max_sequence];
  const int n = encode(code, out);
  return std::string(out, static_cast<size_t>(n));
}

// Decoding by the table of well-formed sequences of the Unicode
// standard, written out plainly: the yardstick of the decoder.
Decoded naive_decode(std::string_view s) {
  auto at = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0x100u; };
  auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned b0 = at(0);
  if (b0 < 0x80) return {b0, 1, true};
  int n = 0;
  bool ok = false;
  const unsigned b1 = at(1), b2 = at(2), b3 = at(3);
  if (in(b0, 0xC2, 0xDF)) n = 2, ok = in(b1, 0x80, 0xBF);
  else if (b0 == 0xE0) n = 3, ok = in(b1, 0xA0, 0xBF) && in(b2, 0x80, 0xBF);
  else if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) n = 3, ok = in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF);
  else if (b0 == 0xED) n = 3, ok = in(b1, 0x80, 0x9F) && in(b2, 0x80, 0xBF);
  else if (b0 == 0xF0) n = 4, ok = in(b1, 0x90, 0xBF) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF);
  else if (in(b0, 0xF1, 0xF3)) n = 4, ok = in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF);
  else if (b0 == 0xF4) n = 4, ok = in(b1, 0x80, 0x8F) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF);
  if (!ok) return {b0, 1, false};
  char32_t code = n == 2 ? b0 & 0x1F : n == 3 ? b0 & 0x0F : b0 & 0x07;
  for (int i = 1; i < n; ++i) code = (code << 6) | (at(static_cast<size_t>(i)) & 0x3F);
  return {code, n, true};
}

// Random texts that mix ASCII, well-formed sequences and stray bytes.
std::string random_text(std::mt19937& rng, bool valid_only) {
  std::string s;
  const int pieces = static_cast<int>(rng() % 40);
  for (int i = 0; i < pieces; ++i) {
    const unsigned kind = rng() % (valid_only ? 3 : 4);
    if (kind == 0) {
      s += static_cast<char>('a' + rng() % 26);
    } else if (kind == 3) {
      s += static_cast<char>(rng() % 256);
    } else {
      char32_t code = static_cast<char32_t>(rng() % (kind == 1 ? 0x800 : 0x110000));
      if (code >= 0xD800 && code <= 0xDFFF) code = 0x301;
      s += utf8(code);
    }
  }
  return s;
}

TEST(Unicode, DecodesWellFormedSequencesAndStepsOverAnyOtherByte) {
  struct Case {
    std::string bytes;
    char32_t code;
    int length;
    bool valid;
  } cases[] = {
      {"a", 'a', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},                   // é
      {"\xC5\x8B", 0x14B, 2, true},                  // ŋ
      {"\xE2\x80\x9C", 0x201C, 3, true},             // “
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xC3", 0xC3, 1, false},                      // cut by the end
      {"\xE2\x80", 0xE2, 1, false},
      {"\x9A", 0x9A, 1, false},                      // a stray continuation byte
      {"\xC0\x80", 0xC0, 1, false},                  // overlong
      {"\xE0\x80\x80", 0xE0, 1, false},
      {"\xED\xA0\x80", 0xED, 1, false},              // a surrogate
      {"\xF4\x90\x80\x80", 0xF4, 1, false},          // above U+10FFFF
      {"\xE9t\xE9", 0xE9, 1, false},                 // Latin-1 é
      {"", 0, 0, false},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(c.bytes);
    EXPECT_EQ(d.code, c.code) << hex(c.bytes);
    EXPECT_EQ(d.length, c.length) << hex(c.bytes);
    EXPECT_EQ(d.valid, c.valid) << hex(c.bytes);
  }
}

TEST(Unicode, DecodingAndTheValidityCheckAgreeWithTheTableOfTheStandard) {
  std::mt19937 rng(14);
  for (int round = 0; round < 20000; ++round) {
    const std::string s = random_text(rng, false);
    size_t naive_prefix = 0;
    bool broken = false;
    for (std::string_view rest = s; !rest.empty();) {
      const Decoded want = naive_decode(rest), got = decode(rest);
      ASSERT_EQ(got.code, want.code) << hex(rest);
      ASSERT_EQ(got.length, want.length) << hex(rest);
      ASSERT_EQ(got.valid, want.valid) << hex(rest);
      if (!want.valid) broken = true;
      if (!broken) naive_prefix += static_cast<size_t>(want.length);
      rest.remove_prefix(static_cast<size_t>(want.length));
    }
    ASSERT_EQ(valid_prefix(s), naive_prefix) << hex(s);
    ASSERT_EQ(is_valid_utf8(s), !broken) << hex(s);
  }
}

TEST(Unicode, EveryScalarValueEncodesAndDecodesBack) {
  for (char32_t code = 0; code < 0x110000; ++code) {
    char out[max_sequence];
    const int n = encode(code, out);
    if (code >= 0xD800 && code <= 0xDFFF) {
      ASSERT_EQ(n, 0) << static_cast<unsigned>(code);
      continue;
    }
    const Decoded d = decode(std::string_view(out, static_cast<size_t>(n)));
    ASSERT_TRUE(d.valid && d.code == code && d.length == n) << static_cast<unsigned>(code);
  }
  char out[max_sequence];
  EXPECT_EQ(encode(0x110000, out), 0);
}

TEST(Unicode, ACutNeverFallsInsideASequence) {
  EXPECT_EQ(cut_point("caf\xC3\xA9", 4), 3u);
  EXPECT_EQ(cut_point("caf\xC3\xA9", 5), 5u);
  EXPECT_EQ(cut_point("caf\xC3\xA9", 9), 5u);
  EXPECT_EQ(cut_point("\xF0\x9F\x98\x80", 3), 0u);
  EXPECT_EQ(cut_point("ab\x9A\x9A\x9A\x9A", 4), 4u);  // stray bytes are characters of one byte
  std::mt19937 rng(15);
  for (int round = 0; round < 5000; ++round) {
    const std::string s = random_text(rng, round % 2 == 0);
    // The characters' boundaries, as the decoder walks them.
    std::vector<size_t> boundaries{0};
    for (std::string_view rest = s; !rest.empty();) {
      rest.remove_prefix(static_cast<size_t>(decode(rest).length));
      boundaries.push_back(s.size() - rest.size());
    }
    for (size_t limit = 0; limit <= s.size() + 1; ++limit) {
      size_t want = 0;
      for (size_t b : boundaries)
        if (b <= limit) want = b;
      ASSERT_EQ(cut_point(s, limit), want) << hex(s) << " limit " << limit;
    }
    ASSERT_EQ(length_in_characters(s), boundaries.size() - 1) << hex(s);
  }
}

TEST(Unicode, LettersAndMarksMakeWords) {
  struct Case {
    char32_t code;
    bool letter, mark, capital, small;
  } cases[] = {
      {'a', true, false, false, true},     {'Q', true, false, true, false},
      {0xE9, true, false, false, true},    {0xC9, true, false, true, false},    // é É
      {0x14B, true, false, false, true},   {0x14A, true, false, true, false},   // ŋ Ŋ
      {0x25B, true, false, false, true},   {0x283, true, false, false, true},   // ɛ ʃ
      {0x3A3, true, false, true, false},   {0x1C5, true, false, true, false},   // Σ ǅ
      {0x294, true, false, false, false},                                       // ʔ has no case
      {0x2BC, true, false, false, false},  {0x2C8, true, false, false, false},  // ʼ ˈ
      {0x2D0, true, false, false, false},                                       // ː
      {0x301, false, true, false, false},  {0x903, false, true, false, false},  // marks
      {'1', false, false, false, false},   {0xAB, false, false, false, false},  // «
      {' ', false, false, false, false},   {0x2019, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_letter(c.code), c.letter) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(is_mark(c.code), c.mark) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(is_letter_or_mark(c.code), c.letter || c.mark) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(is_capital(c.code), c.capital) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(is_small(c.code), c.small) << std::hex << static_cast<unsigned>(c.code);
  }
}

TEST(Unicode, CaseMappingsAreUnicodesSimpleOnes) {
  struct Case {
    char32_t code, lower, upper, title;
  } cases[] = {
      {'a', 'a', 'A', 'A'},          {'A', 'a', 'A', 'A'},
      {0xC9, 0xE9, 0xC9, 0xC9},      {0x14B, 0x14B, 0x14A, 0x14A},   // É, ŋ
      {0x25B, 0x25B, 0x190, 0x190},  {0x3C2, 0x3C2, 0x3A3, 0x3A3},   // ɛ, final ς
      {0x1C6, 0x1C6, 0x1C4, 0x1C5},  {0x1C4, 0x1C6, 0x1C4, 0x1C5},   // ǆ, Ǆ
      {0xDF, 0xDF, 0xDF, 0xDF},      {0x1E9E, 0xDF, 0x1E9E, 0x1E9E}, // ß has no simple capital
      {0x130, 'i', 0x130, 0x130},    {0x294, 0x294, 0x294, 0x294},   // İ, ʔ
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_lower(c.code), c.lower) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(to_upper(c.code), c.upper) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(to_title(c.code), c.title) << std::hex << static_cast<unsigned>(c.code);
  }
  EXPECT_EQ(lower("CAF\xC3\x89 \xC5\x8A" "A"), "caf\xC3\xA9 \xC5\x8B" "a");
  EXPECT_EQ(upper("phe\xCC\x81ne"), "PHE\xCC\x81NE");
  EXPECT_EQ(lower("A\xFF\x9A" "B"), "a\xFF\x9A" "b");  // stray bytes pass unchanged
  EXPECT_EQ(lower("\xC8\xBA"), "\xE2\xB1\xA5");        // Ⱥ to ⱥ grows by a byte
}

// Every character of UnicodeData.txt: its category's case, and its three
// simple mappings (an empty title case is the upper case).
TEST(Unicode, CaseAgreesWithUnicodeData) {
  std::ifstream data(UNICODE_DATA);
  ASSERT_TRUE(data) << UNICODE_DATA << " (Debian's unicode-data) is needed";
  std::string line;
  int lines = 0;
  while (std::getline(data, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string piece; std::getline(fields, piece, ';');) f.push_back(piece);
    f.resize(15);
    const char32_t code = static_cast<char32_t>(strtoul(f[0].c_str(), nullptr, 16));
    auto mapped = [&](const std::string& field, char32_t otherwise) {
      return field.empty() ? otherwise : static_cast<char32_t>(strtoul(field.c_str(), nullptr, 16));
    };
    const char32_t upper_case = mapped(f[12], code);
    ASSERT_EQ(to_upper(code), upper_case) << line;
    ASSERT_EQ(to_lower(code), mapped(f[13], code)) << line;
    ASSERT_EQ(to_title(code), mapped(f[14], upper_case)) << line;
    ASSERT_EQ(is_capital(code), f[2] == "Lu" || f[2] == "Lt") << line;
    ASSERT_EQ(is_small(code), f[2] == "Ll") << line;
    ASSERT_EQ(is_letter_or_mark(code), f[2][0] == 'L' || f[2][0] == 'M') << line;
    ++lines;
  }
  EXPECT_GT(lines, 30000);
}

std::string from_code_points(const std::string& field) {
  std::string s;
  std::stringstream points(field);
  for (std::string p; points >> p;) s += utf8(static_cast<char32_t>(strtoul(p.c_str(), nullptr, 16)));
  return s;
}

// Unicode's own cases, each line c1;c2;c3;c4;c5 as five texts, with the
// line itself for the failure messages.
struct NormalizationCase {
  std::string line;
  std::string c[5];
};

std::vector<NormalizationCase> normalization_cases() {
  std::vector<NormalizationCase> all;
  std::ifstream cases(UNICODE_NORMALIZATION_TEST);
  EXPECT_TRUE(cases) << UNICODE_NORMALIZATION_TEST << " (unpacked from Debian's unicode-data)";
  std::string line;
  while (std::getline(cases, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    NormalizationCase one{line, {}};
    std::stringstream fields(line);
    int n = 0;
    for (std::string piece; n < 5 && std::getline(fields, piece, ';'); ++n)
      one.c[n] = from_code_points(piece);
    EXPECT_EQ(n, 5) << line;
    all.push_back(std::move(one));
  }
  EXPECT_GT(all.size(), 18000u);
  return all;
}

// NFC gives c2 for the first three and c4 for the last two.
TEST(Unicode, NfcPassesUnicodesNormalizationTest) {
  for (const NormalizationCase& n : normalization_cases()) {
    for (int i : {0, 1, 2}) ASSERT_EQ(hex(nfc(n.c[i])), hex(n.c[1])) << n.line;
    for (int i : {3, 4}) ASSERT_EQ(hex(nfc(n.c[i])), hex(n.c[3])) << n.line;
  }
}

// And NFD gives c3 for the first three and c5 for the last two, so the
// shortcut that leaves texts below U+00C0 as they are loses nothing.
TEST(Unicode, NfdPassesUnicodesNormalizationTest) {
  for (const NormalizationCase& n : normalization_cases()) {
    for (int i : {0, 1, 2}) ASSERT_EQ(hex(nfd(n.c[i])), hex(n.c[2])) << n.line;
    for (int i : {3, 4}) ASSERT_EQ(hex(nfd(n.c[i])), hex(n.c[4])) << n.line;
  }
  EXPECT_EQ(hex(nfd("a\xFF\xC3\xA9")), hex("a\xFF\xC3\xA9"));  // not UTF-8: unchanged
}

TEST(Unicode, NfcLeavesTextsWithoutAByteOf0xCCAsTheyAre) {
  struct Case {
    std::string text, composed;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},            // precomposed é stays
      {"cafe\xCC\x81", "caf\xC3\xA9"},           // e + U+0301 becomes é
      {"\xC5\x8B\xCC\x81", "\xC5\x8B\xCC\x81"},  // ŋ + acute has no composed form
      {"\xCC\x81" "a", "\xCC\x81" "a"},          // a mark with nothing before it
      {"a\xFF" "e\xCC\x81", "a\xFF" "e\xCC\x81"},  // not UTF-8: unchanged
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(nfc(c.text)), hex(c.composed)) << hex(c.text);
  // The shortcut rests on this: two characters below U+0300 are their own
  // NFC, in any order.
  for (char32_t a = 1; a < 0x300; ++a) {
    for (char32_t b = 0x20; b < 0x300; ++b) {
      const std::string s = utf8(a) + utf8(b);
      ASSERT_FALSE(may_need_nfc(s));
      utf8proc_uint8_t* composed = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(s.c_str()));
      const bool same = composed && s == reinterpret_cast<const char*>(composed);
      free(composed);
      ASSERT_TRUE(same) << std::hex << static_cast<unsigned>(a) << " " << static_cast<unsigned>(b);
    }
  }
  EXPECT_TRUE(may_need_nfc("e\xCC\x81"));
  EXPECT_TRUE(may_need_nfc("\xE2\x80\x9C"));
}

TEST(Unicode, WidthIsWhatATerminalShows) {
  struct Case {
    std::string text;
    int columns;
  } cases[] = {
      {"abc", 3},
      {"e\xCC\x81", 1},              // a combining mark takes no column
      {"\xE4\xB8\xAD" "a", 3},       // a wide character takes two
      {"\xEF\xBC\xA1", 2},           // fullwidth A
      {"\t", 1},                     // a control character counts one
      {"a\xE2\x80\x8D" "b", 2},      // zero width joiner
      {"\xC2\xAB" "x\xC2\xBB", 3},   // « x »
      {"\xE9t\xE9", 3},              // stray bytes count one each
      // A spacing mark (the vowel sign i of कि, the aa of Tamil கா)
      // takes a column, as terminals give it; a nukta none.
      {"\xE0\xA4\x95\xE0\xA4\xBF", 2},
      {"\xE0\xAE\x95\xE0\xAE\xBE", 2},
      {"\xE0\xA4\x95\xE0\xA4\xBC", 1},
      // 각 written as its three jamo: the vowel and the final take no
      // column, as terminals draw them in the syllable's cell.
      {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 2},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(width(c.text), c.columns) << hex(c.text);
}

TEST(Unicode, CombiningCharactersAttachToTheOneBefore) {
  for (char32_t c : {0x301u, 0x327u, 0x903u, 0x20DDu, 0x200Du, 0x1AB0u})
    EXPECT_TRUE(is_combining(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c : {0x65u, 0x20u, 0xE9u, 0x2BCu, 0x2D0u, 0xABu})
    EXPECT_FALSE(is_combining(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(Unicode, GraphemeBreaksFollowUnicodesRules) {
  // Each text with the positions (in characters) where a cluster ends.
  struct Case {
    std::u32string text;
    std::vector<size_t> breaks;
  } cases[] = {
      {U"ab", {1}},
      {U"e\u0301x", {2}},
      {U"\u1100\u1161\u11A8a", {3}},                  // a Hangul syllable in jamo
      {U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {2}},  // two flags
      {U"a\r\nb", {1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<size_t> found;
    int state = 0;
    for (size_t i = 1; i < c.text.size(); ++i)
      if (is_grapheme_break(c.text[i - 1], c.text[i], state)) found.push_back(i);
    EXPECT_EQ(found, c.breaks) << "text of " << c.text.size() << " characters";
  }
}

// Every cut that cluster_cut proposes, checked against Unicode's own
// cases: a text of the first k characters of a case, continued by the
// next, is cut at its end when the case breaks there, else where the
// cluster in hand began.
TEST(Unicode, ACutKeepsGraphemeClustersWhole) {
  std::ifstream cases(UNICODE_GRAPHEME_TEST);
  ASSERT_TRUE(cases) << UNICODE_GRAPHEME_TEST << " (Debian's unicode-data) is needed";
  std::string line;
  int checked = 0;
  while (std::getline(cases, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::vector<char32_t> codes;
    std::vector<bool> break_before;  // break_before[i]: a cluster ends before codes[i]
    std::string field;
    bool pending_break = false;
    while (fields >> field) {
      if (field == "\xC3\xB7") {  // ÷
        pending_break = true;
      } else if (field == "\xC3\x97") {  // ×
        pending_break = false;
      } else {
        codes.push_back(static_cast<char32_t>(strtoul(field.c_str(), nullptr, 16)));
        break_before.push_back(pending_break);
      }
    }
    std::string text;
    std::vector<size_t> offsets;  // byte offset of each character
    for (char32_t c : codes) {
      offsets.push_back(text.size());
      text += utf8(c);
    }
    size_t cluster_start = 0;
    for (size_t k = 1; k < codes.size(); ++k) {
      if (break_before[k - 1]) cluster_start = offsets[k - 1];
      const size_t expected = break_before[k] ? offsets[k] : cluster_start;
      EXPECT_EQ(cluster_cut(std::string_view(text).substr(0, offsets[k]), codes[k]), expected)
          << line << " cut before character " << k;
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

TEST(Unicode, ACutTakesAByteThatIsNotUtf8ForAClusterOfItsOwn) {
  struct Case {
    std::string text;
    char32_t next;
    size_t cut;
  } cases[] = {
      {"", 0x301, 0},
      {"abc", 0x301, 2},
      {"abc", 'd', 3},
      {"ab\xC3\xA9", 0x301, 2},
      {"a\xFF", 0x301, 2},      // a stray byte: the mark would follow it alone
      {"a\xFF" "e", 0x301, 2},
      {"a\xCC", 0x301, 2},      // a sequence cut short
      {"e\xCC\x81\xCC\x81", 0x301, 0},  // the whole text is one cluster
  };
  for (const Case& c : cases)
    EXPECT_EQ(cluster_cut(c.text, c.next), c.cut) << hex(c.text);
}

}  // namespace
}  // namespace text::unicode
