#include "programs/hyphen/change_memo.h"

#include <cstring>

#include "programs/hyphen/change_word.h"

namespace hyphen {
namespace {

uint64_t load8(const uint8_t* bytes) {
  uint64_t word;
  memcpy(&word, bytes, sizeof word);
  return word;
}

// The two halves of the image mixed so that every bit of each counts in
// the low bits that choose the place (the finalizer of MurmurHash3).
uint32_t hash_of_image(const uint8_t* image) {
  uint64_t h = load8(image) ^ (load8(image + 8) * 0x9E3779B97F4A7C15u);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

}  // namespace

ChangeMemo::ChangeMemo(const ChangeMatcher& matcher)
    : matcher_(matcher), places_(size_t{1} << kPlaceBits) {
  // Image byte 1 is a one in a filled place: an empty place (all zeros)
  // holds no word, not even the empty one.
  memset(places_.data(), 0, places_.size() * sizeof(Place));
}

const char* ChangeMemo::change_word(const char* word, char* changed) {
  uint8_t image[kShortWord + 2] = {};
  size_t length = 0;
  while (length < kShortWord && word[length] != '\0') {
    image[2 + length] = static_cast<uint8_t>(word[length]);
    ++length;
  }
  if (word[length] != '\0') return matcher_.change_word(word, changed);
  image[0] = static_cast<uint8_t>(length);
  image[1] = 1;
  Place& place = places_[hash_of_image(image) & ((size_t{1} << kPlaceBits) - 1)];
  if (memcmp(place.image, image, sizeof image) == 0) {
    if (!place.changed) return word;
    memcpy(changed, place.result, size_t{place.result_length} + 1);
    return changed;
  }
  const char* result = matcher_.change_word(word, changed);
  const size_t result_length = result == word ? 0 : strlen(changed);
  if (result_length > kResultBytes) return result;
  memcpy(place.image, image, sizeof image);
  place.changed = result != word;
  place.result_length = static_cast<uint8_t>(result_length);
  if (place.changed) memcpy(place.result, changed, result_length + 1);
  return result;
}

}  // namespace hyphen
