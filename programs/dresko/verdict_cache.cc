#include "programs/dresko/verdict_cache.h"

#include <algorithm>
#include <cstring>

#include "common/text/ascii.h"
#include "common/text/image_hash.h"

namespace dresko {
namespace {

constexpr uint32_t kFirstSets = 256;

using text::hash_of_image;
using text::load8;

// A short word as its place holds it, the verdict left zero; every
// short place keeps zeros after its word's characters.
void short_image(const uint8_t* bytes, size_t length, uint8_t* image) {
  memset(image, 0, VerdictCache::kShortWord + 2);
  image[0] = static_cast<uint8_t>(length);
  memcpy(image + 2, bytes, length);
}

// A short word is hashed from its image (image_hash.h), a longer one
// byte by byte (FNV-1a).
uint32_t hash_of_bytes(const uint8_t* bytes, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h ^ (h >> 15);  // the set comes from the low bits
}

uint32_t hash_of(const uint8_t* bytes, size_t length) {
  if (length > VerdictCache::kShortWord) return hash_of_bytes(bytes, length);
  uint8_t image[VerdictCache::kShortWord + 2];
  short_image(bytes, length, image);
  return hash_of_image(image);
}

}  // namespace

VerdictCache::Key VerdictCache::key_of(const char* word) {
  // Measured and copied into the image in one pass while it is short.
  Key key{word, 0, 0, {}};
  size_t n = 0;
  while (n < kShortWord && word[n] != '\0') {
    key.image[2 + n] = static_cast<uint8_t>(word[n]);
    ++n;
  }
  if (word[n] == '\0') {
    key.length = n;
    key.image[0] = static_cast<uint8_t>(n);
    key.hash = hash_of_image(key.image);
  } else {
    key.length = n + strlen(word + n);
    memset(key.image, 0, sizeof key.image);
    key.hash = hash_of_bytes(reinterpret_cast<const uint8_t*>(word), key.length);
  }
  return key;
}

void VerdictCache::key_of_ascii_bytewise(const char* bytes, size_t length, char* small,
                                         bool* capitals, Key* key) {
  bool any = false;
  for (size_t i = 0; i < length; ++i) {
    any = any || text::is_capital(bytes[i]);
    small[i] = text::to_small(bytes[i]);
  }
  // Zeros after the word, as the eight-byte way leaves them.
  memset(small + length, 0, length < 16 ? 17 - length : 1);
  *capitals = any;
  *key = key_of(small);
}

template <size_t kPlaceBytes>
VerdictCache::Sets<kPlaceBytes>::Sets(uint32_t largest_sets)
    : largest_sets_(largest_sets),
      sets_(std::min(largest_sets, kFirstSets)) {
  allocate();
  if (sets_ == largest_sets_) next_replaced_.assign(sets_, 0);
}

template <size_t kPlaceBytes>
void VerdictCache::Sets<kPlaceBytes>::allocate() {
  constexpr size_t kLine = 64;
  places_.assign(static_cast<size_t>(sets_) * kSetBytes + kLine, 0);
  const auto at = reinterpret_cast<uintptr_t>(places_.data());
  first_set_ = places_.data() + (kLine - at % kLine) % kLine;
}

// Whether the place holds the word.  Words are short: a plain loop beats
// a library call here, and a short place is compared as its length and
// two overlapping loads of its characters (the verdict, byte 1, left out).
template <size_t kPlaceBytes>
bool holds(const uint8_t* place, const VerdictCache::Key& key) {
  if constexpr (kPlaceBytes == VerdictCache::kShortWord + 2)
    return VerdictCache::holds_short(place, key);
  if (place[0] != key.length) return false;
  for (size_t i = 0; i < key.length; ++i)
    if (place[2 + i] != static_cast<unsigned char>(key.word[i])) return false;
  return true;
}

// A word whose set is full goes to the next set of its reach with room,
// and a look-up goes on from set to set until it meets a place that was
// never filled or has read the whole reach.  No place is ever emptied, so
// a word is always found on its way.
template <size_t kPlaceBytes>
const uint8_t* VerdictCache::Sets<kPlaceBytes>::find_place(const Key& key,
                                                          const uint8_t** empty) const {
  *empty = nullptr;
  uint32_t set = key.hash & (sets_ - 1);
  const uint32_t reach = std::min(kReach, sets_);
  for (uint32_t probes = 0; probes < reach; ++probes, set = (set + 1) & (sets_ - 1)) {
    const uint8_t* place = first_set_ + static_cast<size_t>(set) * kSetBytes;
    ++sets_read_;
    for (uint32_t way = 0; way < kWays; ++way, place += kPlaceBytes) {
      if (place[1] == 0) {
        *empty = place;
        return nullptr;
      }
      if (holds<kPlaceBytes>(place, key)) return place;
    }
  }
  return nullptr;
}

template <size_t kPlaceBytes>
int VerdictCache::Sets<kPlaceBytes>::find(const Key& key) const {
  const uint8_t* empty;
  const uint8_t* place = find_place(key, &empty);
  return place ? place[1] - 1 : -1;
}

template <size_t kPlaceBytes>
void VerdictCache::Sets<kPlaceBytes>::double_sets() {
  std::vector<uint8_t> old;
  old.swap(places_);
  const uint8_t* old_first = first_set_;
  const size_t old_bytes = static_cast<size_t>(sets_) * kSetBytes;
  sets_ *= 2;
  allocate();
  held_ = 0;
  if (sets_ == largest_sets_) next_replaced_.assign(sets_, 0);
  for (size_t at = 0; at < old_bytes; at += kPlaceBytes) {
    const uint8_t* p = old_first + at;
    if (p[1] == 0) continue;
    Key key{reinterpret_cast<const char*>(p + 2), p[0], hash_of(p + 2, p[0]), {}};
    if (key.length <= kShortWord) {
      memcpy(key.image, p, sizeof key.image);
      key.image[1] = 0;
    }
    const uint8_t* empty;
    find_place(key, &empty);
    // With twice the sets a word nearly always finds room; one that finds
    // none within its reach is let go (its verdict is found again).
    if (!empty) continue;
    memcpy(const_cast<uint8_t*>(empty), p, kPlaceBytes);
    ++held_;
  }
}

template <size_t kPlaceBytes>
void VerdictCache::Sets<kPlaceBytes>::store(const Key& key, int verdict) {
  const uint8_t* empty;
  const uint8_t* found = find_place(key, &empty);
  // Sets are kept at most three quarters full, so that ways stay short.
  while (!found && (!empty || held_ >= sets_ * kWays / 4 * 3) && sets_ < largest_sets_) {
    double_sets();
    found = find_place(key, &empty);
  }
  uint8_t* place = const_cast<uint8_t*>(found);
  if (!place && empty) {
    place = const_cast<uint8_t*>(empty);
    ++held_;
  }
  if (!place) {
    // At the largest size with no room within the reach: the word takes
    // a place of its own set, the places in turn.  Every place of the
    // reach stays filled, so no way is cut.
    const uint32_t set = key.hash & (sets_ - 1);
    uint8_t& turn = next_replaced_[set];
    place = first_set_ + static_cast<size_t>(set) * kSetBytes + turn * kPlaceBytes;
    turn = static_cast<uint8_t>((turn + 1) % kWays);
  }
  if constexpr (kPlaceBytes == kShortWord + 2) {
    memcpy(place, key.image, kPlaceBytes);
  } else {
    place[0] = static_cast<uint8_t>(key.length);
    memcpy(place + 2, key.word, key.length);
  }
  place[1] = static_cast<uint8_t>(verdict + 1);
}

VerdictCache::VerdictCache(uint32_t short_sets, uint32_t middle_sets, uint32_t long_sets)
    : short_(short_sets),
      middle_(middle_sets),
      long_(long_sets),
      front_(new uint8_t[(size_t{1} << kFrontBits) * (kShortWord + 2)]()) {}

int VerdictCache::find_behind_front(const Key& key) const {
  if (key.length <= kShortWord) {
    const int verdict = short_.find(key);
    if (verdict >= 0) remember(front_place(key), key, verdict);
    return verdict;
  }
  if (key.length <= kMiddleWord) return middle_.find(key);
  if (key.length <= kLongestWord) return long_.find(key);
  return -1;
}

void VerdictCache::remember(uint8_t* front, const Key& key, int verdict) {
  memcpy(front, key.image, kShortWord + 2);
  front[1] = static_cast<uint8_t>(verdict + 1);
}

void VerdictCache::store(const Key& key, int verdict) {
  if (key.length <= kShortWord) {
    short_.store(key, verdict);
    remember(front_place(key), key, verdict);
  }
  else if (key.length <= kMiddleWord)
    middle_.store(key, verdict);
  else if (key.length <= kLongestWord)
    long_.store(key, verdict);
}

}  // namespace dresko
