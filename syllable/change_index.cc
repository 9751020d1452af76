#include "syllable/change_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace syllable {
namespace {

// A change whose from-text has three characters or more is listed under
// three of them: its first three, or for one anchored at the end only its
// last three.
bool by_triple(const Change& c) { return !(c.at_start && c.at_end) && c.from_length >= 3; }
const unsigned char* triple_of(const Change& c) {
  const auto* from = reinterpret_cast<const unsigned char*>(c.from);
  return c.at_end ? from + c.from_length - 3 : from;
}
uint32_t triple_code(const unsigned char* t) { return (t[0] * 256u + t[1]) * 256u + t[2]; }

}  // namespace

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

  for (const Change& c : changes_) {
    const size_t shorter = std::min(static_cast<size_t>(c.from_length), c.to_length);
    size_t head = 0;
    while (head < shorter && head < 255 && c.from[head] == c.to[head]) ++head;
    size_t tail = 0;
    while (head + tail < shorter && tail < 255 &&
           c.from[c.from_length - 1 - tail] == c.to[c.to_length - 1 - tail])
      ++tail;
    same_heads_.push_back(static_cast<uint8_t>(head));
    same_tails_.push_back(static_cast<uint8_t>(tail));
  }
  words_ = changes_.size() / 64 + 1;
  // Pairs and triples first: they decide the number of keys.
  std::vector<uint16_t> pair_ids(65536, 0);  // the entries, all pairs
  std::vector<uint32_t> triples;
  size_t pairs = 0;
  for (const Change& c : changes_) {
    if (c.from_length < 2) continue;
    if (by_triple(c)) {
      triples.push_back(triple_code(triple_of(c)));
      continue;
    }
    const auto* from = reinterpret_cast<const unsigned char*>(c.from);
    const int at = c.at_end && !c.at_start ? c.from_length - 2 : 0;
    uint16_t& entry = pair_ids[pair_of(from[at], from[at + 1])];
    if ((entry & ~kLeadsTriple) == 0) entry = static_cast<uint16_t>(entry | ++pairs);
  }
  std::sort(triples.begin(), triples.end());
  triples.erase(std::unique(triples.begin(), triples.end()), triples.end());
  // A pair that begins a triple has a number too (its lists may be empty).
  for (uint32_t t : triples) {
    uint16_t& entry = pair_ids[t >> 8];
    if ((entry & ~kLeadsTriple) == 0) entry = static_cast<uint16_t>(entry | ++pairs);
    entry |= kLeadsTriple;
    if (third_class_[t & 255] == 0) third_class_[t & 255] = static_cast<uint8_t>(triple_stride_++);
  }
  pair_table_.assign(256, 0);
  for (unsigned first = 0; first < 256; ++first) {
    const auto row = pair_ids.begin() + first * 256;
    if (std::all_of(row, row + 256, [](uint16_t entry) { return entry == 0; })) continue;
    pair_rows_[first] = static_cast<uint16_t>(pair_table_.size() / 256);
    pair_table_.insert(pair_table_.end(), row, row + 256);
  }
  const size_t first_triple_key = kSingleKeys + kPlaces * pairs;
  triple_rows_.assign(pairs + 1, 0);
  triple_table_.assign(triple_stride_, 0);
  for (size_t t = 0; t < triples.size(); ++t) {
    const unsigned id = pair_ids[triples[t] >> 8] & ~kLeadsTriple;
    if (triple_rows_[id] == 0) {
      triple_rows_[id] = static_cast<uint32_t>(triple_table_.size() / triple_stride_);
      triple_table_.resize(triple_table_.size() + triple_stride_, 0);
    }
    triple_table_[triple_rows_[id] * triple_stride_ + third_class_[triples[t] & 255]] =
        static_cast<uint32_t>(first_triple_key + t * kPlaces);
  }
  // The lists of the keys, each in file order.
  const size_t keys = first_triple_key + triples.size() * kPlaces;
  std::vector<uint32_t> counts(keys + 1, 0);
  for (const Change& c : changes_)
    if (c.from_length > 0) ++counts[key_of(c)];
  starts_.assign(keys + 1, 0);
  for (size_t k = 0; k < keys; ++k) starts_[k + 1] = starts_[k] + counts[k];
  members_.resize(starts_[keys]);
  std::vector<uint32_t> filled(starts_.begin(), starts_.end() - 1);
  for (size_t i = 0; i < changes_.size(); ++i)
    if (changes_[i].from_length > 0)  // an empty from-text never applies
      members_[filled[key_of(changes_[i])]++] = static_cast<uint16_t>(i);
  for (unsigned c = 0; c < 256; ++c)
    if (starts_[single_key(kAnywhere, c) + 1] > starts_[single_key(kAnywhere, c)])
      single_anywhere_[c / 64] |= Bits{1} << (c % 64);
}

size_t ChangeIndex::key_of(const Change& c) const {
  const Place place = c.at_start ? kAtStart : c.at_end ? kAtEnd : kAnywhere;
  const auto* from = reinterpret_cast<const unsigned char*>(c.from);
  if (by_triple(c)) {
    const unsigned char* t = triple_of(c);
    return triple_key(t, pair_entry(t[0], t[1])) + place;
  }
  if (c.from_length == 1) return single_key(place, from[0]);
  const int at = place == kAtEnd ? c.from_length - 2 : 0;
  return pair_key(place, pair_of(from[at], from[at + 1]));
}

void ChangeIndex::add_keys(const unsigned char* w, size_t length, size_t begin, size_t end,
                           size_t first, Bits* bits) const {
  if (length == 0) return;  // no change applies to the empty word
  // Each character that a change anywhere has alone, once.
  Bits unseen[4] = {single_anywhere_[0], single_anywhere_[1], single_anywhere_[2],
                    single_anywhere_[3]};
  for (size_t i = begin; i < end; ++i) {
    const unsigned char c = w[i];
    const Bits bit = Bits{1} << (c % 64);
    if (!(unseen[c / 64] & bit)) continue;
    unseen[c / 64] &= ~bit;
    add_key(single_key(kAnywhere, c), first, bits);
  }
  // The pairs and triples that hold a character of the part, and those
  // on its edges: a triple at j begins with the pair at j.
  const size_t pairs_from = begin > 0 ? begin - 1 : 0;
  const size_t triples_from = begin > 1 ? begin - 2 : 0;
  for (size_t j = triples_from; j <= end && j + 1 < length; ++j) {
    const uint16_t entry = pair_entry(w[j], w[j + 1]);
    if (entry == 0) continue;
    if (j >= pairs_from) add_key(key_of_entry(kAnywhere, entry), first, bits);
    if (j + 2 < length) add_key(triple_key(w + j, entry), first, bits);
  }
  // The triples at the start and the end, for the changes anchored there.
  if (length >= 3) {
    if (begin < 3) {
      const size_t key = triple_key(w, pair_entry(w[0], w[1]));
      if (key != 0) add_key(key + kAtStart, first, bits);
    }
    if (end + 2 >= length) {
      const unsigned char* t = w + length - 3;
      const size_t key = triple_key(t, pair_entry(t[0], t[1]));
      if (key != 0) add_key(key + kAtEnd, first, bits);
    }
  }
  if (begin == 0) add_key(single_key(kAtStart, w[0]), first, bits);
  if (end == length) add_key(single_key(kAtEnd, w[length - 1]), first, bits);
  if (length >= 2) {
    if (begin < 2) add_key(pair_key(kAtStart, pair_of(w[0], w[1])), first, bits);
    if (end + 1 >= length)
      add_key(pair_key(kAtEnd, pair_of(w[length - 2], w[length - 1])), first, bits);
  }
}

const char* ChangeIndex::apply(const char* word, char* result) const {
  const char* current = word;
  if (changes_.empty()) return current;
  // Each change's form goes into the buffer the word is not in, result
  // and scratch in turn; the last form is in result when the run ends.
  char scratch[kWordSize];
  char* next = result;
  // A DRESKO table (5000 bytes, 3 at least a change) needs 27 words.
  Bits stack_bits[32];
  std::vector<Bits> heap_bits;
  Bits* bits = stack_bits;
  if (words_ > 32) {
    heap_bits.resize(words_);
    bits = heap_bits.data();
  }
  memset(bits, 0, words_ * sizeof(Bits));
  size_t length = strlen(current);
  add_keys(reinterpret_cast<const unsigned char*>(current), length, 0, length, 0, bits);
  for (size_t w = 0; w < words_; ++w) {
    while (bits[w] != 0) {
      const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits[w]));
      bits[w] &= bits[w] - 1;
      Replaced replaced;
      if (!apply_change(changes_[i], current, length, next, &replaced)) continue;
      // The word changed between the part in front of the first
      // replacement and the part after the last (and the characters the
      // change's two texts share there); only the keys there can be new.
      // The changes the old keys let in stay marked: one that no longer
      // applies is tried and fails.
      const size_t new_length = replaced.length;
      const size_t same_start = replaced.first + same_heads_[i];
      const size_t same_end = replaced.tail + same_tails_[i];
      current = next;
      next = next == result ? scratch : result;
      length = new_length;
      add_keys(reinterpret_cast<const unsigned char*>(current), length, same_start,
               length - same_end, i + 1, bits);
    }
  }
  if (current == scratch) memcpy(result, scratch, length + 1);
  return current == word ? word : result;
}

}  // namespace syllable
