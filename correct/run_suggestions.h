// The suggestions of a correction run, a part of the run (correction_run.h):
// one Suggester, its index built from the loaded lists once the setup
// dialogue has loaded them, fed with every word the check looks at and
// every entry the user adds.  Its judges of generated edits and of
// auto-correction keys read the run's settings, ONC description and lists,
// which it is given when it is prepared and which outlive it.
#ifndef SUITE_CORRECT_RUN_SUGGESTIONS_H_
#define SUITE_CORRECT_RUN_SUGGESTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/text/wordstream.h"
#include "correct/lists.h"
#include "correct/settings.h"
#include "correct/suggestions.h"
#include "syllable/changes.h"
#include "syllable/onc.h"

namespace correct {

// VORBEX's judge of a generated edit: the check its text words get, the
// orthography changes and then the syllable check.
class SyllableCheck : public EditCheck {
 public:
  void use(const Settings* settings, const syllable::onc_description* onc) {
    settings_ = settings;
    onc_ = onc;
  }
  bool accepts(std::string_view word) override;

 private:
  const Settings* settings_ = nullptr;
  const syllable::onc_description* onc_ = nullptr;
  char respelt_[syllable::kWordSize] = {};
};

// The replacement of an auto-correction key, from the lists' trie.
class ListReplacements : public Replacements {
 public:
  void use(const WordLists* lists) { lists_ = lists; }
  std::string replacement_of(std::string_view word) override;

 private:
  const WordLists* lists_ = nullptr;
};

class RunSuggestions {
 public:
  // Indexes every key and replacement of the lists' trie, takes the
  // alphabet for generated edits and, in VORBEX, its syllable check after
  // the orthography changes as their judge.  Called once the lists, the
  // ONC description and the change table are loaded.
  void prepare(const Settings& settings, const syllable::onc_description& onc,
               const WordLists& lists);

  // The suggestions for the record's word, as the editor shows them.
  std::vector<std::string> for_record(const text::WordRecord& record) const;

  Suggester& suggester() { return suggester_; }

 private:
  Suggester suggester_;
  SyllableCheck syllable_check_;
  ListReplacements replacements_;
};

// The run's suggestions (defined with the run).
RunSuggestions& run_suggestions();

}  // namespace correct

#endif  // SUITE_CORRECT_RUN_SUGGESTIONS_H_
