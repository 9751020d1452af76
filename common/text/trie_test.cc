#include "common/text/trie.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/console/stream.h"

namespace text {
namespace {

class TrieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&messages_);
    setup_alloc(20000, 0);
    root_ = trie_make_node();
  }
  void TearDown() override {
    console::Stream& out = console::message_stream();
    out.attach_handle(platform::kStderr, true, false);
    out.set_flush_interval(100);
  }
  // Files a new entry under key; its value field carries id.
  PoolAddress insert(const char* key, uint16_t id, int levels = kDefaultTrieLevels) {
    PoolAddress entry = trie_make_entry();
    set_entry_value(entry, id);
    trie_insert(key, entry, root_, levels);
    return entry;
  }
  std::string chars(PoolAddress node) { return pool_text(node_branch_chars(node)); }
  // "rest,rest,..." of the entries of node, in list order ("-" for none).
  std::string rests(PoolAddress node) {
    std::string out;
    for (PoolAddress e = node_entries(node); e; e = entry_next(e)) {
      if (!out.empty()) out += ",";
      out += entry_rest(e) ? pool_text(entry_rest(e)) : "-";
    }
    return out;
  }

  PoolAddress root_ = 0;
  std::string messages_;
};

TEST_F(TrieTest, LazySplits) {
  PoolAddress cat = insert("cat", 1);
  EXPECT_EQ(chars(root_), "");
  EXPECT_EQ(node_first_child(root_), 0);
  EXPECT_EQ(rests(root_), "cat");

  PoolAddress car = insert("car", 2);
  EXPECT_EQ(chars(root_), "c");
  EXPECT_EQ(rests(root_), "");
  PoolAddress c = trie_child(root_, 'c');
  ASSERT_NE(c, 0);
  EXPECT_EQ(chars(c), "a");
  EXPECT_EQ(rests(c), "");
  PoolAddress ca = trie_child(c, 'a');
  ASSERT_NE(ca, 0);
  EXPECT_EQ(rests(ca), "r,t");
  EXPECT_EQ(trie_find(root_, "cat"), cat);
  EXPECT_EQ(trie_find(root_, "car"), car);

  PoolAddress ca_entry = insert("ca", 3);
  EXPECT_EQ(rests(ca), "-,r,t");
  EXPECT_EQ(trie_find(root_, "ca"), ca_entry);
  EXPECT_EQ(trie_find(root_, "c"), 0);
  EXPECT_EQ(trie_find(root_, ""), 0);
  EXPECT_EQ(trie_find(root_, "cats"), 0);
  EXPECT_EQ(trie_child(root_, '\0'), 0);
  EXPECT_EQ(trie_child(root_, 'x'), 0);
}

TEST_F(TrieTest, LaterDuplicateIsFoundFirst) {
  insert("ou", 1);
  PoolAddress later = insert("ou", 2);
  EXPECT_EQ(trie_find(root_, "ou"), later);
  PoolAddress empty = insert("", 3);
  EXPECT_EQ(entry_rest(empty), 0);
  EXPECT_EQ(trie_find(root_, ""), empty);
}

TEST_F(TrieTest, OneLevelListsBelowTheFirstCharacter) {
  insert("cat", 1, 1);
  insert("cow", 2, 1);
  insert("cab", 3, 1);
  EXPECT_EQ(chars(root_), "c");
  PoolAddress c = trie_child(root_, 'c');
  EXPECT_EQ(chars(c), "");
  EXPECT_EQ(rests(c), "ab,ow,at");
  EXPECT_EQ(entry_value(trie_find(root_, "cow")), 2);
}

TEST_F(TrieTest, SiblingsFollowTheBranchCharacters) {
  for (const char* key : {"ab", "ac", "bx", "by", "cq", "cr", "ad"}) insert(key, 0);
  EXPECT_EQ(chars(root_), "abc");  // in the order the children were made
  EXPECT_EQ(trie_child(root_, 'a'), node_first_child(root_));
  EXPECT_EQ(trie_child(root_, 'b'), node_next_sibling(node_first_child(root_)));
  EXPECT_EQ(chars(trie_child(root_, 'c')), "");
  EXPECT_EQ(rests(trie_child(root_, 'c')), "r,q");
  EXPECT_EQ(chars(trie_child(root_, 'a')), "");
  EXPECT_EQ(rests(trie_child(root_, 'a')), "d,c,b");
}

// The pool operations of a split, to the byte: branch texts replaced and
// the old one freed, one byte of the moved entry's rest given back.
TEST_F(TrieTest, SplitsUseThePoolAsDescribed) {
  setup_alloc(1000, 0);
  root_ = trie_make_node();             // base .. +8
  insert("cat", 1);                     // entry +8, "cat" at +500
  insert("car", 2);                     // entry +14; "c" +504, node +20,
                                        // "at" +506, "a" +509, node +28,
                                        // "t" +511, "r" +513
  PoolAddress c = trie_child(root_, 'c');
  EXPECT_EQ(c, kPoolBase + 20);
  EXPECT_EQ(node_branch_chars(root_), kPoolBase + 504);
  EXPECT_EQ(node_branch_chars(c), kPoolBase + 509);
  EXPECT_EQ(trie_child(c, 'a'), kPoolBase + 28);
  EXPECT_EQ(pool_bytes(kPoolBase + 500)[0], kFreeByte);
  EXPECT_EQ(pool_bytes(kPoolBase + 506)[0], kFreeByte);
  EXPECT_EQ(entry_rest(trie_find(root_, "cat")), kPoolBase + 511);
  EXPECT_EQ(entry_rest(trie_find(root_, "car")), kPoolBase + 513);
  // In use: records 8+6+6+8+8, texts "ca"+"c"+"t"+"a"+"t"+"r" 3+2+2+2+2+2;
  // but the link to "a" is 0x01FD, and its low byte counts as free.
  PoolFigures figures = pool_figures();
  EXPECT_EQ(figures.left, 1000u - 36 - 13 + 1);
  EXPECT_EQ(figures.largest, 1000u - 515);
  // A second child for the root: the two-byte "c" is freed for "cd".
  insert("dog", 3);
  insert("dig", 4);
  EXPECT_EQ(chars(root_), "cd");
  EXPECT_EQ(pool_bytes(kPoolBase + 504)[0], kFreeByte);
  EXPECT_EQ(pool_bytes(kPoolBase + 505)[0], kFreeByte);
}

// Random inserts against a map of the latest entry per key, in a pool
// that holds them all and in pools that grow on the way, one before the
// root is made.
TEST_F(TrieTest, RandomInsertsAgreeWithAModel) {
  std::mt19937 random(11);
  const int level_choices[] = {1, 2, 3, 99};
  const unsigned pool_sizes[] = {60000, 700, 1000, 0, 60000};
  for (int round = 0; round < 60; ++round) {
    setup_alloc(pool_sizes[round % 5], 0);
    root_ = trie_make_node();
    const int levels = level_choices[round % 4];
    const std::string letters = round % 2 ? "ab" : "abcde";
    std::map<std::string, uint16_t> latest;
    std::vector<std::string> key_of(1);
    for (uint16_t id = 1; id <= 300; ++id) {
      std::string key;
      for (int n = static_cast<int>(random() % 6); n > 0; --n)
        key += letters[random() % letters.size()];
      insert(key.c_str(), id, levels);
      latest[key] = id;
      key_of.push_back(key);
    }
    for (const auto& [key, id] : latest) {
      PoolAddress found = trie_find(root_, key.c_str());
      ASSERT_NE(found, 0) << "key '" << key << "' levels " << levels;
      EXPECT_EQ(entry_value(found), id) << "key '" << key << "' levels " << levels;
    }
    for (const char* absent : {"x", "abababab", "eeeeee"})
      if (!latest.count(absent)) {
        EXPECT_EQ(trie_find(root_, absent), 0) << absent;
      }
    // Walk every node: the invariant, the depth limit, newest first, and
    // each entry's key being its path and rest.
    size_t entries = 0;
    std::vector<std::pair<PoolAddress, std::string>> pending = {{root_, ""}};
    while (!pending.empty()) {
      auto [node, path] = pending.back();
      pending.pop_back();
      const std::string branch = chars(node);
      const bool above_limit = static_cast<int>(path.size()) < levels;
      if (!above_limit) {
        EXPECT_EQ(branch, "") << "path '" << path << "'";
      }
      std::set<char> starts;
      uint16_t previous_id = 0xFFFF;
      for (PoolAddress e = node_entries(node); e; e = entry_next(e)) {
        ++entries;
        const std::string rest = pool_text(entry_rest(e));
        const uint16_t id = entry_value(e);
        EXPECT_EQ(key_of[id], path + rest) << "entry " << id;
        EXPECT_LT(id, previous_id) << "path '" << path << "'";
        previous_id = id;
        if (above_limit && !rest.empty()) {
          EXPECT_EQ(branch.find(rest[0]), std::string::npos) << "path '" << path << "'";
          EXPECT_TRUE(starts.insert(rest[0]).second) << "path '" << path << "' rest " << rest;
        }
      }
      PoolAddress child = node_first_child(node);
      for (char c : branch) {
        ASSERT_NE(child, 0) << "path '" << path << "'";
        EXPECT_EQ(trie_child(node, c), child);
        pending.push_back({child, path + c});
        child = node_next_sibling(child);
      }
      EXPECT_EQ(child, 0) << "path '" << path << "'";
    }
    EXPECT_EQ(entries, 300u) << "levels " << levels;
    // The visit gives every entry once with its whole key.
    std::map<uint16_t, std::string> visited;
    trie_visit(root_, [&](const char* key, PoolAddress e) {
      EXPECT_TRUE(visited.emplace(static_cast<uint16_t>(entry_value(e)), key).second);
    });
    ASSERT_EQ(visited.size(), 300u) << "round " << round;
    for (const auto& [id, key] : visited) EXPECT_EQ(key, key_of[id]) << "entry " << id;
    EXPECT_EQ(pool_has_grown(), pool_sizes[round % 5] < 60000) << "round " << round;
  }
}

}  // namespace
}  // namespace text
