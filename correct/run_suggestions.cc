/*
 * Ties one Suggester to a run's lists, settings and ONC description. prepare builds the index and
 * hands the judges pointers to its arguments, so it comes before for_record and those arguments
 * must stay alive. Until then SyllableCheck refuses every word and ListReplacements answers with
 * an empty string.
 */
#include "correct/run_suggestions.h"

#include <cstring>

#include "common/text/alphabet.h"
#include "common/text/trie.h"
#include "correct/editor.h"
#include "syllable/check.h"

namespace correct {

using text::PoolAddress;

bool SyllableCheck::accepts(std::string_view word) {
  // The word must leave room for its closing NUL, so a length of kWordSize is already refused.
  if (!settings_ || !onc_ || word.size() >= static_cast<size_t>(syllable::kWordSize)) return false;
  char text[syllable::kWordSize];
  memcpy(text, word.data(), word.size());
  text[word.size()] = '\0';
  const char* checked =
      settings_->have_changes ? syllable::apply_changes(text, respelt_, settings_->changes) : text;
  return syllable::check_syllables(*onc_, checked) == 1;
}

std::string ListReplacements::replacement_of(std::string_view word) {
  if (!lists_ || !lists_->trie_root) return "";
  std::string key(word);
  PoolAddress entry = text::trie_find(lists_->trie_root, key.c_str());
  return entry ? text::pool_text(text::entry_value(entry)) : "";
}

void RunSuggestions::prepare(const Settings& settings, const syllable::onc_description& onc,
                             const WordLists& lists) {
  suggester_ = Suggester();
  SuggestIndexBuilder builder;
  if (lists.trie_root) {
    text::trie_visit(lists.trie_root, [&](const char* key, PoolAddress entry) {
      builder.add(key);
      // A value of 0 means no replacement: an exception brings in itself alone, a correction of
      // teh to the brings in both words.
      if (text::entry_value(entry)) builder.add(text::pool_text(text::entry_value(entry)));
    });
  }
  suggester_.use_list_index(builder.build());
  suggester_.use_alphabet(text::alphabetics);
  replacements_.use(&lists);
  suggester_.use_replacements(&replacements_);
  syllable_check_.use(&settings, &onc);
  if (settings.program == Program::vorbex) suggester_.use_edit_check(&syllable_check_);
}

std::vector<std::string> RunSuggestions::for_record(const text::WordRecord& record) const {
  return suggester_.suggest(record.word, record.case_code, kEditRoom);
}

}  // namespace correct
