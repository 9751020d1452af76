// Respelling by a change table without trying every change on every word.
//
// A change can only apply to a word that holds its from-text; one
// anchored at the start only to a word that begins with it, one anchored
// at the end only to a word that ends with it.  The index keeps, for each
// character and each pair of characters (the first one or two of a from-
// text, or for a change anchored at the end its last one or two) and each
// of these three places, the list of changes it lets in, in file order;
// a change whose from-text is longer (one that must be the whole word
// aside) is listed under three of its characters instead, its first
// three, or for one anchored at the end its last three.
// Respelling marks the changes that the word's characters and pairs let
// in, as bits in file order, and tries those changes in order.  After a
// change applies, the keys of the part of the word that changed (between
// the beginning and the end it shares with the word before) mark the
// changes after it that they let in.  A change marked that no longer
// applies is tried and fails; the changes never marked cannot apply, so
// the result is
// always that of apply_changes, also in the corner cases (a result too
// long, an empty from-text).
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

 private:
  // Where a change's characters must stand: anywhere in the word, at its
  // start, at its end; a key for one character or for a pair.
  enum Place { kAnywhere, kAtStart, kAtEnd, kPlaces };
  using Bits = uint64_t;
  static constexpr size_t kSingleKeys = kPlaces * 256;

  static unsigned pair_of(unsigned char first, unsigned char second) {
    return first * 256u + second;
  }
  static size_t single_key(Place place, unsigned char c) { return place * 256u + c; }
  // A pair's entry: 0 when no change has that pair, else 1 + its number;
  // kLeadsTriple added when a triple of a change begins with it.
  static constexpr uint16_t kLeadsTriple = 0x8000;
  // The key of a pair entry's pair; when no change has that pair, key 0
  // (the NUL character anywhere), whose list is empty, since no text
  // holds a NUL.
  static size_t key_of_entry(Place place, uint16_t entry) {
    const unsigned id = entry & ~kLeadsTriple;
    return id == 0 ? 0 : kSingleKeys + (id - 1u) * kPlaces + place;
  }
  // A pair's entry from a row per first character that begins a pair of
  // a change (row 0: none, all zeros), so that the rows a text meets stay
  // in the nearest cache.
  uint16_t pair_entry(unsigned char first, unsigned char second) const {
    return pair_table_[pair_rows_[first] * 256u + second];
  }
  size_t pair_key(Place place, unsigned pair) const {
    return key_of_entry(place, pair_entry(static_cast<unsigned char>(pair >> 8),
                                          static_cast<unsigned char>(pair)));
  }
  // A change anywhere in the word whose from-text has three characters or
  // more is listed under its first three, which let in far fewer changes
  // than a pair: the key of the three at w, or 0 when no change has them;
  // entry is the pair entry of the first two.
  size_t triple_key(const unsigned char* w, uint16_t entry) const {
    if (!(entry & kLeadsTriple)) return 0;
    return triple_table_[triple_rows_[entry & ~kLeadsTriple] * triple_stride_ + third_class_[w[2]]];
  }
  size_t key_of(const Change& change) const;
  // Marks the changes from `first` on that key lets in.
  [[gnu::always_inline]] void add_key(size_t key, size_t first, Bits* bits) const {
    for (uint32_t m = starts_[key]; m < starts_[key + 1]; ++m) {
      const size_t i = members_[m];
      if (i >= first) bits[i / 64] |= Bits{1} << (i % 64);
    }
  }
  // The same for the keys of the word w (length characters) that hold a
  // character from begin up to end, or stand next to that part.
  void add_keys(const unsigned char* w, size_t length, size_t begin, size_t end, size_t first,
                Bits* bits) const;

  std::string texts_;            // the table's texts, as it holds them
  // Per change: how many characters its from-text and to-text have in
  // common at their beginnings and, after those, at their ends.
  std::vector<uint8_t> same_heads_;
  std::vector<uint8_t> same_tails_;
  std::vector<Change> changes_;  // pointing into texts_
  size_t words_;                 // Bits for all changes
  uint16_t pair_rows_[256] = {};
  std::vector<uint16_t> pair_table_;
  // Per character, whether a change anywhere in the word has it alone as
  // its from-text (most characters have none).
  Bits single_anywhere_[4] = {0, 0, 0, 0};
  // The changes of key k, in file order: members_[starts_[k]] up to
  // members_[starts_[k + 1]].  Keys: kSingleKeys single characters, then
  // kPlaces per pair number.
  std::vector<uint32_t> starts_;
  std::vector<uint16_t> members_;
  // The triples of the from-texts, by their first two characters' pair
  // (which has a number when a triple begins with it, and then a row) and
  // the class of their third (0: the third of no triple): the key, or 0.
  // Row 0 is all zeros.
  uint8_t third_class_[256] = {};
  size_t triple_stride_ = 1;
  std::vector<uint32_t> triple_rows_;   // per pair number
  std::vector<uint32_t> triple_table_;
};

}  // namespace syllable

#endif  // SUITE_SYLLABLE_CHANGE_INDEX_H_
