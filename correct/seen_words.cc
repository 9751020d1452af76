/*
 * Counts words and marks candidates in a letter tree held in one vector, with vector indices as
 * links. meet and admit go through node_of, which adds missing nodes; times_met goes through find,
 * which adds none. search walks the same tree and passes marked nodes within the limit to the
 * caller's function.
 */
#include "correct/seen_words.h"

#include <limits>

#include "correct/distance_rows.h"
#include "correct/suggest_index.h"

namespace correct {
namespace {

struct Frame {
  uint32_t node;
  int depth;
};

}  // namespace

SeenWords::SeenWords() : nodes_(1) {}

uint32_t SeenWords::node_of(const Letters& word) {
  if (word.empty() || word.size() > static_cast<size_t>(kMaxIndexedLetters)) return 0;
  uint32_t node = 0;
  for (char32_t c : word) {
    uint32_t child = nodes_[node].first_child;
    while (child && nodes_[child].character != c) child = nodes_[child].next_sibling;
    if (!child) {
      // The new node becomes the first of its parent's children. nodes_[node] is looked up again
      // after push_back, because growing the vector may move the nodes.
      child = static_cast<uint32_t>(nodes_.size());
      Node made;
      made.character = c;
      made.next_sibling = nodes_[node].first_child;
      nodes_.push_back(made);
      nodes_[node].first_child = child;
    }
    node = child;
  }
  return node;
}

uint32_t SeenWords::find(std::u32string_view word) const {
  if (word.empty()) return 0;
  uint32_t node = 0;
  for (char32_t c : word) {
    uint32_t child = nodes_[node].first_child;
    while (child && nodes_[child].character != c) child = nodes_[child].next_sibling;
    if (!child) return 0;
    node = child;
  }
  return node;
}

void SeenWords::meet(const Letters& word, bool accepted) {
  uint32_t node = node_of(word);
  if (!node) return;
  // The count stops at the int32_t maximum instead of overflowing.
  if (nodes_[node].met < std::numeric_limits<int32_t>::max()) ++nodes_[node].met;
  if (accepted) nodes_[node].candidate = true;
}

void SeenWords::admit(const Letters& word) {
  uint32_t node = node_of(word);
  if (node) nodes_[node].candidate = true;
}

int32_t SeenWords::times_met(std::u32string_view word) const {
  uint32_t node = find(word);
  return node ? nodes_[node].met : 0;
}

// The stack makes the walk depth first. rows is addressed by depth alone, so a node at depth 3
// relies on depths 1 and 2 still holding its own ancestors; a queue would break that. A value
// above limit from enter drops the node with its whole subtree.
void SeenWords::search(std::u32string_view query, int limit, const FoundSeenWord& found) const {
  DistanceRows rows(query, kMaxIndexedLetters);
  std::vector<Frame> stack;
  for (uint32_t child = nodes_[0].first_child; child; child = nodes_[child].next_sibling)
    stack.push_back({child, 1});
  while (!stack.empty()) {
    Frame frame = stack.back();
    stack.pop_back();
    const Node& node = nodes_[frame.node];
    if (rows.enter(frame.depth, node.character) > limit) continue;
    int distance = rows.distance(frame.depth);
    if (node.candidate && distance <= limit) found(rows.prefix(frame.depth), distance, node.met);
    for (uint32_t child = node.first_child; child; child = nodes_[child].next_sibling)
      stack.push_back({child, frame.depth + 1});
  }
}

}  // namespace correct
