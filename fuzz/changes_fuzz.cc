// The orthography change table loader, apply_changes and the indexed
// respelling.  The input holds the program whose text space to use and
// the change table file.  The loaded changes must lie inside the text
// space, and every word must be respelt as a plain application of the
// same changes says, by both ways of respelling.
#include <cstring>
#include <vector>

#include "common/text/pool.h"
#include "common/text/unicode.h"
#include "correct/settings.h"
#include "fuzz/fuzz_support.h"
#include "programs/dresko/sizes.h"
#include "syllable/change_index.h"
#include "syllable/changes.h"

namespace {

// One change as the plain application uses it, with the blanks that tie it to the word's start or
// end turned into flags.
struct Change {
  std::string from, to;
  bool at_start, at_end;
};

std::vector<Change> changes_of(const syllable::change_table& table) {
  std::vector<Change> changes;
  const char* p = table.text;
  for (int i = 0; i < table.count; ++i) {
    // The table packs each change as two strings, from and to, each ending in a zero byte, so p
    // moves past the terminator each time. " ab" then "c" gives from "ab" with at_start set.
    std::string from = p;
    p += from.size() + 1;
    std::string to = p;
    p += to.size() + 1;
    Change c{from, to, false, false};
    if (!c.from.empty() && c.from[0] == ' ') {
      c.at_start = true;
      c.from.erase(0, 1);
    }
    // Tested again for empty because a from of one blank has just lost it. Such a change keeps an
    // empty from, which apply_plainly refuses.
    if (!c.from.empty() && c.from.back() == ' ') {
      c.at_end = true;
      c.from.pop_back();
    }
    changes.push_back(c);
  }
  return changes;
}

// Whether the character at byte at of word goes on the one before it: a
// change's match never ends there.
bool mark_follows(const std::string& word, size_t at) {
  if (at >= word.size()) return false;
  const text::unicode::Decoded d = text::unicode::decode(std::string_view(word).substr(at));
  return d.valid && text::unicode::is_combining(d.code);
}

// One change; false when it does not apply or its result would pass 99
// characters.
bool apply_plainly(const Change& c, const std::string& word, std::string* out) {
  const std::string& t = c.from;
  if (t.empty()) return false;
  std::string r;
  if (c.at_start && c.at_end) {
    // Nothing can follow a match of the whole word, so no mark needs looking for.
    if (word != t) return false;
    r = c.to;
  } else if (c.at_start) {
    if (word.compare(0, t.size(), t) != 0 || mark_follows(word, t.size())) return false;
    r = c.to + word.substr(t.size());
  } else if (c.at_end) {
    size_t at = 0;
    bool found = false;
    // Matches are taken from the left without overlap, and only one that reaches the end counts.
    // With t "aa", the word "aaa" matches at 0, the search goes on at 2 and finds nothing, so the
    // change does not apply.
    for (size_t p; (p = word.find(t, at)) != std::string::npos;
         at = mark_follows(word, p + t.size()) ? p + 1 : p + t.size()) {
      if (p + t.size() == word.size()) {
        r = word.substr(0, p) + c.to;
        found = true;
      }
    }
    if (!found) return false;
  } else {
    size_t at = 0;
    bool found = false;
    for (size_t p; (p = word.find(t, at)) != std::string::npos;) {
      // A match before a mark is passed over by one byte only, so a match overlapping it can still
      // be found. With "a" to "o", "a\xcc\x81" "a" keeps its first letter and mark and changes
      // only the last.
      if (mark_follows(word, p + t.size())) {
        r += word.substr(at, p + 1 - at);
        at = p + 1;
        continue;
      }
      r += word.substr(at, p - at) + c.to;
      at = p + t.size();
      found = true;
    }
    if (!found) return false;
    r += word.substr(at);
  }
  // Both limits hold, characters and bytes, the latter leaving room for the terminator. A result
  // over either leaves *out untouched, so the caller goes on with the old word.
  if (text::unicode::length_in_characters(r) > syllable::kWordCharacters ||
      r.size() > syllable::kWordSize - 1)
    return false;
  *out = r;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  fuzz::Parts parts(data, size);
  // The lowest bit of the first byte chooses the text space; the other bytes are the change table
  // file.
  int space = parts.byte() & 1 ? dresko::kChangeSpace : correct::kVorbexChangeSpace;
  std::string file = parts.rest();

  text::setup_alloc(15000, 4);
  text::PoolAddress block = text::pool_alloc(static_cast<unsigned>(space), 0);
  syllable::change_table table;
  table.text = reinterpret_cast<char*>(text::pool_bytes(block));
  try {
    fuzz::MemoryInput in(file);
    syllable::load_changes(table, space, in);
  } catch (const fuzz::Ended&) {
    fuzz::finding("the change table loader ended the program");
  }
  if (table.used > space) fuzz::finding("more bytes used than the text space holds");
  size_t packed = 0;
  // Two strings for each change. The search is bounded by what is left of the space, and comes
  // before changes_of, which reads up to terminators without any bound.
  for (int i = 0; i < 2 * table.count; ++i) {
    const void* end = memchr(table.text + packed, '\0', static_cast<size_t>(space) - packed);
    if (!end) fuzz::finding("a change runs past the text space");
    packed = static_cast<size_t>(static_cast<const char*>(end) - table.text) + 1;
  }
  // packed equals space when the last terminator takes the last byte, and that already counts as
  // too full.
  if (table.count > 0 && packed >= static_cast<size_t>(space))
    fuzz::finding("no byte left free after the last change");

  std::vector<Change> changes = changes_of(table);
  std::vector<std::string> words;
  std::string run;
  // The added blank closes a last word that no separator follows.
  for (char c : file + " ") {
    if (c == ' ' || c == '"' || c == '\n' || c == '\0') {
      if (!run.empty() && run.size() < 99) words.push_back(run);
      run.clear();
    } else {
      run += c;
    }
  }
  // Words made from the changes themselves make matches likely: alone, three in a row, and after
  // 90 letters, where a longer replacement comes near the limit.
  for (const Change& c : changes) {
    words.push_back(c.from);
    words.push_back(c.from + c.from + c.from);
    words.push_back(std::string(90, 'a') + c.from);
  }
  // The file's words were put in first, so the ones made from the changes are dropped first.
  if (words.size() > 200) words.resize(200);
  const syllable::ChangeIndex index(table);
  for (const std::string& word : words) {
    char indexed_result[syllable::kWordSize];
    const char* indexed = index.apply(word.c_str(), indexed_result);
    char result[syllable::kWordSize];
    const char* got = syllable::apply_changes(word.c_str(), result, table);
    std::string want = word;
    bool any = false;
    // Changes run in table order, each on the result of the one before: with "a" to "b" and then
    // "b" to "c", "a" ends as "c".
    for (const Change& c : changes) {
      std::string next;
      if (apply_plainly(c, want, &next)) {
        want = next;
        any = true;
      }
    }
    // The returned pointer tells whether a change applied, which comparing texts could not: a
    // change of "a" to "a" applies and leaves the word the same.
    if ((got == result) != any) fuzz::finding("applied or not, wrongly", word);
    if (want != got) fuzz::finding("respelt wrongly", word + " gave " + got + ", wanted " + want);
    if ((indexed == indexed_result) != any) fuzz::finding("index: applied or not, wrongly", word);
    if (want != indexed)
      fuzz::finding("index respelt wrongly", word + " gave " + indexed + ", wanted " + want);
  }
  return 0;
}
