// The hash of a short word's 16-byte image, shared by the memories that
// keep short words in fixed places (DRESKO's verdicts, HYPHEN's changes):
// the image's two halves mixed so that every bit of each counts in the low
// bits that choose a place (the finalizer of MurmurHash3).
#ifndef SUITE_COMMON_TEXT_IMAGE_HASH_H_
#define SUITE_COMMON_TEXT_IMAGE_HASH_H_

#include <cstdint>
#include <cstring>

namespace text {

// Eight bytes as one word, from any alignment.
inline uint64_t load8(const uint8_t* bytes) {
  uint64_t word;
  memcpy(&word, bytes, sizeof word);
  return word;
}

// The hash of an image given as its two halves, each as load8 reads it.
inline uint32_t hash_of_halves(uint64_t first, uint64_t second) {
  uint64_t h = first ^ (second * 0x9E3779B97F4A7C15u);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

// image holds at least 16 bytes.
inline uint32_t hash_of_image(const uint8_t* image) {
  return hash_of_halves(load8(image), load8(image + 8));
}

}  // namespace text

#endif  // SUITE_COMMON_TEXT_IMAGE_HASH_H_
