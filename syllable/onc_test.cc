#include "syllable/onc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "syllable/check.h"
#include "tests/support/syllable/reference_check.h"
#include "tests/support/syllable/test_support.h"

namespace syllable {
namespace {

std::vector<std::string> class_texts(const onc_description& onc, int class_number) {
  std::vector<std::string> texts;
  const int_array& list = onc.classes[class_number - 1];
  for (int i = 0; i < list.count; ++i) texts.push_back(onc.tokens.text(list.numbers[i]));
  return texts;
}

std::vector<int> class_numbers(const onc_description& onc, int class_number) {
  const int_array& list = onc.classes[class_number - 1];
  return std::vector<int>(list.numbers, list.numbers + list.count);
}

TEST(LoadOnc, SampleLanguage) {
  Capture capture;
  Description<> d;
  ASSERT_EQ(read_onc_text(d.onc, kSampleOnc), "");
  EXPECT_EQ(d.onc.tokens.count(), 23);
  EXPECT_EQ(class_numbers(d.onc, 1), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(class_texts(d.onc, 1), (std::vector<std::string>{"bl", "br", "pl", "pr", "tr"}));
  EXPECT_EQ(class_numbers(d.onc, 2), (std::vector<int>{5}));
  EXPECT_EQ(class_texts(d.onc, 3),
            (std::vector<std::string>{"p", "t", "k", "b", "d", "g", "m", "n", "l", "r", "s"}));
  EXPECT_EQ(class_numbers(d.onc, 3).front(), 6);
  EXPECT_EQ(class_numbers(d.onc, 3).back(), 16);
  EXPECT_EQ(class_numbers(d.onc, 4), (std::vector<int>{17}));
  EXPECT_EQ(class_numbers(d.onc, 5), (std::vector<int>{18, 19, 20, 21, 22}));
  EXPECT_EQ(d.onc.patterns[kFirstPattern], kOnsetOptional | kCodaOptional);
  EXPECT_EQ(d.onc.patterns[kMedialPattern], kOnsetRequired | kCodaOptional);
  EXPECT_EQ(d.onc.patterns[kFinalPattern], kOnsetRequired | kCodaOptional);
  EXPECT_EQ(capture.text(), "");
}

TEST(LoadOnc, NinePatternFormsInEitherCase) {
  struct Case {
    const char* pattern;
    uint16_t flags;
  } cases[] = {
      {"(ONC)", kOnsetRequired | kCodaRequired},   {"(ON[C])", kOnsetRequired | kCodaOptional},
      {"(ON)", kOnsetRequired | kNoCoda},          {"([O]NC)", kOnsetOptional | kCodaRequired},
      {"([O]N[C])", kOnsetOptional | kCodaOptional}, {"([O]N)", kOnsetOptional | kNoCoda},
      {"(NC)", kNoOnset | kCodaRequired},          {"(N[C])", kNoOnset | kCodaOptional},
      {"(N)", kNoOnset | kNoCoda},                 {"(onc)", kOnsetRequired | kCodaRequired},
      {"([o]n)", kOnsetOptional | kNoCoda},        {"(n[c])", kNoOnset | kCodaOptional},
  };
  for (const Case& c : cases) {
    Capture capture;
    Description<> d;
    std::string file = std::string("\\a\\ \\\\ \\\\ \\\\ \\e\\ first ") + c.pattern +
                       " medial (ON) final label " + c.pattern + " trailing text";
    ASSERT_EQ(read_onc_text(d.onc, file), "") << file;
    EXPECT_EQ(d.onc.patterns[kFirstPattern], c.flags) << file;
    EXPECT_EQ(d.onc.patterns[kMedialPattern], kOnsetRequired | kNoCoda) << file;
    EXPECT_EQ(d.onc.patterns[kFinalPattern], c.flags) << file;
  }
}

TEST(LoadOnc, Failures) {
  struct Case {
    std::string file;
    std::string failure;
    std::string console;
  } cases[] = {
      {"", kEndOfFile, ""},
      {"title only, no separator", kEndOfFile, ""},
      {"\\ a b \\ \\ \\ \\ \\ \\ \\ \\ e \\", kEndOfFile, ""},  // classes, no patterns
      {"\\ a \\ \\ \\ \\ \\ \\ \\ \\ e \\ (ON) (ON)", kEndOfFile, ""},
      {"\\ a \\ \\ \\ \\ \\ \\ \\ \\ e \\ (ON) (ON) ([O", kEndOfFile, ""},
      {"\\ a b", kEndOfFile, ""},   // end of file after a blank, where a token would begin
      {"\\ a \\ \\ \\ \\ \\ \\ \\ \\ e \\ (o n c) (ON) (ON)", kInvalidFile,
       "\r\nExpected a character from \"Nn\", found ' '"},
      {"\\a\\\\\\\\\\\\\\\\e\\ (X) (ON) (ON)", kInvalidFile,
       "\r\nExpected a character from \"Oo[Nn\", found 'X'"},
      {"\\a\\\\\\\\\\\\\\\\e\\ (ON) ([X]N) (ON)", kInvalidFile,
       "\r\nExpected a character from \"Oo\", found 'X'"},
      {"\\a\\\\\\\\\\\\\\\\e\\ (ON) ([O)N) (ON)", kInvalidFile,
       "\r\nExpected a character from \"]\", found ')'"},
      {"\\a\\\\\\\\\\\\\\\\e\\ (ON) (ON) (ONX)", kInvalidFile,
       "\r\nExpected a character from \"Cc[)\", found 'X'"},
      {"\\a\\\\\\\\\\\\\\\\e\\ (ON) (ON) (ONC]", kInvalidFile,
       "\r\nExpected a character from \")\", found ']'"},
      {"\\a\\\\\\\\\\\\\\\\e\\ (ON) (ON) (ON[c)", kInvalidFile,
       "\r\nExpected a character from \"]\", found ')'"},
      {"\\a\\\\\\\\\\\\\\\\e\\ (ON) (ON) (ON[x])", kInvalidFile,
       "\r\nExpected a character from \"Cc\", found 'x'"},
      {"\\ abcdefghijk \\", kTokenTooLong, ""},
  };
  for (const Case& c : cases) {
    Capture capture;
    Description<> d;
    EXPECT_EQ(read_onc_text(d.onc, c.file), c.failure) << c.file;
    EXPECT_EQ(capture.text(), c.console) << c.file;
  }
}

// A line end is white space like any other: a list may run over several
// lines, so a line that lacks its closing separator cannot be told from a
// list going on.  Its list takes the next lines' labels as tokens, and the
// fault shows where the description runs out, at the end of the file.
TEST(LoadOnc, AListRunsOnOverLineEnds) {
  Capture capture;
  {
    Description<> d;
    std::string file = kSampleOnc;
    file.replace(file.find("pr tr"), 5, "pr\n  tr");
    ASSERT_EQ(read_onc_text(d.onc, file), "") << file;
    EXPECT_EQ(class_texts(d.onc, 1), (std::vector<std::string>{"bl", "br", "pl", "pr", "tr"}));
  }
  {
    Description<> d;
    std::string file = kSampleOnc;
    file.erase(file.find(" \\\nonset, or"), 2);  // "coda only: \ ng" has no closing one
    EXPECT_EQ(read_onc_text(d.onc, file), kEndOfFile) << file;
    EXPECT_EQ(capture.text(), "");
  }
}

// A file whose five lists are given, with the sample's patterns.
std::string file_with_lists(const std::string& c1, const std::string& c2, const std::string& c3,
                            const std::string& c4, const std::string& c5) {
  return "title\n\\" + c1 + "\\\n\\" + c2 + "\\\n\\" + c3 + "\\\n\\" + c4 + "\\\n\\" + c5 +
         "\\\n([O]N[C]) (ON[C]) (ON[C])\n";
}

std::string numbered_tokens(int count, const char* prefix) {
  std::string list;
  for (int i = 0; i < count; ++i) list += " " + std::string(prefix) + std::to_string(i);
  return list + " ";
}

TEST(LoadOnc, ClassesAndTokens) {
  Capture capture;
  {
    Description<> d;  // n in class 3 and class 4 keeps one number
    ASSERT_EQ(read_onc_text(d.onc, file_with_lists(" b ", "", " m n ", " n h ", " a ")), "");
    EXPECT_EQ(d.onc.tokens.count(), 5);
    EXPECT_EQ(class_numbers(d.onc, 3), (std::vector<int>{1, 2}));
    EXPECT_EQ(class_numbers(d.onc, 4), (std::vector<int>{2, 3}));
    EXPECT_EQ(d.onc.classes[1].count, 0);  // empty list, nothing but a separator pair
    EXPECT_EQ(d.onc.tokens.classes(2), kOnsetOrCoda | kCodaOrOnset);
  }
  {
    Description<> d;  // 99 tokens in a class load
    EXPECT_EQ(read_onc_text(d.onc, file_with_lists(numbered_tokens(99, "t"), "", "", "", " a ")),
              "");
    EXPECT_EQ(d.onc.classes[0].count, 99);
  }
  {
    Description<> d;  // the 100th fails, even at the end of its list
    EXPECT_EQ(read_onc_text(d.onc, file_with_lists(numbered_tokens(100, "t"), "", "", "", " a ")),
              kClassOverflow);
  }
  {
    Description<> d;  // ten characters make a token
    EXPECT_EQ(read_onc_text(d.onc, file_with_lists(" abcdefghij ", "", "", "", " a ")), "");
    EXPECT_STREQ(d.onc.tokens.text(0), "abcdefghij");
  }
  {
    // In a UTF-8 file a token is ten characters, of any bytes, in NFC.
    Description<> d;
    const std::string ten = "\xC5\x8B\xCA\x83\xC9\x9B\xC9\x94\xC9\xB2\xCA\x92\xC3\xB0\xCE\xB8\xC5\x8B\xCA\x83";
    EXPECT_EQ(read_onc_text(d.onc, file_with_lists(" " + ten + " ", "", "", "", " e\xCC\x81 a ")), "");
    EXPECT_EQ(d.onc.tokens.text(0), ten);
    EXPECT_STREQ(d.onc.tokens.text(1), "\xC3\xA9");
    EXPECT_EQ(check_syllables(d.onc, "\xC3\xA9"), 1);
    Description<> e;
    EXPECT_EQ(read_onc_text(e.onc, file_with_lists(" " + ten + "a ", "", "", "", " a ")),
              kTokenTooLong);
  }
}

TEST(LoadOnc, TokenTextSpaceMustKeepAByteFree) {
  Capture capture;
  // Tokens t0..t98 and u0..u98 take 3 bytes each up to t9/u9 and 4 after.
  // With a 1000-byte space the load fails exactly when 1000 bytes are used.
  auto bytes_of = [](int count) {
    int bytes = 0;
    for (int i = 0; i < count; ++i) bytes += (i < 10 ? 3 : 4);
    return bytes;
  };
  // 99 + 99 + 78 tokens: bytes_of(99) * 2 + bytes_of(78) = 2 * 386 + 302 = 1074 > 1000.
  std::string lists = file_with_lists(numbered_tokens(99, "t"), numbered_tokens(99, "u"),
                                      numbered_tokens(99, "v"), "", " a ");
  ASSERT_GT(bytes_of(99) * 3, 1000);
  Description<kSmallTextSpace, kSmallTokenSlots> small;
  EXPECT_EQ(read_onc_text(small.onc, lists), kTokenOverflow);
  Description<> large;
  EXPECT_EQ(read_onc_text(large.onc, lists), "");

  // Exactly 999 bytes of tokens load; one more byte fails.
  int used = 0;
  int n = 0;
  std::vector<std::string> lists5(5);
  while (used + 8 <= 999 - 2) {  // 7-character tokens take 8 bytes
    std::string token = "x" + std::to_string(100000 + n);
    lists5[n / 99] += " " + token;
    used += 8;
    ++n;
  }
  // Fill the rest with one token of the right length.
  int last = 999 - used - 1;
  ASSERT_GE(last, 1);
  ASSERT_LE(last, 10);
  lists5[n / 99] += " " + std::string(static_cast<size_t>(last), 'z');
  ASSERT_LT(n / 99, 4);
  std::string fits = file_with_lists(lists5[0], lists5[1], lists5[2], lists5[3], lists5[4] + " ");
  Description<kSmallTextSpace, kSmallTokenSlots> exact_space;
  EXPECT_EQ(read_onc_text(exact_space.onc, fits), "");
  lists5[n / 99] += "z";
  std::string over = file_with_lists(lists5[0], lists5[1], lists5[2], lists5[3], lists5[4] + " ");
  Description<kSmallTextSpace, kSmallTokenSlots> over_space;
  EXPECT_EQ(read_onc_text(over_space.onc, over), kTokenOverflow);
}

TEST(LoadOnc, BytesAsTheyStand) {
  Capture capture;
  {
    // Carriage returns load like bare line feeds.
    std::string crlf;
    for (const char* p = kSampleOnc; *p; ++p) {
      if (*p == '\n') crlf += '\r';
      crlf += *p;
    }
    Description<> a, b;
    ASSERT_EQ(read_onc_text(a.onc, kSampleOnc), "");
    ASSERT_EQ(read_onc_text(b.onc, crlf), "");
    ASSERT_EQ(a.onc.tokens.count(), b.onc.tokens.count());
    for (int i = 0; i < a.onc.tokens.count(); ++i)
      EXPECT_STREQ(a.onc.tokens.text(i), b.onc.tokens.text(i));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(a.onc.patterns[p], b.onc.patterns[p]);
  }
  {
    // Tokens keep their high bit and a Ctrl-Z; a skipped label loses nothing.
    Description<> d;
    ASSERT_EQ(read_onc_text(d.onc, "t\xe9tle \\ \xe9 a\x1a \\ \\ \\ \\ \\ \\ \\ \\ \\ (N) (N) (N)"),
              "");
    EXPECT_STREQ(d.onc.tokens.text(0), "\xe9");
    EXPECT_STREQ(d.onc.tokens.text(1), "a\x1a");
  }
  {
    // NUL bytes are dropped from tokens; a token of NUL bytes alone is none
    // (it would otherwise be an empty nucleus that matches everywhere).
    Description<> d;
    using namespace std::string_literals;
    ASSERT_EQ(read_onc_text(d.onc, "\\ b\0l \\ \\ \\ \\ \\ \\ \\ \\ a \0\xff\0 \0 \\ ([O]N) (N) (N)"s),
              "");
    EXPECT_EQ(class_texts(d.onc, 1), (std::vector<std::string>{"bl"}));
    EXPECT_EQ(class_texts(d.onc, 5), (std::vector<std::string>{"a", "\xff"}));
    EXPECT_EQ(check_syllables(d.onc, "bla"), 1);
    EXPECT_EQ(check_syllables(d.onc, "bl"), 0);
  }
  {
    // A Ctrl-Z in skipped text is the end of the file.
    Description<> d;
    EXPECT_EQ(read_onc_text(d.onc, "title \x1a \\ a \\ \\ \\ \\ \\ \\ \\ \\ \\ (N) (N) (N)"),
              kEndOfFile);
  }
  {
    // A Ctrl-Z as a pattern character is an ordinary wrong character.
    Description<> d;
    EXPECT_EQ(read_onc_text(d.onc, "\\ a \\ \\ \\ \\ \\ \\ \\ \\ \\ (\x1a) (N) (N)"), kInvalidFile);
    // (after the notice of the 8-bit file above)
    const std::string expected = "\r\nExpected a character from \"Oo[Nn\", found '\x1a'";
    const std::string text = capture.text();
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  }
}

TEST(LoadOnc, OtherSeparator) {
  Capture capture;
  Description<> d;
  ASSERT_EQ(read_onc_text(d.onc, "a\\b title / \\x y\\ / c2 / / c3 / / / / / a / (N) (N) (N)", "/"),
            "");
  EXPECT_EQ(class_texts(d.onc, 1), (std::vector<std::string>{"\\x", "y\\"}));
  EXPECT_EQ(d.onc.classes[1].count, 0);
  EXPECT_EQ(class_texts(d.onc, 3), (std::vector<std::string>{}));
  EXPECT_EQ(class_texts(d.onc, 5), (std::vector<std::string>{"a"}));
  // A token ends at the separator, which then closes the list.
  Description<> e;
  ASSERT_EQ(read_onc_text(e.onc, "/ab/ /c/d/ / / / / / e/ (N) (N) (N)", "/"), "");
  EXPECT_EQ(class_texts(e.onc, 1), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(class_texts(e.onc, 2), (std::vector<std::string>{"c"}));
  EXPECT_EQ(class_texts(e.onc, 3), (std::vector<std::string>{}));
  // A blank separator never closes a list.
  Description<> f;
  EXPECT_EQ(read_onc_text(f.onc, kSampleOnc, " "), kEndOfFile);
}

TEST(SeparatorFromAnswer, FirstCharacterInNfc) {
  struct Case {
    const char* answer;
    const char* separator;
  } cases[] = {
      {"", "\\"},
      {"/", "/"},
      {"/x", "/"},
      {"\xc2\xa7", "\xc2\xa7"},               // §
      {"\xc2\xa6\xc2\xa7", "\xc2\xa6"},       // ¦ of ¦§
      {"e\xcc\x81", "\xc3\xa9"},              // e and a combining acute: é
      {"\xe2\x84\xab", "\xc3\x85"},           // the angstrom sign is Å in NFC
      {"\xe2\x80\xa0", "\xe2\x80\xa0"},       // †
      {"\xe3\x80\x8c" "a", "\xe3\x80\x8c"},   // 「
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"\xa7", "\xa7"},                       // a byte of no UTF-8 character: that byte
      {"\xc2/", "\xc2"},
  };
  for (const Case& c : cases) {
    const ClassSeparator separator = separator_from_answer(c.answer);
    EXPECT_EQ(std::string(separator.bytes), c.separator) << c.answer;
    EXPECT_EQ(separator.length, static_cast<int>(strlen(c.separator))) << c.answer;
  }
}

// Every backslash of text written as separator.
std::string with_separator(std::string text, const std::string& separator) {
  for (size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += separator.size())
    text.replace(at, 1, separator);
  return text;
}

TEST(LoadOnc, SeparatorBeyondAscii) {
  Capture capture;
  // The sample with § or † as its separator loads as it does with the backslash.
  for (const char* separator : {"\xc2\xa7", "\xc2\xa6", "\xe2\x80\xa0", "\xf0\x9f\x98\x80"}) {
    Description<> plain;
    Description<> d;
    ASSERT_EQ(read_onc_text(plain.onc, kSampleOnc), "");
    ASSERT_EQ(read_onc_text(d.onc, with_separator(kSampleOnc, separator), separator), "")
        << separator;
    for (int c = 1; c <= 5; ++c)
      EXPECT_EQ(class_texts(d.onc, c), class_texts(plain.onc, c)) << separator << " class " << c;
    for (int p = 0; p < 3; ++p) EXPECT_EQ(d.onc.patterns[p], plain.onc.patterns[p]) << separator;
  }
  // Lists split on the whole separator only: characters that share its
  // bytes (ǧ and ѧ end in 0xA7 as § does, ‡ begins as † does) stay in
  // their tokens.
  struct Case {
    const char* separator_answer;
    const char* lists;  // the five lists, the separator written as '|'
    std::vector<std::string> class1;
    std::vector<std::string> class5;
  } cases[] = {
      {"\xc2\xa7", "|\xc7\xa7 a\xd1\xa7| || || || |e|", {"\xc7\xa7", "a\xd1\xa7"}, {"e"}},
      {"\xc2\xa7", "|ab||||||||e|", {"ab"}, {"e"}},
      {"\xe2\x80\xa0", "|\xe2\x80\xa1 a\xe2\x80\xa1\xe2\x80\xa1| || || || |e|",
       {"\xe2\x80\xa1", "a\xe2\x80\xa1\xe2\x80\xa1"}, {"e"}},
      {"\xe2\x80\xa0", "\xe2\x80\xa1|b| || || || |e\xe2\x80\xa1|", {"b"}, {"e\xe2\x80\xa1"}},
      // An answer typed decomposed finds the letter written as one.
      {"e\xcc\x81", "|b| || || || |a|", {"b"}, {"a"}},
      // The backslash of such a description is a letter like any other.
      {"\xc2\xa7", "|\\b a\\| || || || |e|", {"\\b", "a\\"}, {"e"}},
  };
  for (const Case& c : cases) {
    const ClassSeparator separator = separator_from_answer(c.separator_answer);
    std::string file = "title " + std::string(c.lists) + " (N) (N) (N)";
    for (size_t at = 0; (at = file.find('|', at)) != std::string::npos; at += separator.length)
      file.replace(at, 1, separator.bytes);
    Description<> d;
    ASSERT_EQ(read_onc_text(d.onc, file, c.separator_answer), "") << file;
    EXPECT_EQ(class_texts(d.onc, 1), c.class1) << file;
    EXPECT_EQ(class_texts(d.onc, 5), c.class5) << file;
  }
  // A byte of no UTF-8 character as the separator never stands inside
  // one of a UTF-8 file (ǧ ends in 0xA7): the lists are never found.
  Description<> stray;
  EXPECT_EQ(read_onc_text(stray.onc, "\xc7\xa7 \xc2\xa7 a \xc7\xa7 (N) (N) (N)", "\xa7"), kEndOfFile);
  // A token of ten characters next to the separator is whole; one more is too long.
  Description<> ten;
  EXPECT_EQ(read_onc_text(ten.onc, with_separator("\\\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b"
                                                  "\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b"
                                                  "\\ \\ \\ \\ \\ \\ \\ \\ \\a\\ (N) (N) (N)",
                                                  "\xc2\xa7"),
                          "\xc2\xa7"),
            "");
  Description<> eleven;
  EXPECT_EQ(read_onc_text(eleven.onc, with_separator("\\\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b"
                                                     "\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b\xc9\x9b" "a"
                                                     "\\ \\ \\ \\ \\ \\ \\ \\ \\a\\ (N) (N) (N)",
                                                     "\xc2\xa7"),
                          "\xc2\xa7"),
            kTokenTooLong);
}

TEST(LoadOnc, EightBitFileWithSeparatorBeyondAscii) {
  Capture capture;
  // A Latin-1 file: its bytes over 127 cannot be the UTF-8 separator.
  Description<> d;
  EXPECT_EQ(read_onc_text(d.onc, "t \xa7 a \xa7 \xa7 \xa7 \xa7 \xa7 \xa7 \xa7 \xa7 e\xe9 \xa7 (N) (N) (N)",
                          "\xc2\xa7"),
            kSeparatorNotUtf8);
  // With the backslash it keeps the old reading.
  Description<> e;
  EXPECT_EQ(read_onc_text(e.onc, "t \\ a\xe9 \\ \\ \\ \\ \\ \\ \\ \\ e \\ (N) (N) (N)"), "");
  EXPECT_EQ(class_texts(e.onc, 1), (std::vector<std::string>{"a\xe9"}));
}

// Files of random bytes, mostly the characters the reader cares about:
// each loads or fails with one of its messages, and a description that
// loads checks words like the plain search.
TEST(LoadOnc, RandomBytes) {
  static const char kBytes[] = "\\\\\\  \n\r\t([[]]))OoNnCcab\x1a\xff";
  std::mt19937 rng(11);
  Capture capture;
  int loaded = 0;
  for (int round = 0; round < 4000; ++round) {
    // A small valid file with a few bytes changed, inserted or cut off.
    std::string file = "t \\ b \\ \\ \\ \\ ab \\ \\ \\ a ba \\ ([O]N[C]) (ON) (N)";
    int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      size_t at = rng() % file.size();
      char byte = rng() % 40 == 0 ? static_cast<char>(rng() % 256)
                                  : kBytes[rng() % (sizeof kBytes - 1)];
      switch (rng() % 4) {
        case 0: file[at] = byte; break;
        case 1: file.insert(at, 1, byte); break;
        case 2: file.erase(at, 1); break;
        default: if (rng() % 4 == 0) file.resize(at); break;
      }
      if (file.empty()) break;
    }
    Description<kSmallTextSpace, kSmallTokenSlots> d;
    std::string failure = read_onc_text(d.onc, file);
    if (!failure.empty()) {
      EXPECT_TRUE(failure == kEndOfFile || failure == kInvalidFile || failure == kTokenTooLong)
          << failure;
      continue;
    }
    ++loaded;
    for (const char* word : {"", "a", "ab", "ba", "abab", "bbaa", "aaaaaa"})
      EXPECT_EQ(check_syllables(d.onc, word), plain_check_syllables(d.onc, word)) << word;
  }
  EXPECT_GT(loaded, 10);
}

}  // namespace
}  // namespace syllable
