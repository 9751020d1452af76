// Remembers the verdict on each word as read.  The verdict depends on the
// word alone (the change table and the description stay fixed for the
// run), and a text repeats its words very often, so a word seen before is
// neither respelt nor checked again.
//
// The memory is fixed: a word goes into one of `sets` sets of kWays
// places, chosen by its hash.  When its set is full, the place it takes
// is chosen in turn among the set's places, so a text with more distinct
// words than the memory holds keeps most of them and loses a few at a
// time, never all at once.  Words of up to kShortWord characters sit in
// one part, longer ones (up to kLongestWord) in a smaller part of larger
// places.  Invariant: every word held has the verdict it was stored with.
#ifndef SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_
#define SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dresko {

class VerdictCache {
 public:
  static constexpr size_t kShortWord = 30;
  static constexpr size_t kLongestWord = 126;
  static constexpr uint32_t kWays = 4;

  // short_sets and long_sets must be powers of two.
  VerdictCache(uint32_t short_sets, uint32_t long_sets);

  // The verdict stored for word (length characters), or -1.
  int find(const char* word, size_t length) const;
  // Words longer than kLongestWord are not kept.
  void store(const char* word, size_t length, int verdict);
  uint32_t size() const { return short_.size() + long_.size(); }
  uint32_t capacity() const { return short_.capacity() + long_.capacity(); }

 private:
  // Places of kPlaceBytes: length, verdict + 1 (0: the place is empty),
  // then the word's characters.
  template <size_t kPlaceBytes>
  class Sets {
   public:
    explicit Sets(uint32_t sets);
    int find(const char* word, size_t length, uint32_t hash) const;
    void store(const char* word, size_t length, uint32_t hash, int verdict);
    uint32_t size() const { return held_; }
    uint32_t capacity() const { return (mask_ + 1) * kWays; }

   private:
    const uint8_t* set_of(uint32_t hash) const {
      return places_.data() + static_cast<size_t>(hash & mask_) * kWays * kPlaceBytes;
    }
    uint32_t mask_;
    std::vector<uint8_t> places_;
    std::vector<uint8_t> next_replaced_;  // per set
    uint32_t held_ = 0;
  };

  static uint32_t hash(const char* word, size_t length);

  Sets<kShortWord + 2> short_;
  Sets<kLongestWord + 2> long_;
};

}  // namespace dresko

#endif  // SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_
