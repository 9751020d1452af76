#include "syllable/change_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "syllable/ascii_change.h"

namespace syllable {
namespace {

// Texts of up to this many bytes have lengths, places and states that an
// Entry and a State hold.
constexpr size_t kMostTextBytes = 65535;

bool is_ascii(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace

ChangeIndex::ChangeIndex(const change_table& table) {
  // The texts first, then the changes that point into them.
  const char* end = table.text;
  for (int i = 0; i < table.count; ++i) {
    end += strlen(end) + 1;
    end += strlen(end) + 1;
  }
  const size_t bytes = static_cast<size_t>(end - table.text);
  texts_.assign(table.text ? table.text : "", bytes);
  texts_.append(kAsciiPad, '\0');  // read past the last to-text the ASCII way
  const char* text = texts_.data();
  for (int i = 0; i < table.count; ++i) {
    changes_.push_back(change_at(text));
    text = changes_.back().to + changes_.back().to_length + 1;
  }
  words_ = changes_.size() / 64 + 1;
  while ((size_t{64} << group_shift_) < words_) ++group_shift_;
  if (bytes > kMostTextBytes) {
    // Only a table made by hand, bigger than any file loads, gets here.
    plain_ = change_table{texts_.data(), table.count, table.used};
    return;
  }
  for (const Change& c : changes_) {
    const size_t shorter = std::min(static_cast<size_t>(c.from_length), c.to_length);
    size_t head = 0;
    while (head < shorter && head < 255 && c.from[head] == c.to[head]) ++head;
    size_t tail = 0;
    while (head + tail < shorter && tail < 255 &&
           c.from[c.from_length - 1 - tail] == c.to[c.to_length - 1 - tail])
      ++tail;
    const size_t from_length = static_cast<size_t>(c.from_length);
    const bool ascii = from_length > 0 && is_ascii(c.from, from_length) &&
                       is_ascii(c.to, c.to_length);
    Entry e{static_cast<uint32_t>(c.from - texts_.data()),
            static_cast<uint32_t>(c.to - texts_.data()),
            static_cast<uint16_t>(from_length),
            static_cast<uint16_t>(c.to_length),
            static_cast<uint8_t>(head),
            static_cast<uint8_t>(tail),
            static_cast<uint8_t>((c.at_start ? kAtStart : 0) | (c.at_end ? kAtEnd : 0) |
                                 (ascii ? kAscii : 0)),
            {}};
    if (from_length + c.to_length + kAsciiPad <= sizeof e.texts) {
      memcpy(e.texts, c.from, from_length);
      memcpy(e.texts + from_length, c.to, c.to_length);
      e.from = 0;
      e.to = static_cast<uint32_t>(from_length);
      e.kind |= kInline;
    }
    entries_.push_back(e);
  }
  build_automaton();
}

void ChangeIndex::build_automaton() {
  // Each from-text as the walk meets it: an edge mark for each anchor.
  // An empty from-text never applies and is left out.
  std::vector<std::vector<uint16_t>> texts(changes_.size());
  for (size_t i = 0; i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    if (c.from_length == 0) continue;
    std::vector<uint16_t>& symbols = texts[i];
    if (c.at_start) symbols.push_back(kEdge);
    for (int j = 0; j < c.from_length; ++j) {
      uint16_t& symbol = class_of_[static_cast<unsigned char>(c.from[j])];
      if (symbol == 0) symbol = static_cast<uint16_t>(classes_++);
      symbols.push_back(symbol);
    }
    if (c.at_end) symbols.push_back(kEdge);
  }
  // The tree of the from-texts: a state per beginning of one (0: the
  // empty beginning, where the walk starts), child 0 for none.
  std::vector<State> child(classes_, 0);
  std::vector<std::vector<uint16_t>> own(1);  // the changes that end at each state
  for (size_t i = 0; i < changes_.size(); ++i) {
    if (texts[i].empty()) continue;
    size_t s = 0;
    for (uint16_t symbol : texts[i]) {
      if (child[s * classes_ + symbol] == 0) {
        child[s * classes_ + symbol] = static_cast<State>(own.size());
        own.emplace_back();
        child.resize(own.size() * classes_, 0);
      }
      s = child[s * classes_ + symbol];
    }
    own[s].push_back(static_cast<uint16_t>(i));
  }
  // Breadth first, each state's fallback (the state of the longest end
  // of what it read that begins a from-text) is complete before it: a
  // step with no child goes where the fallback's step goes, and a state
  // ends the from-texts that its fallback ends too.
  const size_t states = own.size();
  std::vector<State> next(states * classes_, 0);
  std::vector<State> fallback(states, 0);
  std::vector<State> order;
  order.reserve(states);
  for (size_t symbol = 0; symbol < classes_; ++symbol)
    if (State t = child[symbol]) {
      next[symbol] = t;
      order.push_back(t);
    }
  for (size_t at = 0; at < order.size(); ++at) {
    const State s = order[at];
    const size_t row = s * classes_;
    for (size_t symbol = 0; symbol < classes_; ++symbol) {
      const State t = child[row + symbol];
      const State by_fallback = next[fallback[s] * classes_ + symbol];
      if (t == 0) {
        next[row + symbol] = by_fallback;
        continue;
      }
      next[row + symbol] = t;
      fallback[t] = by_fallback;
      order.push_back(t);
    }
  }
  std::vector<std::vector<uint16_t>> ends(states);
  for (State s : order) {
    const std::vector<uint16_t>& inherited = ends[fallback[s]];
    std::merge(own[s].begin(), own[s].end(), inherited.begin(), inherited.end(),
               std::back_inserter(ends[s]));
  }
  // Numbered anew, the states where from-texts end first; rows of a
  // power of two, found by a shift.
  std::vector<State> number(states);
  State numbered = 0;
  for (size_t s = 0; s < states; ++s)
    if (!ends[s].empty()) number[s] = numbered++;
  ending_states_ = numbered;
  for (size_t s = 0; s < states; ++s)
    if (ends[s].empty()) number[s] = numbered++;
  start_ = number[0];
  while ((size_t{1} << row_shift_) < classes_) ++row_shift_;
  next_.assign(states << row_shift_, 0);
  for (size_t s = 0; s < states; ++s)
    for (size_t symbol = 0; symbol < classes_; ++symbol)
      next_[(static_cast<size_t>(number[s]) << row_shift_) + symbol] =
          number[next[s * classes_ + symbol]];
  out_starts_.assign(ending_states_ + 1u, 0);
  std::vector<const std::vector<uint16_t>*> ends_of(ending_states_);
  for (size_t s = 0; s < states; ++s)
    if (!ends[s].empty()) ends_of[number[s]] = &ends[s];
  for (size_t s = 0; s < ending_states_; ++s) {
    out_starts_[s + 1] = out_starts_[s] + static_cast<uint32_t>(ends_of[s]->size());
    outs_.insert(outs_.end(), ends_of[s]->begin(), ends_of[s]->end());
  }
}

bool ChangeIndex::walk(const char* w, size_t length, State* states, Marks& marks) const {
  State s = step(start_, kEdge);
  states[0] = start_;
  states[1] = s;
  mark(s, 0, marks);
  unsigned char high = 0;
  for (size_t j = 0; j < length; ++j) {
    high |= static_cast<unsigned char>(w[j]);
    s = step(s, symbol_of(w[j]));
    states[j + 2] = s;
    mark(s, 0, marks);
  }
  s = step(s, kEdge);
  states[length + 2] = s;
  mark(s, 0, marks);
  return high < 0x80;
}

inline void ChangeIndex::walk_again(const char* w, size_t length, size_t old_length,
                                    size_t same_start, size_t same_end, size_t first,
                                    State* states, Marks& marks) const {
  // The places of the part that changed are gone; the old walk's states
  // after the bytes kept at the end (and after the edge mark) move to
  // where those bytes stand now.
  for (size_t k = same_start + 2; k < old_length - same_end + 2; ++k)
    unmark(states[k], first, marks);
  const size_t changed_end = length - same_end;
  if (length < old_length) {
    for (size_t k = 0; k <= same_end; ++k)
      states[changed_end + 2 + k] = states[old_length - same_end + 2 + k];
  } else if (length > old_length) {
    for (size_t k = same_end + 1; k-- > 0;)
      states[changed_end + 2 + k] = states[old_length - same_end + 2 + k];
  }
  State s = states[same_start + 1];
  size_t k = same_start + 2;
  for (; k <= changed_end + 1; ++k) {
    s = step(s, symbol_of(w[k - 2]));
    states[k] = s;
    mark(s, first, marks);
  }
  // Past the part that changed, the same state as the old walk's at the
  // same byte: all the rest is as the old walk found it.
  for (; k <= length + 1; ++k) {
    s = step(s, symbol_of(w[k - 2]));
    if (states[k] == s) return;
    unmark(states[k], first, marks);
    states[k] = s;
    mark(s, first, marks);
  }
  s = step(s, kEdge);
  if (states[k] == s) return;
  unmark(states[k], first, marks);
  states[k] = s;
  mark(s, first, marks);
}

const char* ChangeIndex::apply(const char* word, char* result) const {
  if (changes_.empty()) return word;
  if (next_.empty()) return apply_changes(word, result, plain_);
  // A DRESKO table (5000 bytes, 3 at least a change) needs 27 words.
  constexpr size_t kStackWords = 32;
  Bits stack_bits[kStackWords] = {};
  uint16_t stack_places[kStackWords * 64];  // set as a change is marked
  std::vector<Bits> heap_bits;
  std::vector<uint16_t> heap_places;
  Marks marks{stack_bits, 0, stack_places};
  if (words_ > kStackWords) {
    heap_bits.resize(words_);
    heap_places.resize(words_ * 64);
    marks.words = heap_bits.data();
    marks.places = heap_places.data();
  }
  size_t length = strlen(word);
  // The walk's states: for the word and every form (kWordSize - 1 bytes
  // at most), an edge mark on each side and the start.
  State stack_states[kWordSize + 3];
  std::vector<State> heap_states;
  State* states = stack_states;
  if (length > kWordSize) {
    heap_states.resize(length + 3);
    states = heap_states.data();
  }
  // While the word and the changes applied are all ASCII, a change is
  // applied the ASCII way, to a copy of the word with zeros after it.
  bool ascii = walk(word, length, states, marks) && length <= kWordCharacters;
  if (marks.groups == 0) return word;
  // Each change's form goes into the buffer the word is not in, result
  // and scratch in turn; the last form is in result when the run ends.
  char scratch[kWordSize];
  const char* current = word;
  if (ascii) {
    memcpy(scratch, word, length);
    memset(scratch + length, 0, kAsciiPad);
    current = scratch;
  }
  char* next = result;
  bool changed = false;
  // The marked changes in file order: a change marks only those after it.
  while (marks.groups != 0) {
    const size_t group = static_cast<size_t>(std::countr_zero(marks.groups));
    size_t w = group << group_shift_;
    const size_t group_end = std::min(words_, (group + 1) << group_shift_);
    while (w < group_end && marks.words[w] == 0) ++w;
    if (w == group_end) {
      marks.groups &= marks.groups - 1;
      continue;
    }
    const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(marks.words[w]));
    marks.words[w] &= marks.words[w] - 1;
    if (marks.places[i] == 0) continue;
    const Entry& e = entries_[i];
    Replaced replaced;
    if (ascii && (e.kind & kAscii)) {
      const char* texts = e.kind & kInline ? e.texts : texts_.data();
      const Change c{texts + e.from, e.from_length, texts + e.to, e.to_length,
                     (e.kind & kAtStart) != 0, (e.kind & kAtEnd) != 0};
      if (!apply_ascii_change(c, current, length, next, &replaced)) continue;
    } else {
      if (!apply_change(changes_[i], current, length, next, &replaced)) continue;
      ascii = false;  // the word may no longer be ASCII
    }
    // The word changed between the part in front of the first
    // replacement and the part after the last (and the characters the
    // change's two texts share there).  The changes the old walk marked
    // stay marked: one that no longer applies is tried and fails.
    const size_t old_length = length;
    changed = true;
    current = next;
    next = next == result ? scratch : result;
    length = replaced.length;
    walk_again(current, length, old_length, replaced.first + e.same_head,
               replaced.tail + e.same_tail, i + 1, states, marks);
  }
  if (!changed) return word;
  if (current == scratch) memcpy(result, scratch, length + 1);
  return result;
}

}  // namespace syllable
