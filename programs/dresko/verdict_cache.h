// Remembers the verdict on each word as read.  The verdict depends on the
// word alone (the change table and the description stay fixed for the
// run), and a text repeats its words very often, so a word seen before is
// neither respelt nor checked again.
//
// A word goes into the set of kWays places that its hash chooses, or when
// that is full into one of the next kReach - 1 sets with room: a word is
// never further than that from its own set, so a look-up reads at most
// kReach sets, however full the memory.  The memory starts small, so
// that the words of an ordinary text stay in the processor's caches, and
// doubles its sets whenever they are three quarters full or a word finds
// no room within its reach, up to a fixed largest size.  Once there, a
// new word that finds no room takes a place of its own set, the places in
// turn, so a text with more distinct words than the memory holds keeps
// most of them and loses a few at a time, never all at once.  Places come
// in three sizes, for words of up to kShortWord, kMiddleWord and
// kLongestWord characters; a set of the short places fills one cache
// line, so looking up most words touches one line.  Invariants: every
// word held, in the sets or in the front places (below), has the verdict
// it was last stored with; a place once filled is never emptied, and a
// word lies in the first set of its reach that had room when it came.
#ifndef SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_
#define SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_

#include <cstddef>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/text/image_hash.h"

namespace dresko {

class VerdictCache {
 public:
  static constexpr size_t kShortWord = 14;
  static constexpr size_t kMiddleWord = 30;
  static constexpr size_t kLongestWord = 126;
  static constexpr uint32_t kWays = 4;
  static constexpr uint32_t kReach = 4;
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
  // The key of a word of ASCII as it stands in a text, capitals and all,
  // with at least readable bytes there from its first on (readable >=
  // length): its small letters are written to small, which has room for
  // length + 1 bytes and for 17 at least, and ended there with a NUL (a
  // short word with zeros up to its 17th byte); the key's word is small.  *capitals tells whether the word had one.  A
  // short word with 16 readable bytes is taken eight bytes at a time.
  // The key is made in place (a Key copied right after its pieces were
  // stored would wait for them).
  [[gnu::always_inline]] static void key_of_ascii(const char* bytes, size_t length,
                                                 size_t readable, char* small,
                                                 bool* capitals, Key* key) {
    // Eight bytes at a time where the first byte is the lowest; inline,
    // as it is made for most words of a text.
    if (length > kShortWord || readable < 16 || std::endian::native != std::endian::little) {
      key_of_ascii_bytewise(bytes, length, small, capitals, key);
      return;
    }
    uint64_t capital = 0;
    const auto* from = reinterpret_cast<const uint8_t*>(bytes);
    const uint64_t low = small_letters8(low_bytes(load8(from), length), &capital);
    const uint64_t high =
        length > 8 ? small_letters8(low_bytes(load8(from + 8), length - 8), &capital) : 0;
    memcpy(small, &low, 8);
    memcpy(small + 8, &high, 8);
    small[length] = '\0';
    *capitals = capital != 0;
    // The image: the length, the verdict's zero, then the characters and
    // zeros; hashed as it is made, not read back from memory.
    const uint64_t first = length | (low << 16);
    const uint64_t second = (low >> 48) | (high << 16);
    key->word = small;
    key->length = length;
    key->hash = text::hash_of_halves(first, second);
    memcpy(key->image, &first, 8);
    memcpy(key->image + 8, &second, 8);
  }

  // Whether a short place (or a short word's image) holds the word: its length and two overlapping
  // loads of its characters compared (the verdict, byte 1, left out).
  static bool holds_short(const uint8_t* place, const Key& key) {
    return place[0] == key.image[0] && load8(place + 2) == load8(key.image + 2) &&
           load8(place + 8) == load8(key.image + 8);
  }
  static uint64_t load8(const uint8_t* bytes) {
    uint64_t word;
    memcpy(&word, bytes, sizeof word);
    return word;
  }

  // The largest numbers of sets of the three parts; powers of two.
  VerdictCache(uint32_t short_sets, uint32_t middle_sets, uint32_t long_sets);

  // The verdict stored for the word, or -1.  A short word is looked for
  // in its front place first, here: the words a text repeats most are
  // found without a call.
  int find(const Key& key) const {
    const int verdict = find_in_front(key);
    return verdict >= 0 ? verdict : find_behind_front(key);
  }
  // The verdict when the word is in its front place (see below), else -1.
  int find_in_front(const Key& key) const {
    if (key.length > kShortWord) return -1;
    const uint8_t* front = front_place(key);
    return front[1] != 0 && holds_short(front, key) ? front[1] - 1 : -1;
  }
  // Asks the processor to bring in the set where find will look after
  // the front place, so that a look-up made a little later does not wait
  // for the memory.  Always inline: a call of a function that only
  // prefetches is taken by the compiler for one without effect, and left
  // out.
  [[gnu::always_inline]] void prefetch_set(const Key& key) const {
    if (key.length <= kShortWord)
      __builtin_prefetch(short_.first_place(key));
    else if (key.length <= kMiddleWord)
      __builtin_prefetch(middle_.first_place(key));
  }
  // Words longer than kLongestWord are not kept.
  void store(const Key& key, int verdict);
  uint32_t size() const { return short_.size() + middle_.size() + long_.size(); }
  uint32_t capacity() const {
    return short_.capacity() + middle_.capacity() + long_.capacity();
  }
  // How many sets the look-ups have read so far (the front places not
  // counted): what a look-up costs, for the tests.
  uint64_t sets_read() const {
    return short_.sets_read() + middle_.sets_read() + long_.sets_read();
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
    const uint8_t* first_place(const Key& key) const {
      return first_set_ + static_cast<size_t>(key.hash & (sets_ - 1)) * kSetBytes;
    }
    uint32_t size() const { return held_; }
    uint32_t capacity() const { return largest_sets_ * kWays; }
    uint64_t sets_read() const { return sets_read_; }

   private:
    static constexpr size_t kSetBytes = kWays * kPlaceBytes;
    // The place that holds the word, or none and in *empty the first
    // empty place within its reach (nullptr when there is none).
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
    mutable uint64_t sets_read_ = 0;
  };

  // The front place of a short word: chosen by the hash's high bits, as
  // the sets take its low ones.
  uint8_t* front_place(const Key& key) const {
    return front_.get() + static_cast<size_t>(key.hash >> (32 - kFrontBits)) * (kShortWord + 2);
  }
  int find_behind_front(const Key& key) const;
  static void key_of_ascii_bytewise(const char* bytes, size_t length, char* small,
                                    bool* capitals, Key* key);
  // Eight bytes of ASCII with their capitals made small, and in *capitals
  // the high bit of each byte that was a capital (A-Z): each byte's seven
  // bits compared with 'A' and 'Z' by an addition that cannot carry into
  // the next byte.
  static uint64_t small_letters8(uint64_t bytes, uint64_t* capitals) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    const uint64_t seven = bytes & ~kHigh;
    const uint64_t from_a = seven + kOnes * (0x80 - 'A');
    const uint64_t past_z = seven + kOnes * (0x80 - 'Z' - 1);
    const uint64_t capital = from_a & ~past_z & ~bytes & kHigh;
    *capitals |= capital;
    return bytes | (capital >> 2);  // 0x80 >> 2 is the 0x20 between the cases
  }
  // The low n bytes of a word (n at most 8).
  static uint64_t low_bytes(uint64_t word, size_t n) {
    return n >= 8 ? word : word & ((uint64_t{1} << (8 * n)) - 1);
  }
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
