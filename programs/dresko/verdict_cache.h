// Remembers the syllable check's verdict per respelt word.  The verdict
// depends on the word alone, and a text repeats its words very often.  The
// memory is fixed: when either part is full, everything is forgotten and
// filling starts again.
#ifndef SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_
#define SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_

#include <cstdint>
#include <memory>

namespace dresko {

class VerdictCache {
 public:
  // slots must be a power of two; at most slots / 2 words are kept, in
  // text_bytes bytes of text.
  VerdictCache(uint32_t slots, uint32_t text_bytes);

  // The verdict stored for word, or -1.
  int find(const char* word) const;
  void store(const char* word, int verdict);
  uint32_t size() const { return entries_; }

 private:
  static uint32_t hash(const char* word, uint32_t length);
  // The slot that holds word, or the empty slot where it belongs.
  uint32_t slot_of(const char* word, uint32_t length, uint32_t h) const;
  void clear();

  struct Slot {
    uint32_t hash;
    uint32_t text;  // offset + 1 into text_ of length byte, verdict, word; 0 for empty
  };
  uint32_t mask_;
  uint32_t text_bytes_;
  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<char[]> text_;
  uint32_t used_ = 0;
  uint32_t entries_ = 0;
};

}  // namespace dresko

#endif  // SUITE_PROGRAMS_DRESKO_VERDICT_CACHE_H_
