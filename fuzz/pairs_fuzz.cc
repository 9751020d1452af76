// The pair file reader and the trie, and HYPHEN's change matching over
// the trie they fill.  The input holds the trie depth, the match type and
// the pair file.  Every key read must be found with the value of its last
// pair, and every word must change as a plain list of the same changes
// says it should, through the trie and through the flat table of key
// states built from it alike.
#include <cstring>
#include <map>
#include <vector>

#include "common/text/ascii.h"
#include "common/text/pairs.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "common/text/unicode.h"
#include "fuzz/fuzz_support.h"
#include "programs/hyphen/change_table.h"
#include "programs/hyphen/change_matcher.h"
#include "programs/hyphen/change_memo.h"
#include "programs/hyphen/change_word.h"

namespace {

struct Change {
  std::string key;
  char match;
  std::string replacement;
};

// The pairs as read_pair gives them, up to the end of the table or the
// line that lacks a quote.
std::vector<std::pair<std::string, std::string>> read_all(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> pairs;
  fuzz::MemoryInput in(file);
  char key[text::kPairTextSize], value[text::kPairTextSize];
  try {
    while (text::read_pair(in, key, value) == 0) {
      if (strlen(key) >= text::kPairTextSize || strlen(value) >= text::kPairTextSize)
        fuzz::finding("pair text longer than its buffer");
      pairs.emplace_back(key, value);
    }
  } catch (const fuzz::Ended& ended) {
    if (ended.code != 1) fuzz::finding("missing delimiter ended with a code other than 1");
  }
  return pairs;
}

// No match type: the table is a plain pair file, loaded by load_pairs.
constexpr int kNoMatchType = -1;

// The key and value the loaders file for a pair.
Change as_change(const std::string& first, const std::string& second, int match_type) {
  if (match_type == kNoMatchType) return {first, 0, second};
  std::string key = first;
  int flags = 0;
  if (!key.empty() && key.front() == ' ') flags |= 2;
  if (!key.empty() && key.back() == ' ') flags |= 1;
  if (flags & 1) key.pop_back();
  if ((flags & 2) && !key.empty()) key.erase(0, 1);
  return {key, " abc"[(match_type | flags) & 3], second};
}

// Whether the character at byte at of text goes on the one before it.
bool mark_at(const std::string& text, size_t at) {
  if (at >= text.size()) return false;
  const text::unicode::Decoded d = text::unicode::decode(std::string_view(text).substr(at));
  return d.valid && text::unicode::is_combining(d.code);
}

// Change matching done plainly: at each position the longest change that
// applies, the more strongly anchored among equals, the later line among
// those.
std::string change_plainly(const std::string& word, const std::vector<Change>& changes,
                           bool* changed) {
  std::string out;
  *changed = false;
  for (size_t p = 0; p < word.size();) {
    const Change* best = nullptr;
    for (const Change& c : changes) {
      if (c.key.empty()) continue;
      std::string rest = word.substr(p);
      // A match never ends in front of a combining mark.
      bool begins = rest.compare(0, c.key.size(), c.key) == 0 && !mark_at(rest, c.key.size());
      bool equals = rest == c.key;
      bool ok = (c.match == ' ' && begins) || (c.match == 'a' && equals) ||
                (c.match == 'b' && p == 0 && begins) || (c.match == 'c' && p == 0 && equals);
      if (!ok) continue;
      if (!best || c.key.size() > best->key.size() ||
          (c.key.size() == best->key.size() && c.match >= best->match))
        best = &c;
    }
    if (best) {
      out += best->replacement;
      p += best->key.size();
      *changed = true;
    } else {
      out += word[p++];
    }
  }
  if (hyphen::characters_begun(out.data(), out.size()) > hyphen::kChangedWordCharacters ||
      out.size() > hyphen::kChangedWordSize - 1) {
    *changed = false;
    return word;
  }
  return *changed ? out : word;
}

// Words to change: the keys themselves, each key twice and with a letter
// around it, and the runs of the file between blanks and quotes.
std::vector<std::string> words_for(const std::vector<Change>& changes, const std::string& file) {
  std::vector<std::string> words;
  for (const Change& c : changes) {
    words.push_back(c.key);
    words.push_back(c.key + c.key);
    words.push_back("x" + c.key + "y");
  }
  std::string run;
  for (char ch : file + " ") {
    if (ch == ' ' || ch == '"' || ch == '\n' || ch == '\0') {
      if (!run.empty()) words.push_back(run);
      run.clear();
    } else {
      run += ch;
    }
  }
  std::vector<std::string> fit;
  for (std::string& w : words)
    if (w.size() < 99 && w.find('\0') == std::string::npos && fit.size() < 200)
      fit.push_back(w);
  return fit;
}

// The test a block of a text makes of a word of ASCII as it stands
// there: with capitals (each letter of the word's small ones), and
// followed by bytes that are no letter, 64 bytes in all.  Only a word
// in small letters is the matching form of a word of a text.
bool may_change_as_read(const hyphen::ChangeMatcher& matcher, const std::string& word) {
  if (word.empty() || word.size() > 60) return true;
  for (char c : word)
    if (static_cast<unsigned char>(c) >= 0x80 || text::is_capital(c)) return true;
  for (int shape = 0; shape < 3; ++shape) {
    std::string text = word;
    for (size_t i = 0; i < text.size(); ++i)
      if (shape == 2 || (shape == 1 && i == 0)) text[i] = text::to_capital(text[i]);
    text.append(65 - text.size(), " ,\n\xc2"[shape]);
    const uint64_t anywhere = matcher.anywhere_mask(text.data());
    const uint64_t bits = ~uint64_t{0} >> (64 - word.size());
    if (!matcher.may_change_as_read(text.data(), word.size(), (anywhere & bits) != 0))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  fuzz::Parts parts(data, size);
  const int levels_byte = parts.byte();
  int trie_levels = levels_byte % 12;  // 0 is taken as 1 by the programs; the trie copes
  // Half the inputs load into a first block so small that the pool grows
  // on the way.
  const unsigned pool_wanted = levels_byte / 12 % 2 ? 600 : 60000;
  int match_type = parts.byte() % 5 - 1;
  std::string file = parts.rest();

  std::vector<std::pair<std::string, std::string>> pairs = read_all(file);
  std::vector<Change> changes;
  for (const auto& [first, second] : pairs) {
    if (match_type != kNoMatchType &&
        text::unicode::length_in_characters(second) > hyphen::kMaxReplacement)
      continue;
    changes.push_back(as_change(first, second, match_type));
  }

  text::setup_alloc(pool_wanted, pool_wanted > 7168 ? 7 : 0);
  text::PoolAddress root = text::trie_make_node();
  int32_t count = -1;
  try {
    fuzz::MemoryInput in(file);
    count = match_type == kNoMatchType
                ? text::load_pairs(in, root, trie_levels)
                : hyphen::load_change_table(in, root, trie_levels, match_type);
  } catch (const fuzz::Ended&) {
    // A missing quote: the pairs before it are filed.
  }
  if (count >= 0 && count != static_cast<int32_t>(changes.size()))
    fuzz::finding("load_pairs counted other pairs than read_pair read");
  if (count < 0) return 0;

  std::map<std::string, std::string> last_value;
  for (const Change& c : changes)
    last_value[c.key] = c.match ? std::string(1, c.match) + c.replacement : c.replacement;
  for (const auto& [key, value] : last_value) {
    text::PoolAddress entry = text::trie_find(root, key.c_str());
    if (!entry) fuzz::finding("key read but not found", key);
    if (text::pool_text(text::entry_value(entry)) != value)
      fuzz::finding("key found with another value than its last pair's", key);
    std::string longer = key + "q";
    if (text::trie_find(root, longer.c_str()) && !last_value.count(longer))
      fuzz::finding("a key never filed was found", longer);
  }

  if (match_type == kNoMatchType) return 0;
  const hyphen::ChangeMatcher matcher(root);
  hyphen::ChangeMemo memo(matcher);
  for (const std::string& word : words_for(changes, file)) {
    char buffer[hyphen::kChangedWordSize];
    const char* result = hyphen::change_word(word.c_str(), buffer, root);
    char flat_buffer[hyphen::kChangedWordSize];
    const char* flat = matcher.change_word(word.c_str(), flat_buffer);
    if ((flat == word.c_str()) != (result == word.c_str()) || strcmp(flat, result) != 0)
      fuzz::finding("the flat table changed the word otherwise than the trie", word);
    if (flat != word.c_str() && !matcher.may_change(word.c_str(), word.size()))
      fuzz::finding("a word the table changes was passed over as unchangeable", word);
    if (flat != word.c_str() && !may_change_as_read(matcher, word))
      fuzz::finding("a word the table changes was passed over as it stands in a text", word);
    for (int again = 0; again < 2; ++again) {
      char memo_buffer[hyphen::kChangedWordSize];
      const char* remembered = memo.change_word(word.c_str(), word.size(), memo_buffer);
      if ((remembered == word.c_str()) != (result == word.c_str()) || strcmp(remembered, result))
        fuzz::finding("the change memory changed the word otherwise than the trie", word);
    }
    bool changed;
    std::string want = change_plainly(word, changes, &changed);
    if ((result != word.c_str()) != changed) fuzz::finding("altered or not, wrongly", word);
    if (result != want) fuzz::finding("word changed wrongly", word + " gave " + result + ", wanted " + want);
  }
  return 0;
}
