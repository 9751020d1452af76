// The suggestions offered for a suspect word: the words of the loaded
// lists and of this run within a small edit distance of it, and in VORBEX
// the single edits of it that its syllable check accepts.
//
// Candidates:
//  - the list words (SuggestIndex, built once at load), the words added
//    to the lists during the run and the text words accepted so far
//    (SeenWords); an auto-correction key stands for its replacement;
//  - with an EditCheck: every word one edit away (a character inserted,
//    deleted or replaced by a letter of the alphabet, or two neighbours
//    swapped) that the check accepts.
// A candidate is within 2 edits of the word, or 1 when the word has four
// characters or fewer (distance_rows.h; on comparable letters,
// word_letters.h).  The word itself is never a suggestion.
//
// Order: smaller distance first; then the word met more often in this
// run's text; then found words before generated edits; then by their
// characters.  At most kMaxSuggestions, each with the capitals of the
// word's case code, none longer than the caller's limit.
#ifndef SUITE_CORRECT_SUGGESTIONS_H_
#define SUITE_CORRECT_SUGGESTIONS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/wordstream.h"
#include "correct/seen_words.h"
#include "correct/suggest_index.h"
#include "correct/word_characters.h"
#include "correct/word_letters.h"

namespace correct {

constexpr int kMaxSuggestions = 5;
// Words of up to this many characters are matched within one edit.
constexpr size_t kShortWordLetters = 4;

// Decides whether a generated edit is a word of the language (VORBEX: its
// syllable check after the orthography changes).  Given the edit in UTF-8
// small letters.
class EditCheck {
 public:
  virtual ~EditCheck() = default;
  virtual bool accepts(std::string_view word) = 0;
};

// The replacement of an auto-correction key (UTF-8, small letters); an
// empty answer for a word that is no key.
class Replacements {
 public:
  virtual ~Replacements() = default;
  virtual std::string replacement_of(std::string_view word) = 0;
};

// One suggestion before its capitals are restored.
struct Candidate {
  Letters word;
  int distance = 0;
  int32_t met = 0;
  bool generated = false;
};
// The order of the suggestions: true when a comes first.
bool comes_before(const Candidate& a, const Candidate& b);
// The greatest distance of a suggestion for word.
int distance_limit(std::u32string_view word);

class Suggester {
 public:
  // The loaded lists' index.
  void use_list_index(SuggestIndex index) { lists_ = std::move(index); }
  // The letters of generated edits (repeats and case do not matter).
  void use_alphabet(std::string_view letters);
  // Generated edits are offered only with a check; null: none.
  void use_edit_check(EditCheck* check) { check_ = check; }
  void use_replacements(Replacements* replacements) { replacements_ = replacements; }

  // A word of the text checked in this run, accepted or not.
  void meet_text_word(std::string_view word, bool accepted);
  // A word added to the lists in this run.
  void admit_list_word(std::string_view word);

  // Every candidate for word, best first.
  std::vector<Candidate> candidates(std::string_view word) const;
  // The texts of the first kMaxSuggestions candidates with the capitals
  // of case_code, passing over any that does not fit room (with its
  // capitals, as it would be taken).
  std::vector<std::string> suggest(std::string_view word, text::CaseCode case_code,
                                   TextRoom room) const;

  const SuggestIndex& list_index() const { return lists_; }

 private:
  void add_generated(const Letters& query, int limit, std::vector<Candidate>& found) const;
  SuggestIndex lists_;
  SeenWords seen_;
  Letters alphabet_;
  EditCheck* check_ = nullptr;
  Replacements* replacements_ = nullptr;
};

}  // namespace correct

#endif  // SUITE_CORRECT_SUGGESTIONS_H_
