#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hex_bytes.h"

namespace platform {
namespace {

using testing_support::hex;

TEST(Utf16Decoder, JoinsUnitsIntoUtf8) {
  struct Case {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"ab\r\n", "ab\r\n"},
      {u"\u00e9\u0101", "\xc3\xa9\xc4\x81"},
      {u"\u20ac\uffff", "\xe2\x82\xac\xef\xbf\xbf"},
      // A pair gives one four-byte sequence.
      {u"\U0001F600x", "\xf0\x9f\x98\x80x"},
      // Lone halves: a low half, a high half followed by no low half.
      {std::u16string(1, 0xDC00) + u"a", "\xef\xbf\xbd" "a"},
      {std::u16string(1, 0xD800) + u"a", "\xef\xbf\xbd" "a"},
      {std::u16string{0xD800, 0xD800, 0xDC00}, "\xef\xbf\xbd\xf0\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    Utf16Decoder decoder;
    std::string out;
    for (char16_t unit : c.units) decoder.put(unit, &out);
    decoder.finish(&out);
    EXPECT_EQ(hex(c.bytes), hex(out)) << "units of case for " << hex(c.bytes);
  }
}

TEST(Utf16Decoder, KeepsAHighHalfUntilItsPartnerComesOrTheEnd) {
  Utf16Decoder decoder;
  std::string out;
  decoder.put(0xD83D, &out);
  EXPECT_EQ("", out);
  decoder.put(0xDE00, &out);
  EXPECT_EQ("\xf0\x9f\x98\x80", out);
  out.clear();
  decoder.put(0xD83D, &out);
  decoder.finish(&out);
  EXPECT_EQ("\xef\xbf\xbd", out);
}

TEST(AppendUtf8, EncodesEveryRangeAndRefusesWhatIsNoCharacter) {
  struct Case {
    char32_t code;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0xD800, "\xef\xbf\xbd"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {0x110000, "\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_utf8(c.code, &out);
    EXPECT_EQ(hex(c.bytes), hex(out)) << "code point " << static_cast<unsigned long>(c.code);
  }
}

// The naive rule: the longest start after which no sequence is cut,
// found by trying every split from the end.
size_t naive_complete_prefix(const std::string& s) {
  auto length_of = [](unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
  };
  for (size_t lead = s.size(); lead-- > 0;) {
    int n = length_of(static_cast<unsigned char>(s[lead]));
    if (n == 0) continue;  // a continuation byte or a byte never used
    if (s.size() - lead > 3) break;
    if (n > 1 && lead + static_cast<size_t>(n) > s.size()) {
      bool all_continuations = true;
      for (size_t i = lead + 1; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) all_continuations = false;
      if (all_continuations) return lead;
    }
    break;
  }
  return s.size();
}

TEST(CompleteUtf8Prefix, HoldsBackOnlyACutSequence) {
  std::vector<std::string> cases = {
      "", "a", "\xc3", "a\xc3", "\xc3\xa9", "\xe2\x82", "\xe2\x82\xac", "\xf0\x9f\x98",
      "\xf0\x9f\x98\x80", "\x80", "\x80\x80\x80\x80", "\xff", "\xc3\xa9\xe2", "ab\xf0",
      "\xf5\x80",  // a byte never used, then a continuation: nothing to wait for
  };
  // Every byte string of length up to three over a set of telling bytes.
  const unsigned char kBytes[] = {'a', 0x80, 0xBF, 0xC3, 0xE2, 0xF0, 0xF5, 0xFF};
  for (unsigned char a : kBytes) {
    cases.push_back(std::string(1, static_cast<char>(a)));
    for (unsigned char b : kBytes) {
      cases.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
      for (unsigned char c : kBytes)
        cases.push_back(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
    }
  }
  for (const std::string& c : cases)
    EXPECT_EQ(naive_complete_prefix(c), complete_utf8_prefix(c.data(), c.size())) << hex(c);
}

}  // namespace
}  // namespace platform
