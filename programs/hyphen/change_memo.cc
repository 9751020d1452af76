#include "programs/hyphen/change_memo.h"

#include <cstring>

#include "common/text/image_hash.h"
#include "programs/hyphen/change_word.h"

namespace hyphen {
using text::hash_of_image;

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
