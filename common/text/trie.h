// The trie word store: entries keyed by text, kept in the memory pool.
//
// A lazy trie: an entry stays at the highest node that can hold it, with
// the unmatched remainder of its key stored as its `rest`; a node splits
// only when a second key needs the same branch.  Below `trie_levels`
// characters from the root entries are simply listed.
//
// Both records live in the pool and link by pool addresses (records of
// links, pool.h):
//   TrieNode  (4 links): branch_chars, first_child, entries, next_sibling
//   TrieEntry (3 links): rest, value, next
#ifndef SUITE_COMMON_TEXT_TRIE_H_
#define SUITE_COMMON_TEXT_TRIE_H_

#include <functional>

#include "common/text/pool.h"

namespace text {

constexpr unsigned kTrieNodeLinks = 4;
constexpr unsigned kTrieEntryLinks = 3;
constexpr int kDefaultTrieLevels = 99;

// Fields of a TrieNode.  A node gets its children only from trie_insert:
// the trie keeps an index of its branches beside them (trie.cc).
inline PoolAddress node_branch_chars(PoolAddress node) { return pool_link(node, 0); }
inline PoolAddress node_first_child(PoolAddress node) { return pool_link(node, 1); }
inline PoolAddress node_entries(PoolAddress node) { return pool_link(node, 2); }
inline PoolAddress node_next_sibling(PoolAddress node) { return pool_link(node, 3); }
inline void set_node_branch_chars(PoolAddress node, PoolAddress v) { pool_set_link(node, 0, v); }
inline void set_node_first_child(PoolAddress node, PoolAddress v) { pool_set_link(node, 1, v); }
inline void set_node_entries(PoolAddress node, PoolAddress v) { pool_set_link(node, 2, v); }
inline void set_node_next_sibling(PoolAddress node, PoolAddress v) { pool_set_link(node, 3, v); }

// Fields of a TrieEntry.
inline PoolAddress entry_rest(PoolAddress entry) { return pool_link(entry, 0); }
inline PoolAddress entry_value(PoolAddress entry) { return pool_link(entry, 1); }
inline PoolAddress entry_next(PoolAddress entry) { return pool_link(entry, 2); }
inline void set_entry_rest(PoolAddress entry, PoolAddress v) { pool_set_link(entry, 0, v); }
inline void set_entry_value(PoolAddress entry, PoolAddress v) { pool_set_link(entry, 1, v); }
inline void set_entry_next(PoolAddress entry, PoolAddress v) { pool_set_link(entry, 2, v); }

// A new node or entry: a zeroed pool record.
inline PoolAddress trie_make_node() { return pool_alloc_record(kTrieNodeLinks); }
inline PoolAddress trie_make_entry() { return pool_alloc_record(kTrieEntryLinks); }

// Files entry (its value filled in) under key below node, at most
// trie_levels characters deep.
void trie_insert(const char* key, PoolAddress entry, PoolAddress node, int trie_levels);

// The child of node for character c; 0 when there is none or c is 0.
PoolAddress trie_child(PoolAddress node, char c);

// The first entry whose key is exactly word; 0 when there is none.
PoolAddress trie_find(PoolAddress node, const char* word);

// Calls visit with the whole key (the path and the rest) and the entry,
// for every entry below node: each node's entries in list order, then its
// children in the order of its branch characters, depth first.  visit
// must not change the trie.
using TrieVisitor = std::function<void(const char* key, PoolAddress entry)>;
void trie_visit(PoolAddress node, const TrieVisitor& visit);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_TRIE_H_
