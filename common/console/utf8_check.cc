#include "common/console/utf8_check.h"

#include <cstdint>
#include <cstring>

namespace console {

namespace {

// What a lead byte asks of the bytes after it: how many, and the range of
// the first one.  need 0 for ASCII, -1 for a byte that cannot lead.
struct Lead {
  int need;
  unsigned char low, high;
};

Lead lead_of(unsigned char b) {
  if (b < 0x80) return {0, 0x80, 0xBF};
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

bool ascii_block(const char* bytes) {
  uint64_t block;
  memcpy(&block, bytes, sizeof block);
  return (block & 0x8080808080808080ULL) == 0;
}

}  // namespace

void Utf8Check::feed(const char* bytes, size_t count) {
  size_t i = 0;
  while (i < count && !broken_) {
    if (need_ == 0) {
      // Most texts are mostly ASCII: eight bytes at a time.
      while (i + 8 <= count && ascii_block(bytes + i)) i += 8;
      if (i >= count) break;
      // ASCII beside the sequences of a block, and a whole two-byte
      // sequence, the most common, at once.
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b < 0x80) {
        ++i;
        continue;
      }
      if (b >= 0xC2 && b <= 0xDF && i + 1 < count &&
          (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
        i += 2;
        continue;
      }
      const Lead lead = lead_of(static_cast<unsigned char>(bytes[i++]));
      if (lead.need < 0) {
        broken_ = true;
      } else {
        need_ = lead.need;
        low_ = lead.low;
        high_ = lead.high;
      }
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(bytes[i++]);
    if (b < low_ || b > high_) {
      broken_ = true;
      continue;
    }
    --need_;
    low_ = 0x80;
    high_ = 0xBF;
  }
}

size_t valid_utf8_prefix(const char* bytes, size_t count) {
  size_t good = 0;  // the end of the last whole character
  while (good < count) {
    while (good + 8 <= count && ascii_block(bytes + good)) good += 8;
    if (good >= count) break;
    const Lead lead = lead_of(static_cast<unsigned char>(bytes[good]));
    if (lead.need < 0 || good + 1 + static_cast<size_t>(lead.need) > count) return good;
    size_t next = good + 1;
    for (int k = 0; k < lead.need; ++k, ++next) {
      const unsigned char b = static_cast<unsigned char>(bytes[next]);
      const unsigned char low = k == 0 ? lead.low : 0x80, high = k == 0 ? lead.high : 0xBF;
      if (b < low || b > high) return good;
    }
    good = next;
  }
  return good;
}

}  // namespace console
