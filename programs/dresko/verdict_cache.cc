#include "programs/dresko/verdict_cache.h"

#include <cstring>

namespace dresko {

VerdictCache::VerdictCache(uint32_t slots, uint32_t text_bytes)
    : mask_(slots - 1),
      text_bytes_(text_bytes),
      slots_(std::make_unique<Slot[]>(slots)),
      text_(std::make_unique<char[]>(text_bytes)) {
  clear();
}

void VerdictCache::clear() {
  memset(slots_.get(), 0, sizeof(Slot) * (mask_ + 1));
  used_ = 0;
  entries_ = 0;
}

uint32_t VerdictCache::hash(const char* word, uint32_t length) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (uint32_t i = 0; i < length; ++i) {
    h ^= static_cast<unsigned char>(word[i]);
    h *= 16777619u;
  }
  return h;
}

uint32_t VerdictCache::slot_of(const char* word, uint32_t length, uint32_t h) const {
  for (uint32_t i = h & mask_;; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.text == 0) return i;
    if (slot.hash != h) continue;
    const char* entry = text_.get() + slot.text - 1;
    if (static_cast<unsigned char>(entry[0]) == length && memcmp(entry + 2, word, length) == 0)
      return i;
  }
}

int VerdictCache::find(const char* word) const {
  size_t length = strlen(word);
  if (length > 255) return -1;
  uint32_t n = static_cast<uint32_t>(length);
  uint32_t h = hash(word, n);
  const Slot& slot = slots_[slot_of(word, n, h)];
  if (slot.text == 0) return -1;
  return text_[slot.text - 1 + 1];
}

void VerdictCache::store(const char* word, int verdict) {
  size_t length = strlen(word);
  if (length > 255 || length + 2 > text_bytes_) return;
  uint32_t n = static_cast<uint32_t>(length);
  if (entries_ + 1 > (mask_ + 1) / 2 || used_ + n + 2 > text_bytes_) clear();
  uint32_t h = hash(word, n);
  Slot& slot = slots_[slot_of(word, n, h)];
  if (slot.text != 0) return;
  char* entry = text_.get() + used_;
  entry[0] = static_cast<char>(n);
  entry[1] = static_cast<char>(verdict);
  memcpy(entry + 2, word, n);
  slot.hash = h;
  slot.text = used_ + 1;
  used_ += n + 2;
  ++entries_;
}

}  // namespace dresko
