// What the change table made of the words seen last, so that a word the
// text repeats is changed once.  The change of a word depends on the word
// alone (the table stays fixed for the run), and a text repeats most of
// its words very often.
//
// A short word (up to kShortWord bytes) whose result fits kResultBytes
// has one place of 64 bytes, chosen by its hash: the word as an image
// (its length, a one, its bytes, zeros), whether it changed, and the new
// word.  A word met again in its place is answered from there; any other
// goes to the matcher and takes the place.  Invariant: a place holds the
// matcher's result for the word of its image.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_MEMO_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "programs/hyphen/change_matcher.h"

namespace hyphen {

class ChangeMemo {
 public:
  static constexpr size_t kShortWord = 14;
  static constexpr size_t kResultBytes = 45;

  explicit ChangeMemo(const ChangeMatcher& matcher);

  // What matcher.change_word gives: changed (kChangedWordSize bytes)
  // holding the new word, or word itself.
  const char* change_word(const char* word, char* changed);

 private:
  struct Place {
    uint8_t image[kShortWord + 2];
    uint8_t changed;
    uint8_t result_length;
    char result[kResultBytes + 1];  // zero-terminated
  };
  static_assert(sizeof(Place) == 64, "a place is one cache line");
  static constexpr int kPlaceBits = 12;

  const ChangeMatcher& matcher_;
  std::vector<Place> places_;
};

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_MEMO_H_
