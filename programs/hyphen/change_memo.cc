#include "programs/hyphen/change_memo.h"

#include <bit>
#include <cstring>

#include "programs/hyphen/change_word.h"

namespace hyphen {
namespace {

// The image puts byte i of the word at bit 8 * i of its halves.
static_assert(std::endian::native == std::endian::little, "the image is read little-endian");

uint64_t load8(const unsigned char* bytes) {
  uint64_t value;
  memcpy(&value, bytes, sizeof value);
  return value;
}

uint64_t load4(const unsigned char* bytes) {
  uint32_t value;
  memcpy(&value, bytes, sizeof value);
  return value;
}

// The image of a word of 1 to ChangeMemo::kShortWord bytes, read with a
// few loads that stay inside the word: loads that overlap put the same
// bytes at the same places.
void image_of(const unsigned char* w, size_t n, uint64_t& low, uint64_t& high) {
  high = 0;
  if (n >= 8) {
    low = load8(w);
    if (n > 8) high = load8(w + n - 8) >> (8 * (16 - n));
  } else if (n >= 4) {
    low = load4(w) | load4(w + n - 4) << (8 * (n - 4));
  } else {
    low = uint64_t{w[0]} | uint64_t{w[n / 2]} << (8 * (n / 2)) | uint64_t{w[n - 1]} << (8 * (n - 1));
  }
  high |= uint64_t{n} << 56;
}

// The line of an image: its halves mixed by multiplying (every byte of
// each counts in the top bits of the product), the top bits taken.
size_t line_of(uint64_t low, uint64_t high, int line_bits) {
  const uint64_t mixed = (low ^ (high * 0x9E3779B97F4A7C15u)) * 0xC4CEB9FE1A85EC53u;
  return static_cast<size_t>(mixed >> (64 - line_bits));
}

}  // namespace

ChangeMemo::ChangeMemo(const ChangeMatcher& matcher)
    : matcher_(matcher), lines_(kPlaces / 2), long_results_(new LongResult[kPlaces]) {}

inline const char* ChangeMemo::look_up(const char* word, size_t length, char* changed) {
  if (length > kShortWord) return matcher_.change_word(word, changed);
  uint64_t low;
  uint64_t high;
  image_of(reinterpret_cast<const unsigned char*>(word), length, low, high);
  const size_t line = line_of(low, high, kLineBits);
  const Place* places = lines_[line].places;
  constexpr uint64_t kFlags = kChanged | kLong;
  for (size_t i = 0; i < 2; ++i) {
    const Place& found = places[i];
    if (found.low != low || (found.high & ~kFlags) != high) continue;
    if (!(found.high & kChanged)) return word;
    if (found.high & kLong)
      memcpy(changed, long_results_[line * 2 + i].bytes, sizeof(LongResult));
    else
      memcpy(changed, found.result, sizeof found.result);
    return changed;
  }
  return remember(line * 2, low, high, word, changed);
}

const char* ChangeMemo::change_word(const char* word, char* changed) {
  size_t length;
  if (!matcher_.may_change(word, &length)) return word;
  return look_up(word, length, changed);
}

const char* ChangeMemo::change_word(const char* word, size_t length, char* changed) {
  if (!matcher_.may_change(word, length)) return word;
  return look_up(word, length, changed);
}

const char* ChangeMemo::change_candidate(const char* word, size_t length, char* changed) {
  return look_up(word, length, changed);
}

const char* ChangeMemo::remember(size_t at, uint64_t low, uint64_t high, const char* word,
                                 char* changed) {
  const char* result = matcher_.change_word(word, changed);
  const size_t result_length = result == word ? 0 : strlen(changed);
  if (result_length > kLongResult) return result;  // left to the matcher each time
  Place& first = place(at);
  place(at + 1) = first;
  if (first.high & kLong) long_results_[at + 1] = long_results_[at];
  first.low = low;
  first.high = high;
  if (result == word) return word;
  first.high |= kChanged;
  // Zeros after the terminator, so that a whole copy holds only bytes
  // that were written.
  if (result_length <= kInlineResult) {
    memset(first.result, 0, sizeof first.result);
    memcpy(first.result, changed, result_length);
  } else {
    first.high |= kLong;
    LongResult& slot = long_results_[at];
    memset(slot.bytes, 0, sizeof slot.bytes);
    memcpy(slot.bytes, changed, result_length);
  }
  return result;
}

}  // namespace hyphen
