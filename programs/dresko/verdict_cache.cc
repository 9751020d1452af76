#include "programs/dresko/verdict_cache.h"

#include <cstring>

namespace dresko {

template <size_t kPlaceBytes>
VerdictCache::Sets<kPlaceBytes>::Sets(uint32_t sets)
    : mask_(sets - 1),
      places_(static_cast<size_t>(sets) * kWays * kPlaceBytes, 0),
      next_replaced_(sets, 0) {}

template <size_t kPlaceBytes>
int VerdictCache::Sets<kPlaceBytes>::find(const char* word, size_t length, uint32_t hash) const {
  const uint8_t* place = set_of(hash);
  for (uint32_t way = 0; way < kWays; ++way, place += kPlaceBytes) {
    if (place[0] == length && place[1] != 0 && memcmp(place + 2, word, length) == 0)
      return place[1] - 1;
  }
  return -1;
}

template <size_t kPlaceBytes>
void VerdictCache::Sets<kPlaceBytes>::store(const char* word, size_t length, uint32_t hash,
                                            int verdict) {
  uint8_t* set = const_cast<uint8_t*>(set_of(hash));
  uint8_t* place = nullptr;
  for (uint32_t way = 0; way < kWays && !place; ++way) {
    uint8_t* p = set + way * kPlaceBytes;
    if (p[1] != 0 && p[0] == length && memcmp(p + 2, word, length) == 0) place = p;
  }
  for (uint32_t way = 0; way < kWays && !place; ++way) {
    if (set[way * kPlaceBytes + 1] == 0) {
      place = set + way * kPlaceBytes;
      ++held_;
    }
  }
  if (!place) {
    uint8_t& turn = next_replaced_[hash & mask_];
    place = set + turn * kPlaceBytes;
    turn = static_cast<uint8_t>((turn + 1) % kWays);
  }
  place[0] = static_cast<uint8_t>(length);
  place[1] = static_cast<uint8_t>(verdict + 1);
  memcpy(place + 2, word, length);
}

VerdictCache::VerdictCache(uint32_t short_sets, uint32_t long_sets)
    : short_(short_sets), long_(long_sets) {}

uint32_t VerdictCache::hash(const char* word, size_t length) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < length; ++i) {
    h ^= static_cast<unsigned char>(word[i]);
    h *= 16777619u;
  }
  return h ^ (h >> 15);  // the set comes from the low bits
}

int VerdictCache::find(const char* word, size_t length) const {
  if (length > kLongestWord) return -1;
  const uint32_t h = hash(word, length);
  return length <= kShortWord ? short_.find(word, length, h) : long_.find(word, length, h);
}

void VerdictCache::store(const char* word, size_t length, int verdict) {
  if (length > kLongestWord) return;
  const uint32_t h = hash(word, length);
  if (length <= kShortWord)
    short_.store(word, length, h, verdict);
  else
    long_.store(word, length, h, verdict);
}

}  // namespace dresko
