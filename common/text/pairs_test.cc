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
  std::string file = "\"a\" \"b\" " + filler + "\"c\" \"d\"\n";
  EXPECT_EQ(show(read_all(file)), "[a|b][c|d]");
  // Texts of more than 99 characters keep their first 99.
  std::string key(120, 'k'), value(60, 'v');
  std::vector<Pair> pairs = read_all("\"" + key + "\" \"" + value + "\"\n");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].key, std::string(99, 'k'));
  EXPECT_EQ(pairs[0].value, value);
  pairs = read_all("\"a\" \"" + std::string(150, 'v') + "\"\n");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].value, std::string(99, 'v'));
}

TEST(ReadPairDeathTest, MissingQuoteEndsWithCodeOne) {
  for (const char* file : {"\"a\" \"\"\n", "\"a\" \"b\n", "\"a\"\n", "\"a\n", "\"a\" \""}) {
    EXPECT_EXIT(read_all(file), ::testing::ExitedWithCode(1), "\\?Missing delimiter in changes")
        << "file: " << file;
  }
}

class LoadPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&messages_);
    setup_alloc(20000, 0);
    root_ = trie_make_node();
    messages();
    messages_.clear();
  }
  void TearDown() override {
    console::Stream& out = console::message_stream();
    out.attach_handle(platform::kStderr, true, false);
    out.set_flush_interval(100);
  }
  int32_t load(const std::string& bytes, int match_type) {
    console::Stream file;
    file.attach_memory_input(bytes);
    int32_t count = load_pairs(file, root_, kDefaultTrieLevels, match_type);
    file.detach();
    return count;
  }
  std::string value_of(const char* key) {
    PoolAddress e = trie_find(root_, key);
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
  EXPECT_EQ(load("\"teh\" \"the\"\n\" x \" \"y\"\n", kNoMatchType), 2);
  EXPECT_EQ(value_of("teh"), "the");
  EXPECT_EQ(value_of(" x "), "y");
}

TEST_F(LoadPairsTest, BlanksAnchorChanges) {
  struct Case {
    int type;
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {0, "\"ph\" \"f\"", "ph", " f"},      {0, "\" un\" \"non\"", "un", "bnon"},
      {0, "\"y \" \"ie\"", "y", "aie"},     {0, "\" ab \" \"X\"", "ab", "cX"},
      {0, "\" \" \"s\"", "", "cs"},         {0, "\"\" \"e\"", "", " e"},
      {1, "\"ph\" \"f\"", "ph", "af"},      {2, "\"y \" \"ie\"", "y", "cie"},
      {3, "\"ou\" \"u\"", "ou", "cu"},      {1, "\"  a\" \"b\"", " a", "cb"},
      {2, "\"a  \" \"b\"", "a ", "cb"},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(load(std::string(c.line) + "\n", c.type), 1) << c.line;
    EXPECT_EQ(value_of(c.key), c.value) << "type " << c.type << " line " << c.line;
  }
}

TEST_F(LoadPairsTest, LongReplacementsAreLeftOut) {
  std::string fits(39, 'r'), too_long(40, 'r');
  std::string table = "\"a\" \"" + fits + "\"\n\"b\" \"" + too_long + "\"\n\"c\" \"d\"\n";
  EXPECT_EQ(load(table, 0), 2);
  EXPECT_EQ(value_of("a"), " " + fits);
  EXPECT_EQ(value_of("b"), "(none)");
  EXPECT_EQ(messages(),
            "\r\nHYPHEN-W-Replacement over 39 characters, change \"b\" left out");
  SetUp();
  EXPECT_EQ(load(table, kNoMatchType), 3);
  EXPECT_EQ(value_of("b"), too_long);
}

TEST_F(LoadPairsTest, EntriesAndValuesComeFromThePool) {
  setup_alloc(1000, 0);
  root_ = trie_make_node();
  // Entry (6, a record) then value (match character + "f" + end), then the
  // key's copy "ph" (3).
  EXPECT_EQ(load("\"ph\" \"f\"\n", 0), 1);
  PoolAddress e = trie_find(root_, "ph");
  EXPECT_EQ(e, kPoolBase + 8);
  EXPECT_EQ(entry_value(e), kPoolBase + 500);
  EXPECT_EQ(entry_rest(e), kPoolBase + 503);
  EXPECT_EQ(pool_figures().left, 1000u - 8 - 6 - 3 - 3);
}

}  // namespace
}  // namespace text
