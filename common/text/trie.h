// The trie word store: entries keyed by text, kept in the memory pool.
//
// A lazy trie: an entry stays at the highest node that can hold it, with
// the unmatched remainder of its key stored as its `rest`; a node splits
// only when a second key needs the same branch.  Below `trie_levels`
// characters from the root entries are simply listed.
//
// Both records live in the pool and link by pool addresses:
//   TrieNode  (8 bytes): branch_chars, first_child, entries, next_sibling
//   TrieEntry (6 bytes): rest, value, next
#ifndef SUITE_COMMON_TEXT_TRIE_H_
#define SUITE_COMMON_TEXT_TRIE_H_

#include "common/text/pool.h"

namespace text {

constexpr unsigned kTrieNodeSize = 8;
constexpr unsigned kTrieEntrySize = 6;
constexpr int kDefaultTrieLevels = 99;

// Fields of a TrieNode.
inline PoolAddress node_branch_chars(PoolAddress node) { return pool_get16(node); }
inline PoolAddress node_first_child(PoolAddress node) { return pool_get16(node + 2); }
inline PoolAddress node_entries(PoolAddress node) { return pool_get16(node + 4); }
inline PoolAddress node_next_sibling(PoolAddress node) { return pool_get16(node + 6); }
inline void set_node_branch_chars(PoolAddress node, PoolAddress v) { pool_put16(node, v); }
inline void set_node_first_child(PoolAddress node, PoolAddress v) { pool_put16(node + 2, v); }
inline void set_node_entries(PoolAddress node, PoolAddress v) { pool_put16(node + 4, v); }
inline void set_node_next_sibling(PoolAddress node, PoolAddress v) { pool_put16(node + 6, v); }

// Fields of a TrieEntry.
inline PoolAddress entry_rest(PoolAddress entry) { return pool_get16(entry); }
inline PoolAddress entry_value(PoolAddress entry) { return pool_get16(entry + 2); }
inline PoolAddress entry_next(PoolAddress entry) { return pool_get16(entry + 4); }
inline void set_entry_rest(PoolAddress entry, PoolAddress v) { pool_put16(entry, v); }
inline void set_entry_value(PoolAddress entry, PoolAddress v) { pool_put16(entry + 2, v); }
inline void set_entry_next(PoolAddress entry, PoolAddress v) { pool_put16(entry + 4, v); }

// A new node or entry: a zeroed pool record.
inline PoolAddress trie_make_node() { return pool_alloc(kTrieNodeSize, 1); }
inline PoolAddress trie_make_entry() { return pool_alloc(kTrieEntrySize, 1); }

// Files entry (its value filled in) under key below node, at most
// trie_levels characters deep.
void trie_insert(const char* key, PoolAddress entry, PoolAddress node, int trie_levels);

// The child of node for character c; 0 when there is none or c is 0.
PoolAddress trie_child(PoolAddress node, char c);

// The first entry whose key is exactly word; 0 when there is none.
PoolAddress trie_find(PoolAddress node, const char* word);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_TRIE_H_
