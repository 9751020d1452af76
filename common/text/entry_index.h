// An index of the trie's entries: for a node and a character, the first
// entry in the node's list whose rest begins with that character ('\0' for
// an empty rest), found by one hash probe instead of a walk along the list
// (each entry and each rest a step to a far place in a trie of a million
// words).
//
// A slot holds the node and the entry only; the character is the first of
// the entry's rest, read when a slot of the same node is met.  So a slot
// takes 8 bytes, and the index at most a few dozen bytes an entry.  The
// rest of an indexed entry must not change while it is indexed (the trie
// takes an entry out before it gives it a new rest).
//
// Kept outside the pool, and emptied before use when the pool is not the
// one its notes were made in (a new pool reuses the old addresses).  When
// the machine has no memory for it, the run ends as the pool ends it.
#ifndef SUITE_COMMON_TEXT_ENTRY_INDEX_H_
#define SUITE_COMMON_TEXT_ENTRY_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/text/pool.h"

namespace text {

class EntryIndex {
 public:
  // Notes entry as the first of node's entries for c (the first character
  // of its rest), in place of any entry noted before for them.
  void add(PoolAddress node, char c, PoolAddress entry);
  // The entry noted for node and c; 0 when there is none.
  PoolAddress find(PoolAddress node, char c);
  // Forgets the note for node and c, if there is one.
  void remove(PoolAddress node, char c);
  size_t size() const { return count_; }

 private:
  struct Slot {
    PoolAddress node;  // 0: an empty slot (no node is at address 0)
    PoolAddress entry;
  };
  static char first_of(const Slot& slot);
  size_t home_of(PoolAddress node, char c) const;
  // The slot of node and c, or of the empty slot where it would go.
  size_t slot_of(PoolAddress node, char c) const;
  void follow_pool();
  void rehash(size_t capacity);

  std::unique_ptr<Slot[]> slots_;
  size_t capacity_ = 0;  // a power of 2, or 0
  size_t count_ = 0;
  unsigned generation_ = 0;
};

}  // namespace text

#endif  // SUITE_COMMON_TEXT_ENTRY_INDEX_H_
