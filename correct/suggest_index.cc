#include "correct/suggest_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/text/unicode.h"
#include "correct/distance_rows.h"

namespace correct {
namespace {

constexpr uint32_t kCharacterMask = (1u << 21) - 1;
constexpr uint32_t kWordEnd = 1u << 21;
constexpr int kDepthShift = 22;

char32_t character_of(uint32_t head) { return head & kCharacterMask; }
int depth_of(uint32_t head) { return static_cast<int>(head >> kDepthShift); }

}  // namespace

void SuggestIndex::search(std::u32string_view query, int limit, const FoundWord& found) const {
  DistanceRows rows(query, kMaxIndexedLetters);
  size_t count = head_.size();
  for (size_t i = 0; i < count;) {
    uint32_t head = head_[i];
    int depth = depth_of(head);
    if (rows.enter(depth, character_of(head)) > limit) {
      i = end_[i];
      continue;
    }
    if ((head & kWordEnd) && rows.distance(depth) <= limit)
      found(rows.prefix(depth), rows.distance(depth));
    ++i;
  }
}

void SuggestIndexBuilder::add(std::string_view word) {
  std::string text = comparable_text(word);
  size_t length = text::unicode::length_in_characters(text);
  if (length == 0 || length > static_cast<size_t>(kMaxIndexedLetters)) return;
  starts_.push_back(static_cast<uint32_t>(letters_.size()));
  letters_ += text;
  letters_ += '\0';
}

namespace {

// The first eight bytes of a word, the first the highest, zeros after its
// end: words compare as their keys do, unless both keys are equal and
// hold no end.
uint64_t sort_key(const char* word) {
  uint64_t key = 0;
  for (int i = 0; i < 8; ++i) {
    key <<= 8;
    if (*word) key |= static_cast<unsigned char>(*word++);
  }
  return key;
}

}  // namespace

SuggestIndex SuggestIndexBuilder::build() {
  // UTF-8 sorts as its characters do, so the words can be sorted as
  // bytes; most comparisons are settled by the keys alone, without a
  // look into the words far apart in memory.
  const char* base = letters_.data();
  std::vector<std::pair<uint64_t, uint32_t>> order;
  order.reserve(starts_.size());
  for (uint32_t start : starts_) order.push_back({sort_key(base + start), start});
  starts_.clear();
  starts_.shrink_to_fit();
  std::sort(order.begin(), order.end(), [base](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    if ((a.first & 0xFF) == 0) return false;  // both end within the key: equal
    return strcmp(base + a.second + 8, base + b.second + 8) < 0;
  });

  SuggestIndex index;
  std::vector<uint32_t> open;  // open[d]: the node at depth d + 1 on the path
  Letters previous;
  for (const auto& [key, start] : order) {
    Letters word = letters_of(base + start);
    if (word == previous) continue;
    size_t common = 0;
    while (common < previous.size() && common < word.size() && previous[common] == word[common])
      ++common;
    for (size_t d = common; d < open.size(); ++d) index.end_[open[d]] = static_cast<uint32_t>(index.head_.size());
    open.resize(common);
    for (size_t d = common; d < word.size(); ++d) {
      open.push_back(static_cast<uint32_t>(index.head_.size()));
      index.head_.push_back(word[d] | static_cast<uint32_t>(d + 1) << kDepthShift);
      index.end_.push_back(0);
    }
    index.head_[open[word.size() - 1]] |= kWordEnd;
    ++index.word_count_;
    previous = std::move(word);
  }
  for (uint32_t node : open) index.end_[node] = static_cast<uint32_t>(index.head_.size());
  index.head_.shrink_to_fit();
  index.end_.shrink_to_fit();
  letters_.clear();
  letters_.shrink_to_fit();
  return index;
}

}  // namespace correct
