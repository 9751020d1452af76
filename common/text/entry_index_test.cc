#include "common/text/entry_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/console/stream.h"
#include "common/text/trie.h"

namespace text {
namespace {

// Random notes, removals and probes against a plain map, in a pool that
// grows on the way, over several rehashes; then a new pool empties it.
TEST(EntryIndex, AgreesWithAMapAndForgetsAnOldPool) {
  console::message_stream().flush();
  std::string messages;
  console::message_stream().attach_memory_output(&messages);
  std::mt19937 random(5);
  setup_alloc(3000, 0);
  // Entries whose rests begin with each of a few characters, or are empty.
  const std::string firsts = std::string("abc\xc3") + '\0';
  std::vector<std::pair<PoolAddress, char>> entries;
  for (int i = 0; i < 4000; ++i) {
    PoolAddress e = trie_make_entry();
    const char c = firsts[i % firsts.size()];
    if (c) set_entry_rest(e, pool_copy_text((std::string(1, c) + "x").c_str()));
    entries.push_back({e, c});
  }
  ASSERT_TRUE(pool_has_grown());
  EntryIndex index;
  std::map<std::pair<PoolAddress, char>, PoolAddress> model;
  for (int step = 0; step < 30000; ++step) {
    // Few nodes, so that notes are often made again and runs are long.
    const PoolAddress node = kPoolBase + 2 * (random() % 700) + (step % 3 ? kGrownBase : 0);
    const auto& [entry, c] = entries[random() % entries.size()];
    const unsigned what = random() % 5;
    if (what < 2) {
      index.add(node, c, entry);
      model[{node, c}] = entry;
    } else if (what == 2) {
      index.remove(node, c);
      model.erase({node, c});
    } else {
      auto it = model.find({node, c});
      ASSERT_EQ(index.find(node, c), it == model.end() ? 0 : it->second)
          << "step " << step << " node " << node << " char " << static_cast<int>(c);
    }
  }
  EXPECT_EQ(index.size(), model.size());
  for (const auto& [key, entry] : model) ASSERT_EQ(index.find(key.first, key.second), entry);
  const auto& [some, entry] = *model.begin();
  setup_alloc(3000, 0);
  EXPECT_EQ(index.find(some.first, some.second), 0u);
  EXPECT_EQ(index.size(), 0u);
  console::Stream& out = console::message_stream();
  out.attach_handle(platform::kStderr, true, false);
  out.set_flush_interval(100);
}

}  // namespace
}  // namespace text
