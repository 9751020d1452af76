// What the change table makes of a word, found out once for a word the
// text repeats.  The change of a word depends on the word alone (the
// table stays fixed for the run), and a text repeats most of its words
// very often.
//
// A word none of whose byte pairs can begin a change is unchanged
// without any lookup (ChangeMatcher::may_change, exact).  Any other short
// word (up to kShortWord bytes) is kept in one of the two places of 32
// bytes of a cache line chosen by its hash: the word as an image of two
// 64-bit halves (its bytes, zeros, its length in the top byte, which is
// never zero in a filled place), and its new word when it changed.  A new
// word of up to kInlineResult bytes lies in the place itself, so a
// repeated word is answered from one line; a longer one, up to
// kLongResult bytes, lies in the place's slot of a second table, touched
// only for such words.  A word found in either place of its line is
// answered from there; any other goes to the matcher and takes the first
// place, whose word moves to the second (the second's word, which came
// to the line earlier, is forgotten).
//
// Invariant: a filled place holds the matcher's result for the word of
// its image; its slot of the long results holds that result when the
// place says it is long.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_MEMO_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "programs/hyphen/change_matcher.h"

namespace hyphen {

class ChangeMemo {
 public:
  static constexpr size_t kShortWord = 15;
  static constexpr size_t kInlineResult = 15;
  static constexpr size_t kLongResult = 47;

  explicit ChangeMemo(const ChangeMatcher& matcher);
  const ChangeMatcher& matcher() const { return matcher_; }

  // What matcher.change_word gives: changed (kChangedWordSize bytes)
  // holding the new word, or word itself.
  const char* change_word(const char* word, char* changed);
  // The same for a word whose length the caller knows: word holds length
  // bytes followed by a zero.
  const char* change_word(const char* word, size_t length, char* changed);
  // The same for a word of at least one byte that the caller knows may
  // change (ChangeMatcher::may_change_as_read): looked up at once.
  const char* change_candidate(const char* word, size_t length, char* changed);

 private:
  struct alignas(32) Place {
    uint64_t low;   // image bytes 0 to 7: the word's first eight bytes
    uint64_t high;  // the word's bytes 8 to 14, then the length, or'ed with kChanged, kLong
    char result[kInlineResult + 1];  // the new word, zero-terminated, when changed and not long
  };
  static_assert(sizeof(Place) == 32, "two places to a cache line");
  struct alignas(64) Line {
    Place places[2];
  };
  struct LongResult {
    char bytes[kLongResult + 1];  // zero-terminated
  };
  // Flags kept in the top bits of the length byte, above any length.
  static constexpr uint64_t kChanged = uint64_t{1} << 63;
  static constexpr uint64_t kLong = uint64_t{1} << 62;
  static constexpr int kLineBits = 14;
  static constexpr size_t kPlaces = size_t{2} << kLineBits;

  // A word that may change, of length bytes (at least one).
  const char* look_up(const char* word, size_t length, char* changed);
  Place& place(size_t at) { return lines_[at / 2].places[at % 2]; }
  const char* remember(size_t at, uint64_t low, uint64_t high, const char* word, char* changed);

  const ChangeMatcher& matcher_;
  std::vector<Line> lines_;
  // Written before it is read (a place says when its slot is filled), so
  // left uninitialised: the pages of words never met stay untouched.
  std::unique_ptr<LongResult[]> long_results_;
};

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_MEMO_H_
