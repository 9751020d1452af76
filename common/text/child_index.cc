#include "common/text/child_index.h"

namespace text {
namespace {

// Fibonacci hashing: the high bits of the product spread addresses that
// differ only in their low bits.
size_t slot_of(uint64_t key, size_t capacity) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (capacity - 1);
}

}  // namespace

void ChildIndex::follow_pool() {
  if (generation_ == pool_generation()) return;
  generation_ = pool_generation();
  keys_.clear();
  children_.clear();
  count_ = 0;
}

void ChildIndex::rehash(size_t capacity) {
  std::vector<uint64_t> old_keys(capacity, 0);
  std::vector<PoolAddress> old_children(capacity, 0);
  old_keys.swap(keys_);
  old_children.swap(children_);
  for (size_t i = 0; i < old_keys.size(); ++i) {
    if (!old_keys[i]) continue;
    size_t slot = slot_of(old_keys[i], capacity);
    while (keys_[slot]) slot = (slot + 1) & (capacity - 1);
    keys_[slot] = old_keys[i];
    children_[slot] = old_children[i];
  }
}

void ChildIndex::add(PoolAddress node, char c, PoolAddress child) {
  follow_pool();
  // At most three quarters full, so that a probe ends soon at an empty
  // slot (most probes read one cache line of keys).
  if (4 * (count_ + 1) > 3 * keys_.size()) rehash(keys_.empty() ? 64 : 2 * keys_.size());
  const uint64_t key = key_of(node, c);
  size_t slot = slot_of(key, keys_.size());
  while (keys_[slot] && keys_[slot] != key) slot = (slot + 1) & (keys_.size() - 1);
  if (!keys_[slot]) ++count_;
  keys_[slot] = key;
  children_[slot] = child;
}

PoolAddress ChildIndex::find(PoolAddress node, char c) {
  follow_pool();
  if (keys_.empty()) return 0;
  const uint64_t key = key_of(node, c);
  size_t slot = slot_of(key, keys_.size());
  while (keys_[slot]) {
    if (keys_[slot] == key) return children_[slot];
    slot = (slot + 1) & (keys_.size() - 1);
  }
  return 0;
}

}  // namespace text
