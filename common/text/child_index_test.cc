#include "common/text/child_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "common/console/stream.h"

namespace text {
namespace {

// Random notes and probes against a plain map, over several rehashes and
// a new pool (which empties the index).
TEST(ChildIndex, AgreesWithAMapAndForgetsAnOldPool) {
  console::message_stream().flush();
  std::string messages;
  console::message_stream().attach_memory_output(&messages);
  std::mt19937 random(3);
  for (int round = 0; round < 3; ++round) {
    setup_alloc(1000, 0);
    ChildIndex index;
    std::map<std::pair<PoolAddress, char>, PoolAddress> model;
    for (int step = 0; step < 20000; ++step) {
      // Few nodes and characters, so that notes are often made again.
      PoolAddress node = kPoolBase + 2 * (random() % 3000) + (round == 2 ? kGrownBase : 0);
      char c = static_cast<char>(1 + random() % 255);
      if (random() % 2) {
        PoolAddress child = 1 + random() % 0xFFFFFF;
        index.add(node, c, child);
        model[{node, c}] = child;
      } else {
        auto it = model.find({node, c});
        ASSERT_EQ(index.find(node, c), it == model.end() ? 0 : it->second)
            << "node " << node << " char " << static_cast<int>(c);
      }
    }
    EXPECT_EQ(index.size(), model.size());
    const auto& [some, child] = *model.begin();
    EXPECT_EQ(index.find(some.first, some.second), child);
    setup_alloc(1000, 0);
    EXPECT_EQ(index.find(some.first, some.second), 0u);
    EXPECT_EQ(index.size(), 0u);
  }
  console::Stream& out = console::message_stream();
  out.attach_handle(platform::kStderr, true, false);
  out.set_flush_interval(100);
}

}  // namespace
}  // namespace text
