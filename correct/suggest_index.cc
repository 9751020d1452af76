#include "correct/suggest_index.h"

#include <algorithm>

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
  Letters letters = comparable_letters(word);
  if (letters.empty() || letters.size() > static_cast<size_t>(kMaxIndexedLetters)) return;
  starts_.push_back(static_cast<uint32_t>(letters_.size()));
  letters_ += utf8_of(letters);
  letters_ += '\0';
}

SuggestIndex SuggestIndexBuilder::build() {
  // UTF-8 sorts as its characters do, so the words can be sorted as bytes.
  const char* base = letters_.data();
  auto text = [base](uint32_t start) { return std::string_view(base + start); };
  std::sort(starts_.begin(), starts_.end(),
            [&](uint32_t a, uint32_t b) { return text(a) < text(b); });

  SuggestIndex index;
  std::vector<uint32_t> open;  // open[d]: the node at depth d + 1 on the path
  Letters previous;
  for (uint32_t start : starts_) {
    Letters word = comparable_letters(text(start));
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
  starts_.clear();
  starts_.shrink_to_fit();
  return index;
}

}  // namespace correct
