/*
 * Runs the change loader on small tables held in memory and checks the match character and key
 * that a line yields, the limit on replacements, and the places the pieces take in the pool. The
 * fixture sends console messages into a string and builds a fresh pool and trie root, on which
 * load and value_of then work.
 */
#include "programs/hyphen/change_table.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console/stream.h"
#include "common/text/trie.h"

namespace hyphen {
namespace {

class LoadChangeTableTest : public ::testing::Test {
 protected:
  // The loops below call this again for each case, so it must also clear what the case before
  // left.
  void SetUp() override {
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&messages_);
    text::setup_alloc(20000, 0);
    root_ = text::trie_make_node();
    // Flushes first, so that text still buffered during setup is dropped by the clear and cannot
    // turn up in a later comparison.
    messages();
    messages_.clear();
  }
  // The stream must let go of messages_ before the fixture is destroyed.
  void TearDown() override {
    console::Stream& out = console::message_stream();
    out.attach_handle(platform::kStderr, true, false);
    out.set_flush_interval(100);
  }
  int32_t load(const std::string& bytes, int match_type) {
    console::Stream file;
    file.attach_memory_input(bytes);
    int32_t count = load_change_table(file, root_, text::kDefaultTrieLevels, match_type);
    file.detach();
    return count;
  }
  std::string value_of(const char* key) {
    text::PoolAddress e = text::trie_find(root_, key);
    // Address 0 means that the trie holds no such key.
    return e ? text::pool_text(text::entry_value(e)) : "(none)";
  }
  std::string messages() {
    console::message_stream().flush();
    return messages_;
  }

  text::PoolAddress root_ = 0;
  std::string messages_;
};

TEST_F(LoadChangeTableTest, BlanksAnchorChanges) {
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
  // Only one blank goes from each end: "  a" with type 1 leaves the key " a" and gives 1 | 2 = 3,
  // 'c'.
  for (const Case& c : cases) {
    // Keys such as "ph" and "y" come up again with another type, so each case needs an empty trie.
    SetUp();
    EXPECT_EQ(load(std::string(c.line) + "\n", c.type), 1) << c.line;
    EXPECT_EQ(value_of(c.key), c.value) << "type " << c.type << " line " << c.line;
  }
}

TEST_F(LoadChangeTableTest, LongReplacementsAreLeftOut) {
  std::string fits(39, 'r'), too_long(40, 'r');
  std::string table = "\"a\" \"" + fits + "\"\n\"b\" \"" + too_long + "\"\n\"c\" \"d\"\n";
  // "a" and "c" count; "c" shows that loading goes on after a refused line.
  EXPECT_EQ(load(table, 0), 2);
  EXPECT_EQ(value_of("a"), " " + fits);
  EXPECT_EQ(value_of("b"), "(none)");
  EXPECT_EQ(messages(),
            "\r\nHYPHEN-W-Replacement over 39 characters, change \"b\" left out");
}

// The 39 characters of a replacement count characters, whatever their bytes.
TEST_F(LoadChangeTableTest, ReplacementsCountCharacters) {
  // Characters of two, three and four bytes, then a letter with a combining mark, which counts as
  // one; 39 of the third kind take 156 bytes and still fit.
  const char* kinds[] = {"\xC5\x8B", "\xE1\xB8\x81", "\xF0\x90\x90\xA8", "e\xCC\x81"};
  for (const char* k : kinds) {
    SetUp();
    std::string fits, too_long;
    for (int i = 0; i < 39; ++i) fits += k;
    too_long = fits + k;
    std::string table = "\"a\" \"" + fits + "\"\n\"b\" \"" + too_long + "\"\n";
    EXPECT_EQ(load(table, 0), 1) << k;
    EXPECT_EQ(messages(),
              "\r\nHYPHEN-W-Replacement over 39 characters, change \"b\" left out") << k;
  }
}

TEST_F(LoadChangeTableTest, EntriesAndValuesComeFromThePool) {
  text::setup_alloc(1000, 0);
  root_ = text::trie_make_node();
  // Entry (6, a record) then value (match character + "f" + end), then the
  // key's copy "ph" (3).
  EXPECT_EQ(load("\"ph\" \"f\"\n", 0), 1);
  text::PoolAddress e = text::trie_find(root_, "ph");
  EXPECT_EQ(e, text::kPoolBase + 8);
  // The value " f" and its terminator fill 500 to 502, so the key's copy follows at 503.
  EXPECT_EQ(text::entry_value(e), text::kPoolBase + 500);
  EXPECT_EQ(text::entry_rest(e), text::kPoolBase + 503);
  EXPECT_EQ(text::pool_figures().left, 1000u - 8 - 6 - 3 - 3);
}

}  // namespace
}  // namespace hyphen
