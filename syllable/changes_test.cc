#include "syllable/changes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text/unicode.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/syllable/test_support.h"

namespace syllable {
namespace {

struct Loaded {
  std::vector<char> space;
  change_table table;
  std::string console;
};

Loaded load(const std::string& file, int size = kLargeChangeSpace) {
  Capture capture;
  Loaded loaded;
  loaded.space.assign(static_cast<size_t>(size), '\xfd');
  loaded.table.text = loaded.space.data();
  console::Stream in;
  in.attach_memory_input(file);
  load_changes(loaded.table, size, in);
  loaded.console = capture.text();
  return loaded;
}

// The changes of a table as "from|to" texts.
std::vector<std::string> changes_of(const change_table& table) {
  std::vector<std::string> changes;
  const char* p = table.text;
  for (int i = 0; i < table.count; ++i) {
    std::string from = p;
    p += from.size() + 1;
    std::string to = p;
    p += to.size() + 1;
    changes.push_back(from + "|" + to);
  }
  return changes;
}

const char kSampleChanges[] =
    "Changes for the sample language\n"
    "\"ph\" \"f\"          (any ph becomes f)\n"
    "\" kh\" \"h\"         (kh at the start of a word)\n"
    "\"ck \" \"k\"         (ck at the end of a word)\n"
    "\" oh \" \"o\"        (the whole word oh)\n"
    "% the table ends here\n"
    "\"qu\" \"kw\"\n";

TEST(LoadChanges, SampleTable) {
  Loaded loaded = load(kSampleChanges);
  EXPECT_EQ(loaded.console, "\r\n\t4 changes loaded.");
  EXPECT_EQ(changes_of(loaded.table),
            (std::vector<std::string>{"ph|f", " kh|h", "ck |k", " oh |o"}));
  EXPECT_EQ(loaded.table.used, 3 + 2 + 4 + 2 + 4 + 2 + 5 + 2);
}

TEST(LoadChanges, ReadingRules) {
  struct Case {
    std::string file;
    std::vector<std::string> changes;
  } cases[] = {
      {"", {}},
      {"no change here\n\"a\" \"b\"", {"a|b"}},
      {"  \t\n\n\"a\" \"b\" % not an end\n\"c\" \"d\"", {"a|b", "c|d"}},
      {" \t% ends\n\"a\" \"b\"", {}},
      {"\"a\" \"b\"\n  %\n\"c\" \"d\"", {"a|b"}},
      {"x % a comment line\n\"a\" \"b\"", {"a|b"}},
      // Only one text on the line: the to-text is the next quoted text.
      {"\"a\"   comment\nmore \"b\" rest \"c\" \"d\"\n\"e\" \"f\"", {"a|b", "e|f"}},
      {"\"a\nb\" \"c\"", {"a\nb|c"}},  // a text over two lines
      {"\"a\r\nb\" \"c\r\"", {"a\nb|c"}},  // carriage returns dropped in texts
      {"\r\n\"a\" \"b\"", {"a|b"}},       // a carriage return at an entry is a comment line
      {"\"a\" \"b", {"a|b"}},             // cut short: keeps what was read
      {"\"ab", {"ab|"}},
      {"\"a\" \"b\"\n\x1a\n\"c\" \"d\"", {"a|b"}},  // a Ctrl-Z at an entry ends the table
      {"\"a\x1a\" \"b\"\n\"c\" \"d\"", {"a|"}},    // inside a text it ends the file
      {"\"\xe1\" \"b\"", {"a|b"}},                  // an 8-bit file's texts in seven bits
      {"\"\xC3\xA9\" \"e\xCC\x81\"", {"\xC3\xA9|\xC3\xA9"}},  // UTF-8 texts, in NFC
      {"\xa2" "a\" \"b\"\n\"c\" \"d\"", {"c|d"}},   // at an entry the byte is not a quote
      {"\"\" \"x\"\n\" \" \"y\"", {"|x", " |y"}},   // empty from-texts load
  };
  for (const Case& c : cases) {
    Loaded loaded = load(c.file);
    EXPECT_EQ(changes_of(loaded.table), c.changes) << "file '" << c.file << "'";
    // An old 8-bit file is read with its notice first.
    const std::string loaded_line = "\r\n\t" + std::to_string(c.changes.size()) + " changes loaded.";
    const bool eight_bit = !text::unicode::is_valid_utf8(c.file);
    EXPECT_EQ(loaded.console.find("is not UTF-8") != std::string::npos, eight_bit) << "file '" << c.file << "'";
    EXPECT_EQ(loaded.console.substr(loaded.console.size() - std::min(loaded.console.size(), loaded_line.size())),
              loaded_line)
        << "file '" << c.file << "'";
  }
}

TEST(LoadChanges, OverflowKeepsOneByteFree) {
  // "ab" "cd" takes 6 bytes.
  Loaded fits = load("\"ab\" \"cd\"\n\"ef\" \"gh\"\n", 13);
  EXPECT_EQ(fits.table.count, 2);
  EXPECT_EQ(fits.table.used, 12);
  EXPECT_EQ(fits.console, "\r\n\t2 changes loaded.");

  Loaded exact = load("\"ab\" \"cd\"\n\"ef\" \"gh\"\n\"ij\" \"kl\"\n", 12);
  EXPECT_EQ(exact.table.count, 1);
  EXPECT_EQ(exact.table.used, 12);
  EXPECT_EQ(changes_of(exact.table), (std::vector<std::string>{"ab|cd"}));
  EXPECT_EQ(exact.console, "\r\nWARNING: Change table overflow.\r\n\t1 changes loaded.");

  // A text far longer than the space never writes past it.
  Loaded huge = load("\"" + std::string(20000, 'x') + "\" \"y\"", 500);
  EXPECT_EQ(huge.table.count, 0);
  EXPECT_EQ(huge.table.used, 500);
  EXPECT_EQ(huge.space.size(), 500u);
}

struct Applied {
  const char* word;
  const char* result;
};

void expect_applied(const std::string& file, const std::vector<Applied>& cases) {
  Loaded loaded = load(file);
  for (const Applied& c : cases) {
    char result[kWordSize];
    std::string before = c.word;
    const char* form = apply_changes(c.word, result, loaded.table);
    EXPECT_STREQ(form, c.result) << "file '" << file << "' word '" << c.word << "'";
    EXPECT_EQ(form == c.word, before == c.result) << "word '" << c.word << "'";
    EXPECT_EQ(before, c.word);
  }
}

TEST(ApplyChanges, SampleTable) {
  expect_applied(kSampleChanges, {
                                     {"phosphor", "fosfor"},
                                     {"khan", "han"},
                                     {"akha", "akha"},
                                     {"back", "bak"},
                                     {"backs", "backs"},
                                     {"oh", "o"},
                                     {"oho", "oho"},
                                     {"quiet", "quiet"},
                                 });
}

TEST(ApplyChanges, Anchoring) {
  expect_applied("", {{"word", "word"}});
  expect_applied("\"aa\" \"a\"", {{"aaaa", "aa"}, {"aaa", "aa"}, {"baab", "bab"}});
  expect_applied("\"p\" \"b\"", {{"papa", "baba"}});
  expect_applied("\"aa \" \"x\"", {{"aaa", "aaa"}, {"aaaa", "aax"}, {"baa", "bx"}});
  expect_applied("\"ph\" \"f\"\n\" f\" \"v\"", {{"phone", "vone"}, {"fa", "va"}, {"afa", "afa"}});
  expect_applied("\"a\" \"b c\"", {{"ada", "b cdb c"}});
  expect_applied("\" ab\" \"x\"", {{"abab", "xab"}, {"ab", "x"}, {"cab", "cab"}});
  expect_applied("\" ab \" \"x\"", {{"ab", "x"}, {"abab", "abab"}});
  // A replacement is not searched again by its own change.
  expect_applied("\"a\" \"aa\"", {{"aba", "aabaa"}});
  // Later changes see the earlier ones' results.
  expect_applied("\"a\" \"b\"\n\"bb\" \"c\"", {{"ab", "c"}, {"ba", "c"}});
  // UTF-8 texts, in NFC like the words; a match never ends in front of a
  // combining mark.
  expect_applied("\"e\xCC\x81\" \"e\"", {{"caf\xC3\xA9", "cafe"}});
  expect_applied("\"\xC5\x8B\" \"n\"", {{"\xC5\x8B" "a\xC5\x8B\xCC\x81", "na\xC5\x8B\xCC\x81"}});
  expect_applied("\" \xC5\x8B\" \"n\"", {{"\xC5\x8B\xCC\x81" "a", "\xC5\x8B\xCC\x81" "a"}});
  // A from-text that is empty once its anchors are taken off never applies.
  expect_applied("\"\" \"x\"\n\" \" \"y\"\n\"  \" \"z\"\n\"a\" \"e\"", {{"ab", "eb"}, {"", ""}});
}

TEST(ApplyChanges, ResultsStayWithin99Characters) {
  std::string word99(99, 'a');
  std::string word98(98, 'a');
  // A change whose result would be longer than 99 characters does not apply.
  expect_applied("\"a\" \"aa\"", {{word98.c_str(), word98.c_str()}, {"a", "aa"}});
  expect_applied("\" a\" \"bb\"", {{word99.c_str(), word99.c_str()},
                                   {word98.c_str(), ("bb" + std::string(97, 'a')).c_str()}});
  expect_applied("\"aa\" \"b\"\n\"b\" \"ccc\"",
                 {{word98.c_str(), std::string(49, 'b').c_str()}});
  // A word longer than 99 characters is only ever read.
  std::string long_word(300, 'x');
  expect_applied("\"x\" \"y\"\n\"q\" \"r\"", {{long_word.c_str(), long_word.c_str()}});
}

// The 99 characters of a result count characters, whatever their bytes.
TEST(ApplyChanges, ResultsCountCharactersNotBytes) {
  const char* kinds[] = {"a", "\xC5\x8B", "\xE1\xB8\x81", "\xF0\x90\x90\xA8", "\xCC\x81"};
  for (const char* k : kinds) {
    SCOPED_TRACE(k);
    auto times = [&](int n) {
      std::string text;
      for (int i = 0; i < n; ++i) text += k;
      return text;
    };
    const std::string table = "\"b\" \"" + std::string(k) + std::string(k) + "\"";
    const std::string fits = times(97) + "b", fitted = times(99);
    const std::string over = times(98) + "b";
    expect_applied(table.c_str(), {{fits.c_str(), fitted.c_str()}, {over.c_str(), over.c_str()}});
  }
}

// Random tables in small spaces: the changes stay inside the space with a
// byte to spare, and applying them to random words keeps within 99
// characters.
TEST(LoadChanges, RandomBytes) {
  static const char kBytes[] = "\"\"\"\"  \n\r\t%ab\x1a";
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; ++round) {
    std::string file;
    int length = static_cast<int>(rng() % 300);
    for (int i = 0; i < length; ++i) {
      if (rng() % 30 == 0) {
        file += static_cast<char>(rng() % 256);
      } else {
        file += kBytes[rng() % (sizeof kBytes - 1)];
      }
    }
    int size = 1 + static_cast<int>(rng() % 120);
    Loaded loaded = load(file, size);
    ASSERT_LE(loaded.table.used, size);
    size_t bytes = 0;
    for (const std::string& change : changes_of(loaded.table)) bytes += change.size() + 1;
    if (loaded.table.used < size) {
      EXPECT_EQ(bytes, loaded.table.used) << file;
    }
    for (int w = 0; w < 5; ++w) {
      std::string word(rng() % 100, 'a');
      for (char& c : word) c = "ab "[rng() % 3];
      char result[kWordSize];
      const char* form = apply_changes(word.c_str(), result, loaded.table);
      EXPECT_LE(strlen(form), 99u);
    }
  }
}

}  // namespace
}  // namespace syllable
