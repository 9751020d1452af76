// The suggestions of a correction run: one Suggester, its index built
// from the loaded lists once the setup dialogue has loaded them, fed with
// every word the check looks at and every entry the user adds.
#ifndef SUITE_CORRECT_RUN_SUGGESTIONS_H_
#define SUITE_CORRECT_RUN_SUGGESTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/text/wordstream.h"
#include "correct/suggestions.h"

namespace correct {

// The run's suggester.
Suggester& run_suggester();

// Indexes every key and replacement of the lists' trie, takes the
// alphabet for generated edits and, in VORBEX, its syllable check after
// the orthography changes as their judge.  Called once the lists, the ONC
// description and the change table are loaded.
void prepare_suggestions();

// The suggestions for the record's word, as the editor shows them.
std::vector<std::string> suggestions_for(const text::WordRecord& record);

}  // namespace correct

#endif  // SUITE_CORRECT_RUN_SUGGESTIONS_H_
