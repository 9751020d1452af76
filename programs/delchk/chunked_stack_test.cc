#include "programs/delchk/chunked_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace delchk {
namespace {

struct Record {
  uint32_t a, b, c;
  bool operator==(const Record&) const = default;
};

// Random pushes, pops and clears, with chunks of a few records so that
// every chunk edge is crossed both ways many times, against a vector.
template <size_t kChunkBytes>
void compare_with_vector(unsigned seed) {
  ChunkedStack<Record, kChunkBytes> stack;
  std::vector<Record> reference;
  std::mt19937 random(seed);
  for (int step = 0; step < 200000; ++step) {
    const unsigned roll = random() % 100;
    if (roll < 55 || reference.empty()) {
      const Record r{static_cast<uint32_t>(step), static_cast<uint32_t>(random()), 7};
      stack.push_back(r);
      reference.push_back(r);
    } else if (roll < 99) {
      stack.pop_back();
      reference.pop_back();
    } else if (random() % 20 == 0) {
      stack.clear();
      reference.clear();
    }
    ASSERT_EQ(stack.size(), reference.size()) << "step " << step;
    ASSERT_EQ(stack.empty(), reference.empty()) << "step " << step;
    if (reference.empty()) continue;
    ASSERT_EQ(stack.back(), reference.back()) << "step " << step;
    // The innermost record is written through back().
    stack.back().c = reference.back().c = static_cast<uint32_t>(step);
    const size_t i = random() % reference.size();
    ASSERT_EQ(stack[i], reference[i]) << "step " << step << ", record " << i;
  }
  while (!reference.empty()) {
    ASSERT_EQ(stack.back(), reference.back());
    stack.pop_back();
    reference.pop_back();
  }
  EXPECT_TRUE(stack.empty());
}

TEST(ChunkedStack, KeepsWhatAVectorKeeps) {
  compare_with_vector<sizeof(Record)>(1);   // one record a chunk
  compare_with_vector<3 * sizeof(Record) + 5>(2);
  compare_with_vector<64 * 1024>(3);
}

}  // namespace
}  // namespace delchk
