// An index of the trie's branches: for a node and a character, the child
// that add_child made for them, found by one hash probe instead of a walk
// along the node's chain of siblings (the walk is what a lookup costs in a
// trie of a million words, whose nodes lie far apart in memory).
//
// Kept outside the pool, so that the pool's figures are those of the trie
// alone.  It belongs to one pool: the pool's generation is noted with each
// entry made, and an index whose generation is not the pool's is emptied
// before use (a new pool reuses the old addresses).  When the machine has
// no memory for it, the run ends as the pool ends it.
#ifndef SUITE_COMMON_TEXT_CHILD_INDEX_H_
#define SUITE_COMMON_TEXT_CHILD_INDEX_H_

#include <cstdint>
#include <memory>

#include "common/text/pool.h"

namespace text {

class ChildIndex {
 public:
  // Notes that child is node's child for c (c not 0).  A second note for
  // the same node and character replaces the first.
  void add(PoolAddress node, char c, PoolAddress child);
  // The child noted for node and c; 0 when there is none.
  PoolAddress find(PoolAddress node, char c);
  // The number of branches noted.
  size_t size() const { return count_; }

 private:
  static uint64_t key_of(PoolAddress node, char c) {
    return uint64_t{node} << 8 | static_cast<unsigned char>(c);
  }
  void follow_pool();
  void rehash(size_t capacity);

  // capacity_ slots (a power of 2, or 0); a key of 0 is an empty slot
  // (no node is at address 0).
  std::unique_ptr<uint64_t[]> keys_;
  std::unique_ptr<PoolAddress[]> children_;
  size_t capacity_ = 0;
  size_t count_ = 0;
  unsigned generation_ = 0;
};

}  // namespace text

#endif  // SUITE_COMMON_TEXT_CHILD_INDEX_H_
