/*
 * Tests the reading of pair files and their filing in a trie, all from bytes held in memory. For
 * read_pair, a whole file is boiled down to one string such as [ab|cd], which the case tables
 * compare; a missing quote ends the process and so needs death tests. For load_pairs, a fixture
 * gives each test a fresh pool and root and catches the messages in a string.
 */
#include "common/text/pairs.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/stream.h"
#include "common/text/trie.h"

namespace text {
namespace {

struct Pair {
  std::string key, value;
};

// Every pair read_pair gives for the file's bytes, until its end.
std::vector<Pair> read_all(const std::string& bytes) {
  console::Stream file;
  file.attach_memory_input(bytes);
  std::vector<Pair> pairs;
  char key[kPairTextSize], value[kPairTextSize];
  while (read_pair(file, key, value) == 0) pairs.push_back({key, value});
  file.detach();
  return pairs;
}

std::string show(const std::vector<Pair>& pairs) {
  std::string out;
  for (const Pair& p : pairs) out += "[" + p.key + "|" + p.value + "]";
  return out;
}

TEST(ReadPair, CutsTheTwoTexts) {
  // A % ends the table only in the first column; after a blank it is a line without a pair and is
  // skipped. The file with a zero byte needs its explicit length, 10, which stops just before the
  // line end.
  struct Case {
    std::string file, pairs;
  } cases[] = {
      {"\"ab\" \"cd\"\n", "[ab|cd]"},
      {"\"ab\">\"cd\"\r\n", "[ab|cd]"},
      {"\"ab\"\"cd\"", "[ab|cd]"},
      {" \t\"a b\" ignored \"c d\" after\n", "[a b|c d]"},
      {"\"\" \"x\"\n", "[|x]"},
      {"\"a\" \"\"\"\n", "[a|\"]"},
      {"\"a\" \"\"x\"\n", "[a|\"x]"},
      {"comment\n\n  text\n\"a\" \"b\"\n", "[a|b]"},
      {"\"a\" \"b\"\n%\n\"c\" \"d\"\n", "[a|b]"},
      {"\"a\" \"b\"\n %\n\"c\" \"d\"\n", "[a|b][c|d]"},
      {"%\"a\" \"b\"\n", ""},
      {"", ""},
      {std::string("\"a\x80\" \"b\0c\"\n", 10), "[a|bc]"},
      {"\"a\" \"b\"\n\x1a\"c\" \"d\"\n", "[a|b]"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(read_all(c.file)), c.pairs) << "file: " << c.file;
}

TEST(ReadPair, LongLinesAndTexts) {
  // A line of 199 characters; the rest of a longer line is a line of its own.
  std::string filler(199 - 8, 'x');
  // The first pair and its blank take 8 characters and the filler 191, which fills the line at
  // 199, so the second pair is read as the start of a new line.
  std::string file = "\"a\" \"b\" " + filler + "\"c\" \"d\"\n";
  EXPECT_EQ(show(read_all(file)), "[a|b][c|d]");
  // Texts of more than 99 characters keep their first 99.
  std::string key(120, 'k'), value(60, 'v');
  // The line comes to 186 characters with its quotes and line end, under the limit of 199, so only
  // the key is cut.
  std::vector<Pair> pairs = read_all("\"" + key + "\" \"" + value + "\"\n");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].key, std::string(99, 'k'));
  EXPECT_EQ(pairs[0].value, value);
  pairs = read_all("\"a\" \"" + std::string(150, 'v') + "\"\n");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].value, std::string(99, 'v'));
}

// Lines and texts hold as many characters whatever their bytes: a file
// of any letters is cut where the same file in ASCII is.
TEST(ReadPair, LongLinesAndTextsCountCharacters) {
  // Sequences of two, three and four bytes, and a combining mark, which counts as a character of
  // its own.
  const char* kinds[] = {"\xC5\x8B", "\xE1\xB8\x81", "\xF0\x90\x90\xA8", "\xCC\x81"};
  auto substituted = [](const std::string& text, const char* kind) {
    std::string out;
    for (char c : text) out += c == 'x' ? std::string(kind) : std::string(1, c);
    return out;
  };
  // Only x is substituted, so quotes and the other letters stay in place. The last file is exactly
  // 199 characters with its line end, the longest line that still fits.
  const std::string files[] = {
      "\"a\" \"b\" " + std::string(199 - 8, 'x') + "\"c\" \"d\"\n",
      "\"" + std::string(120, 'x') + "\" \"" + std::string(60, 'x') + "\"\n",
      "\"a\" \"" + std::string(150, 'x') + "\"\n",
      "\"" + std::string(99, 'x') + "\" \"" + std::string(94, 'x') + "\"\n",
  };
  for (const std::string& file : files) {
    const std::string ascii = show(read_all(file));
    for (const char* kind : kinds)
      EXPECT_EQ(show(read_all(substituted(file, kind))), substituted(ascii, kind))
          << "file: " << substituted(file, kind);
  }
}

TEST(ReadPairDeathTest, MissingQuoteEndsWithCodeOne) {
  // In the first file the second quote of the empty value is taken as its text, which leaves the
  // value without a closing quote.
  for (const char* file : {"\"a\" \"\"\n", "\"a\" \"b\n", "\"a\"\n", "\"a\n", "\"a\" \""}) {
    EXPECT_EXIT(read_all(file), ::testing::ExitedWithCode(1), "\\?Missing delimiter in changes")
        << "file: " << file;
  }
}

class LoadPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flushed before the switch, so that text still waiting does not land in messages_.
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&messages_);
    setup_alloc(20000, 0);
    // The root is a pool node, so the pool must be set up first.
    root_ = trie_make_node();
    // Called for its flush: whatever the setup printed reaches messages_ and is then cleared.
    messages();
    messages_.clear();
  }
  void TearDown() override {
    console::Stream& out = console::message_stream();
    // The message stream outlives the fixture and must let go of messages_ before that string is
    // destroyed.
    out.attach_handle(platform::kStderr, true, false);
    out.set_flush_interval(100);
  }
  int32_t load(const std::string& bytes) {
    console::Stream file;
    file.attach_memory_input(bytes);
    int32_t count = load_pairs(file, root_, kDefaultTrieLevels);
    file.detach();
    return count;
  }
  std::string value_of(const char* key) {
    PoolAddress e = trie_find(root_, key);
    // An entry's value is the pool address of its text; "(none)" tells a missing key from an empty
    // value.
    return e ? pool_text(entry_value(e)) : "(none)";
  }
  std::string messages() {
    console::message_stream().flush();
    return messages_;
  }

  PoolAddress root_ = 0;
  std::string messages_;
};

TEST_F(LoadPairsTest, CorrectionsKeepTheirTexts) {
  // Blanks inside the quotes belong to the key, so " x " is found only with them.
  EXPECT_EQ(load("\"teh\" \"the\"\n\" x \" \"y\"\n"), 2);
  EXPECT_EQ(value_of("teh"), "the");
  EXPECT_EQ(value_of(" x "), "y");
}

TEST_F(LoadPairsTest, LongReplacementsAreKept) {
  std::string too_long(40, 'r');
  std::string table = "\"a\" \"" + std::string(39, 'r') + "\"\n\"b\" \"" + too_long + "\"\n\"c\" \"d\"\n";
  EXPECT_EQ(load(table), 3);
  EXPECT_EQ(value_of("b"), too_long);
}

}  // namespace
}  // namespace text
