#include "common/text/entry_index.h"

#include <new>

#include "common/text/trie.h"

namespace text {

char EntryIndex::first_of(const Slot& slot) { return pool_text(entry_rest(slot.entry))[0]; }

size_t EntryIndex::home_of(PoolAddress node, char c) const {
  const uint64_t key = uint64_t{node} << 8 | static_cast<unsigned char>(c);
  // Fibonacci hashing: the high bits of the product spread addresses that
  // differ only in their low bits.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (capacity_ - 1);
}

size_t EntryIndex::slot_of(PoolAddress node, char c) const {
  size_t slot = home_of(node, c);
  while (slots_[slot].node && !(slots_[slot].node == node && first_of(slots_[slot]) == c))
    slot = (slot + 1) & (capacity_ - 1);
  return slot;
}

void EntryIndex::follow_pool() {
  if (generation_ == pool_generation()) return;
  generation_ = pool_generation();
  slots_.reset();
  capacity_ = 0;
  count_ = 0;
}

void EntryIndex::rehash(size_t capacity) {
  std::unique_ptr<Slot[]> old(std::move(slots_));
  slots_.reset(new (std::nothrow) Slot[capacity]());
  if (!slots_) pool_exhausted();
  const size_t old_capacity = capacity_;
  capacity_ = capacity;
  for (size_t i = 0; i < old_capacity; ++i) {
    if (!old[i].node) continue;
    size_t slot = home_of(old[i].node, first_of(old[i]));
    while (slots_[slot].node) slot = (slot + 1) & (capacity_ - 1);
    slots_[slot] = old[i];
  }
}

void EntryIndex::add(PoolAddress node, char c, PoolAddress entry) {
  follow_pool();
  // At most three quarters full, so that a probe ends soon.
  if (4 * (count_ + 1) > 3 * capacity_) rehash(capacity_ == 0 ? 64 : 2 * capacity_);
  const size_t slot = slot_of(node, c);
  if (!slots_[slot].node) ++count_;
  slots_[slot] = {node, entry};
}

PoolAddress EntryIndex::find(PoolAddress node, char c) {
  follow_pool();
  if (capacity_ == 0) return 0;
  return slots_[slot_of(node, c)].entry;
}

void EntryIndex::remove(PoolAddress node, char c) {
  follow_pool();
  if (capacity_ == 0) return;
  const size_t mask = capacity_ - 1;
  size_t hole = slot_of(node, c);
  if (!slots_[hole].node) return;
  --count_;
  // Later slots of the same run move back into the hole unless their home
  // lies between the hole and them, so that every probe still meets its
  // slot before an empty one.
  for (size_t next = (hole + 1) & mask; slots_[next].node; next = (next + 1) & mask) {
    const size_t home = home_of(slots_[next].node, first_of(slots_[next]));
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = {0, 0};
}

}  // namespace text
