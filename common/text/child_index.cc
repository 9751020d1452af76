#include "common/text/child_index.h"

#include <new>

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
  keys_.reset();
  children_.reset();
  capacity_ = 0;
  count_ = 0;
}

void ChildIndex::rehash(size_t capacity) {
  std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[capacity]());
  std::unique_ptr<PoolAddress[]> children(new (std::nothrow) PoolAddress[capacity]());
  if (!keys || !children) pool_exhausted();
  for (size_t i = 0; i < capacity_; ++i) {
    if (!keys_[i]) continue;
    size_t slot = slot_of(keys_[i], capacity);
    while (keys[slot]) slot = (slot + 1) & (capacity - 1);
    keys[slot] = keys_[i];
    children[slot] = children_[i];
  }
  keys_ = std::move(keys);
  children_ = std::move(children);
  capacity_ = capacity;
}

void ChildIndex::add(PoolAddress node, char c, PoolAddress child) {
  follow_pool();
  // At most three quarters full, so that a probe ends soon at an empty
  // slot (most probes read one cache line of keys).
  if (4 * (count_ + 1) > 3 * capacity_) rehash(capacity_ == 0 ? 64 : 2 * capacity_);
  const uint64_t key = key_of(node, c);
  size_t slot = slot_of(key, capacity_);
  while (keys_[slot] && keys_[slot] != key) slot = (slot + 1) & (capacity_ - 1);
  if (!keys_[slot]) ++count_;
  keys_[slot] = key;
  children_[slot] = child;
}

PoolAddress ChildIndex::find(PoolAddress node, char c) {
  follow_pool();
  if (capacity_ == 0) return 0;
  const uint64_t key = key_of(node, c);
  size_t slot = slot_of(key, capacity_);
  while (keys_[slot]) {
    if (keys_[slot] == key) return children_[slot];
    slot = (slot + 1) & (capacity_ - 1);
  }
  return 0;
}

}  // namespace text
