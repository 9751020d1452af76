#include "correct/run_suggestions.h"

#include <cstring>

#include "common/text/alphabet.h"
#include "common/text/trie.h"
#include "correct/editor.h"
#include "correct/lists.h"
#include "correct/settings.h"
#include "syllable/changes.h"
#include "syllable/check.h"

namespace correct {
namespace {

using text::PoolAddress;

// VORBEX's judge of a generated edit: the check its text words get.
class SyllableCheck : public EditCheck {
 public:
  bool accepts(std::string_view word) override {
    if (word.size() >= static_cast<size_t>(syllable::kWordSize)) return false;
    char text[syllable::kWordSize];
    memcpy(text, word.data(), word.size());
    text[word.size()] = '\0';
    const Settings& run = settings();
    const char* checked = run.have_changes ? syllable::apply_changes(text, respelt_, run.changes) : text;
    return syllable::check_syllables(onc(), checked) == 1;
  }

 private:
  char respelt_[syllable::kWordSize];
};

class ListReplacements : public Replacements {
 public:
  std::string replacement_of(std::string_view word) override {
    std::string key(word);
    PoolAddress entry = text::trie_find(word_lists().trie_root, key.c_str());
    return entry ? text::pool_text(text::entry_value(entry)) : "";
  }
};

struct RunSuggestions {
  Suggester suggester;
  SyllableCheck syllable_check;
  ListReplacements replacements;
};

RunSuggestions& run() {
  static RunSuggestions the_run;
  return the_run;
}

void walk(PoolAddress node, std::string& key,
          const std::function<void(std::string_view, const char*)>& take) {
  size_t length = key.size();
  for (PoolAddress e = text::node_entries(node); e; e = text::entry_next(e)) {
    key += text::pool_text(text::entry_rest(e));
    take(key, text::pool_text(text::entry_value(e)));
    key.resize(length);
  }
  // The children stand in the order of the node's branch characters.
  const char* chars = text::pool_text(text::node_branch_chars(node));
  PoolAddress child = text::node_first_child(node);
  for (size_t i = 0; chars[i] && child; ++i, child = text::node_next_sibling(child)) {
    key += chars[i];
    walk(child, key, take);
    key.resize(length);
  }
}

}  // namespace

Suggester& run_suggester() { return run().suggester; }

void for_each_list_entry(PoolAddress root,
                         const std::function<void(std::string_view, const char*)>& take) {
  std::string key;
  if (root) walk(root, key, take);
}

void prepare_suggestions() {
  RunSuggestions& r = run();
  r.suggester = Suggester();
  SuggestIndexBuilder builder;
  for_each_list_entry(word_lists().trie_root, [&](std::string_view key, const char* value) {
    builder.add(key);
    if (*value) builder.add(value);
  });
  r.suggester.use_list_index(builder.build());
  r.suggester.use_alphabet(text::alphabetics);
  r.suggester.use_replacements(&r.replacements);
  if (settings().program == Program::vorbex) r.suggester.use_edit_check(&r.syllable_check);
}

std::vector<std::string> suggestions_for(const text::WordRecord& record) {
  return run().suggester.suggest(record.word, record.case_code, kEditSize - 1);
}

}  // namespace correct
