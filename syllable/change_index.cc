#include "syllable/change_index.h"

#include <bit>
#include <cstring>

namespace syllable {

ChangeIndex::ChangeIndex(const change_table& table) {
  // The texts first, then the changes that point into them.
  const char* end = table.text;
  for (int i = 0; i < table.count; ++i) {
    end += strlen(end) + 1;
    end += strlen(end) + 1;
  }
  texts_.assign(table.text ? table.text : "", static_cast<size_t>(end - table.text));
  const char* text = texts_.data();
  for (int i = 0; i < table.count; ++i) {
    changes_.push_back(change_at(text));
    text = changes_.back().to + changes_.back().to_length + 1;
  }

  words_ = changes_.size() / 64 + 1;
  rows_.assign(kPlaces * 256 * words_, 0);
  for (size_t i = 0; i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    if (c.from_length == 0) continue;  // never applies
    const auto first = static_cast<unsigned char>(c.from[0]);
    const auto last = static_cast<unsigned char>(c.from[c.from_length - 1]);
    Place place = c.at_start ? kAtStart : c.at_end ? kAtEnd : kAnywhere;
    const unsigned char key = place == kAtEnd ? last : first;
    rows_[(static_cast<size_t>(place) * 256 + key) * words_ + i / 64] |= Bits{1} << (i % 64);
  }
}

void ChangeIndex::candidates(const char* word, size_t first, Bits* bits) const {
  memset(bits, 0, words_ * sizeof(Bits));
  const size_t length = strlen(word);
  if (length == 0) return;  // no change applies to the empty word
  auto add = [&](const Bits* r) {
    for (size_t w = 0; w < words_; ++w) bits[w] |= r[w];
  };
  Bits seen[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (seen[c / 64] & (Bits{1} << (c % 64))) continue;
    seen[c / 64] |= Bits{1} << (c % 64);
    add(row(kAnywhere, c));
  }
  add(row(kAtStart, static_cast<unsigned char>(word[0])));
  add(row(kAtEnd, static_cast<unsigned char>(word[length - 1])));
  // Only the changes from `first` on are still to come.
  for (size_t w = 0; w < first / 64 && w < words_; ++w) bits[w] = 0;
  if (first / 64 < words_) bits[first / 64] &= ~Bits{0} << (first % 64);
}

const char* ChangeIndex::apply(const char* word, char* result) const {
  const char* current = word;
  if (changes_.empty()) return current;
  char scratch[kWordSize];
  // A DRESKO table (5000 bytes, 3 at least a change) needs 27 words.
  Bits stack_bits[32];
  std::vector<Bits> heap_bits;
  Bits* bits = stack_bits;
  if (words_ > 32) {
    heap_bits.resize(words_);
    bits = heap_bits.data();
  }
  candidates(current, 0, bits);
  for (size_t w = 0; w < words_; ++w) {
    while (bits[w] != 0) {
      const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits[w]));
      bits[w] &= bits[w] - 1;
      if (!apply_change(changes_[i], current, scratch)) continue;
      memcpy(result, scratch, strlen(scratch) + 1);
      current = result;
      candidates(current, i + 1, bits);
    }
  }
  return current;
}

}  // namespace syllable
