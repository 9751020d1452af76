#include "common/text/trie.h"

#include <cstring>
#include <string>

#include "common/text/child_index.h"
#include "common/text/entry_index.h"

namespace text {
namespace {

// Every branch of every trie in the pool (children are made by add_child
// only); the first entry of each node for each first character of a rest
// (the lists change in push_entry and take_entry_beginning_with only);
// and, under kCrowded, the nodes where two entries share a first
// character, which happens below the level limit, where entries are
// simply listed.
ChildIndex g_children;
EntryIndex g_first_entries;
ChildIndex g_crowded_nodes;
constexpr char kCrowded = 1;

// The stored text, or none for an empty one.
PoolAddress copy_or_none(const char* text) { return *text ? pool_copy_text(text) : 0; }

void push_entry(PoolAddress node, PoolAddress entry, PoolAddress rest) {
  set_entry_rest(entry, rest);
  set_entry_next(entry, node_entries(node));
  set_node_entries(node, entry);
  const char first = pool_text(rest)[0];
  if (first != '\0' && g_first_entries.find(node, first)) g_crowded_nodes.add(node, kCrowded, node);
  g_first_entries.add(node, first, entry);
}

// The first entry of node whose rest begins with c (not 0), taken out of
// the list.  Called above the level limit, where no other entry of the
// node begins with c.
PoolAddress take_entry_beginning_with(PoolAddress node, char c) {
  PoolAddress previous = 0;
  PoolAddress taken = node_entries(node);
  if (pool_has_grown()) {
    // The index names it; the walk only looks for the one before it.
    taken = g_first_entries.find(node, c);
    if (!taken) return 0;
    for (PoolAddress e = node_entries(node); e != taken; e = entry_next(e)) previous = e;
  } else {
    while (taken && pool_text(entry_rest(taken))[0] != c) {
      previous = taken;
      taken = entry_next(taken);
    }
    if (!taken) return 0;
  }
  g_first_entries.remove(node, c);
  if (previous)
    set_entry_next(previous, entry_next(taken));
  else
    set_node_entries(node, entry_next(taken));
  set_entry_next(taken, 0);
  return taken;
}

// Adds c to the branch characters of node and gives it a new last child.
PoolAddress add_child(PoolAddress node, char c) {
  PoolAddress old_chars = node_branch_chars(node);
  size_t length = strlen(pool_text(old_chars));
  const char last_char = length > 0 ? pool_text(old_chars)[length - 1] : '\0';
  PoolAddress chars = pool_alloc(static_cast<unsigned>(length + 2), 0);
  memcpy(pool_bytes(chars), pool_text(old_chars), length);
  pool_bytes(chars)[length] = static_cast<uint8_t>(c);
  if (old_chars) pool_free(old_chars, static_cast<unsigned>(length + 1));
  set_node_branch_chars(node, chars);

  PoolAddress child = trie_make_node();
  PoolAddress last = node_first_child(node);
  if (!last) {
    set_node_first_child(node, child);
  } else {
    // The last child is the one of the last branch character: in a big
    // trie one probe of the index, not a walk along the chain.
    PoolAddress indexed = pool_has_grown() ? g_children.find(node, last_char) : 0;
    if (indexed)
      last = indexed;
    else
      while (node_next_sibling(last)) last = node_next_sibling(last);
    set_node_next_sibling(last, child);
  }
  g_children.add(node, c, child);
  return child;
}

}  // namespace

void trie_insert(const char* key, PoolAddress entry, PoolAddress node, int trie_levels) {
  for (;;) {
    if (*key == '\0' || trie_levels <= 0) {
      push_entry(node, entry, copy_or_none(key));
      return;
    }
    const char c = *key;
    PoolAddress child = trie_child(node, c);
    if (child) {
      node = child;
      ++key;
      --trie_levels;
      continue;
    }
    PoolAddress e = take_entry_beginning_with(node, c);
    if (!e) {
      push_entry(node, entry, pool_copy_text(key));
      return;
    }
    child = add_child(node, c);
    // Only the first byte of e's rest goes back; the remainder stays
    // where it is and is the key e is filed under.  Pool bytes in use are
    // never handed out again, so the text stays intact meanwhile.
    PoolAddress old_rest = entry_rest(e);
    pool_free(old_rest, 1);
    trie_insert(pool_text(old_rest) + 1, e, child, trie_levels - 1);
    node = child;
    ++key;
    --trie_levels;
  }
}

PoolAddress trie_child(PoolAddress node, char c) {
  if (c == '\0') return 0;
  // A trie that outgrew the first block is big and its nodes lie far
  // apart: one probe of the index costs less than reading the branch
  // characters and walking the chain of siblings, each a step elsewhere.
  if (pool_has_grown()) return g_children.find(node, c);
  // Branch lists are short: a plain scan beats a library search here.
  const char* chars = pool_text(node_branch_chars(node));
  long i = 0;
  while (chars[i] != c) {
    if (chars[i] == '\0') return 0;
    ++i;
  }
  PoolAddress child = node_first_child(node);
  for (; i > 0 && child; --i) child = node_next_sibling(child);
  return child;
}

PoolAddress trie_find(PoolAddress node, const char* word) {
  for (;;) {
    PoolAddress child = trie_child(node, *word);
    if (!child) break;
    node = child;
    ++word;
  }
  PoolAddress e = node_entries(node);
  if (pool_has_grown()) {
    // Only the first entry with the word's first character can be it,
    // unless the node lists entries that share one.
    e = g_first_entries.find(node, *word);
    if (e && strcmp(pool_text(entry_rest(e)), word) == 0) return e;
    if (!e || !g_crowded_nodes.find(node, kCrowded)) return 0;
  }
  for (; e != 0; e = entry_next(e))
    if (strcmp(pool_text(entry_rest(e)), word) == 0) return e;
  return 0;
}

namespace {

// Visits below node, whose path is in key; key holds the same again when
// it returns.  The depth is that of the node, at most a key's length.
void visit_below(PoolAddress node, std::string& key, const TrieVisitor& visit) {
  const size_t depth = key.size();
  for (PoolAddress e = node_entries(node); e != 0; e = entry_next(e)) {
    key.append(pool_text(entry_rest(e)));
    visit(key.c_str(), e);
    key.resize(depth);
  }
  const char* chars = pool_text(node_branch_chars(node));
  PoolAddress child = node_first_child(node);
  for (size_t i = 0; chars[i] && child; ++i, child = node_next_sibling(child)) {
    key.push_back(chars[i]);
    visit_below(child, key, visit);
    key.resize(depth);
  }
}

}  // namespace

void trie_visit(PoolAddress node, const TrieVisitor& visit) {
  std::string key;
  visit_below(node, key, visit);
}

}  // namespace text
