// The words of this run for the suggestions: how often each word has
// been met in the text so far, and which words have become candidates
// during the run (text words that were accepted, entries added to the
// lists).  It grows word by word, so it is a tree of prefixes with linked
// children rather than the packed index of the loaded lists.
//
// Invariants: node 0 is the root; a node's children are linked from
// first_child through next_sibling and have distinct characters; words
// are kept by their comparable letters, at most kMaxIndexedLetters long.
#ifndef SUITE_CORRECT_SEEN_WORDS_H_
#define SUITE_CORRECT_SEEN_WORDS_H_

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "correct/word_letters.h"

namespace correct {

// Called with each candidate found, its distance and how often it was met.
using FoundSeenWord = std::function<void(std::u32string_view word, int distance, int32_t met)>;

class SeenWords {
 public:
  SeenWords();
  // One more occurrence of word in the text; as a candidate when accepted.
  void meet(const Letters& word, bool accepted);
  // The word is a candidate from now on.
  void admit(const Letters& word);
  // How often word has been met.
  int32_t times_met(std::u32string_view word) const;
  // Every candidate within limit of query.
  void search(std::u32string_view query, int limit, const FoundSeenWord& found) const;

 private:
  struct Node {
    char32_t character = 0;
    uint32_t first_child = 0;  // 0: none (the root is no one's child)
    uint32_t next_sibling = 0;
    int32_t met = 0;
    bool candidate = false;
  };
  // The node of word, made when missing; 0 for a word too long to keep.
  uint32_t node_of(const Letters& word);
  uint32_t find(std::u32string_view word) const;
  std::vector<Node> nodes_;
};

}  // namespace correct

#endif  // SUITE_CORRECT_SEEN_WORDS_H_
