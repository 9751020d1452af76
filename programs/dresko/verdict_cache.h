// Remembers the verdict on each word as read.  The verdict depends on the
// word alone (the change table and the description stay fixed for the
// run), and a text repeats its words very often, so a word seen before is
// neither respelt nor checked again.
//
// A word goes into the set of kWays places that its hash chooses, or when
// that is full into the next set with room.  The memory starts small, so
// that the words of an ordinary text stay in the processor's caches, and
// doubles its sets whenever they are three quarters full, up to a fixed
// largest size.  Once there, a new word takes a place of its own set, the
// places in turn, so a text with more distinct words than the memory
// holds keeps most of them and loses a few at a time, never all at once.  Places come in three sizes,
// for words of up to kShortWord, kMiddleWord and kLongestWord characters;
// a set of the short places fills one cache line, so looking up most
// words touches one line.  Invariant: every word held, in the sets or in
// the front places (below), has the verdict it was last stored with.
#ifndef SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_
#define SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dresko {

class VerdictCache {
 public:
  static constexpr size_t kShortWord = 14;
  static constexpr size_t kMiddleWord = 30;
  static constexpr size_t kLongestWord = 126;
  static constexpr uint32_t kWays = 4;
  static_assert(kShortWord + 2 == 16, "a short place is two 8-byte loads");

  // A word, measured and hashed once for both find and store.  A short
  // word also comes as a short place holds it (its length, a zero for
  // the verdict, its characters and zeros), so that a place is compared
  // in three loads instead of a character at a time.
  struct Key {
    const char* word;
    size_t length;
    uint32_t hash;
    uint8_t image[kShortWord + 2];
  };
  static Key key_of(const char* word);

  // The largest numbers of sets of the three parts; powers of two.
  VerdictCache(uint32_t short_sets, uint32_t middle_sets, uint32_t long_sets);

  // The verdict stored for the word, or -1.
  int find(const Key& key) const;
  // Words longer than kLongestWord are not kept.
  void store(const Key& key, int verdict);
  uint32_t size() const { return short_.size() + middle_.size() + long_.size(); }
  uint32_t capacity() const {
    return short_.capacity() + middle_.capacity() + long_.capacity();
  }

 private:
  // Places of kPlaceBytes: length, verdict + 1 (0: the place is empty),
  // then the word's characters.
  template <size_t kPlaceBytes>
  class Sets {
   public:
    explicit Sets(uint32_t largest_sets);
    int find(const Key& key) const;
    void store(const Key& key, int verdict);
    uint32_t size() const { return held_; }
    uint32_t capacity() const { return largest_sets_ * kWays; }

   private:
    static constexpr size_t kSetBytes = kWays * kPlaceBytes;
    // The place that holds the word, or none and in *empty the first
    // empty place on its way.
    const uint8_t* find_place(const Key& key, const uint8_t** empty) const;
    void double_sets();
    // places_ with room to start the sets on a cache line.
    void allocate();

    uint32_t largest_sets_;
    uint32_t sets_;
    std::vector<uint8_t> places_;
    uint8_t* first_set_ = nullptr;
    std::vector<uint8_t> next_replaced_;  // per set, once the sets are at their largest
    uint32_t held_ = 0;
  };

  uint8_t* front_place(const Key& key) const;
  static void remember(uint8_t* front, const Key& key, int verdict);

  Sets<kShortWord + 2> short_;
  Sets<kMiddleWord + 2> middle_;
  Sets<kLongestWord + 2> long_;
  // In front of the short sets: the short word last found or stored of
  // each of 2^kFrontBits hashes, in a short place each.  The words a text
  // repeats most are found here, in a table that stays in the nearest
  // cache, where the sets of a text of many words lie far apart.
  static constexpr int kFrontBits = 10;
  std::unique_ptr<uint8_t[]> front_;
};

}  // namespace dresko

#endif  // SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_
