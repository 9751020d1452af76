// Respelling by a change table without trying every change on every word.
//
// A change can only apply to a word that holds its from-text; one
// anchored at the start only to a word that begins with it, one anchored
// at the end only to a word that ends with it.  The index reads the word
// framed by an edge mark on each side through one automaton of all the
// from-texts (the edge mark standing for the anchor blanks), a step per
// byte, and marks the changes whose from-text (with its edge marks) ends
// at each step, as bits in file order; the changes are then tried in that
// order.  The automaton's state after each step is kept.  After a change
// applies, the word is the same as before up to where it changed (less
// what the change's two texts share at their beginnings), so the walk
// goes on from the state kept there through the part that changed, and
// on until its state is again the one kept for the same place of the old
// word: from there on the walk would meet what it met before.  The
// changes after the one applied that the new steps find are marked.  A
// change marked that no longer applies is tried and fails; a change never
// marked cannot apply, so the result is always that of apply_changes, also
// in the corner cases (a result too long, an empty from-text, a match
// cut short by a combining mark).
//
// The index keeps its own copy of the changes, so it does not depend on
// where the table lies once it is built.
#ifndef SUITE_SYLLABLE_CHANGE_INDEX_H_
#define SUITE_SYLLABLE_CHANGE_INDEX_H_

#include <cstdint>
#include <string>
#include <vector>

#include "syllable/changes.h"

namespace syllable {

class ChangeIndex {
 public:
  explicit ChangeIndex(const change_table& table);

  // What apply_changes gives for word with the table: result (kWordSize
  // bytes, apart from word) when a change applied, else word itself.
  const char* apply(const char* word, char* result) const;

  // The automaton's number of states, for the tests (0 for a table whose
  // texts take more than the 65,535 bytes load_changes allows them: its
  // words are respelt by apply_changes).
  size_t states() const { return next_.size() >> row_shift_; }

 private:
  using Bits = uint64_t;
  // A table's texts of up to 65,535 bytes need fewer states than this
  // holds.
  using State = uint16_t;
  // Bytes are read as classes: 0 for a byte of no from-text, kEdge for
  // the edge mark, then one per byte that a from-text holds.
  static constexpr uint16_t kEdge = 1;
  // What a respelling needs of a change, on one cache line: where its
  // texts begin (in the entry's own bytes when they fit there, with the
  // bytes the ASCII way reads past the to-text, else in texts_), their
  // lengths, how many characters its from-text and to-text have in
  // common at their beginnings and, after those, at their ends, and its
  // kind.
  struct alignas(32) Entry {
    uint32_t from, to;
    uint16_t from_length, to_length;
    uint8_t same_head, same_tail;
    uint8_t kind;  // kAtStart, kAtEnd, kAscii, kInline
    char texts[17];
  };
  static constexpr uint8_t kAtStart = 1, kAtEnd = 2, kAscii = 4, kInline = 8;

  void build_automaton();
  State step(State state, uint16_t symbol) const {
    return next_[(static_cast<size_t>(state) << row_shift_) + symbol];
  }
  uint16_t symbol_of(char c) const { return class_of_[static_cast<unsigned char>(c)]; }
  // The changes marked to be tried: a bit a change in words, and a bit
  // in groups for each group of 2^group_shift_ words that may have one;
  // for each change marked, at how many places of the word its from-text
  // (edge marks and all) ends now: one whose places the changes before it
  // have all undone is not tried.
  struct Marks {
    Bits* words;
    Bits groups;
    uint16_t* places;
  };
  // Marks the changes from `first` on whose from-text ends where the walk
  // reached state, and asks for their entries, which are read once the
  // walk is done.
  [[gnu::always_inline]] void mark(State state, size_t first, Marks& marks) const {
    if (state >= ending_states_) return;
    const uint16_t* outs = outs_.data();
    for (uint32_t m = out_starts_[state], end = out_starts_[state + 1]; m < end; ++m) {
      const size_t i = outs[m];
      if (i < first) continue;
      Bits& word = marks.words[i / 64];
      const Bits bit = Bits{1} << (i % 64);
      if (word & bit) {
        ++marks.places[i];
        continue;
      }
      word |= bit;
      marks.places[i] = 1;
      marks.groups |= Bits{1} << ((i / 64) >> group_shift_);
      __builtin_prefetch(entries_.data() + i);
    }
  }
  // A place where the walk reached state is gone from the word: the
  // changes from `first` on that end there (all marked) end at one place
  // fewer.
  [[gnu::always_inline]] void unmark(State state, size_t first, Marks& marks) const {
    if (state >= ending_states_) return;
    const uint16_t* outs = outs_.data();
    for (uint32_t m = out_starts_[state], end = out_starts_[state + 1]; m < end; ++m)
      if (outs[m] >= first) --marks.places[outs[m]];
  }
  // The whole walk over the word w of length bytes: states[k] after k
  // steps (the edge mark in front, the bytes, the edge mark after).
  // Whether the word is all ASCII.
  bool walk(const char* w, size_t length, State* states, Marks& marks) const;
  // The walk again after a change made w (now length bytes, was
  // old_length) out of the old word, keeping its first `same_start` and
  // last `same_end` bytes; states holds the old walk and is made that of
  // w.  Marks the changes from `first` on.
  [[gnu::always_inline]] void walk_again(const char* w, size_t length, size_t old_length,
                                         size_t same_start, size_t same_end, size_t first,
                                         State* states, Marks& marks) const;

  std::string texts_;            // the table's texts, as it holds them
  change_table plain_;           // over texts_, when there is no automaton
  std::vector<Change> changes_;  // pointing into texts_
  std::vector<Entry> entries_;   // the same, one a change
  size_t words_;                 // Bits for all changes
  unsigned group_shift_ = 0;     // 64 groups hold them all
  uint16_t class_of_[256] = {};
  size_t classes_ = 2;
  // The automaton: the walk starts at start_; next_ gives the state
  // after each class of byte, a row of 2^row_shift_ a state.  The states
  // below ending_states_ are those where from-texts end (with their edge
  // marks: the walk has just read them): for state s the changes
  // outs_[out_starts_[s]] up to outs_[out_starts_[s + 1]], in file order.
  State start_ = 0;
  unsigned row_shift_ = 1;
  std::vector<State> next_;
  State ending_states_ = 0;
  std::vector<uint32_t> out_starts_;
  std::vector<uint16_t> outs_;
};

}  // namespace syllable

#endif  // SUITE_SYLLABLE_CHANGE_INDEX_H_
