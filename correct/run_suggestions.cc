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

}  // namespace

Suggester& run_suggester() { return run().suggester; }

void prepare_suggestions() {
  RunSuggestions& r = run();
  r.suggester = Suggester();
  SuggestIndexBuilder builder;
  PoolAddress root = word_lists().trie_root;
  if (root) {
    text::trie_visit(root, [&](const char* key, PoolAddress entry) {
      builder.add(key);
      if (text::entry_value(entry)) builder.add(text::pool_text(text::entry_value(entry)));
    });
  }
  r.suggester.use_list_index(builder.build());
  r.suggester.use_alphabet(text::alphabetics);
  r.suggester.use_replacements(&r.replacements);
  if (settings().program == Program::vorbex) r.suggester.use_edit_check(&r.syllable_check);
}

std::vector<std::string> suggestions_for(const text::WordRecord& record) {
  return run().suggester.suggest(record.word, record.case_code, kEditSize - 1);
}

}  // namespace correct
