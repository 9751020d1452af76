/*
 * Gathers the words near a query into one vector, then filters and ranks them. Words are compared
 * as Letters, and turned into UTF-8 for the edit check, the replacements and the texts shown. The
 * steps of candidates depend on their order: keys are replaced before the query and repeats are
 * removed, and the meetings are counted before the final sort. suggest then takes from the front
 * of that ranking.
 */
#include "correct/suggestions.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "common/text/txtout.h"
#include "correct/distance_rows.h"

namespace correct {
namespace {

// Every distinct word one edit away from word, in no particular order.
std::vector<Letters> single_edits(const Letters& word, const Letters& alphabet) {
  // Different edits can give the same word: deleting either a of "aab" leaves "ab".
  std::unordered_set<Letters> edits;
  size_t n = word.size();
  for (size_t i = 0; i < n; ++i) {
    edits.insert(word.substr(0, i) + word.substr(i + 1));
    if (i + 1 < n && word[i] != word[i + 1]) {
      Letters swapped = word;
      std::swap(swapped[i], swapped[i + 1]);
      edits.insert(swapped);
    }
  }
  for (char32_t letter : alphabet) {
    // i runs up to n, one past the last letter, so that a letter is also added at the end; only
    // the replacement needs i < n.
    for (size_t i = 0; i <= n; ++i) {
      Letters inserted = word;
      inserted.insert(i, 1, letter);
      edits.insert(inserted);
      if (i < n && word[i] != letter) {
        Letters replaced = word;
        replaced[i] = letter;
        edits.insert(replaced);
      }
    }
  }
  return {edits.begin(), edits.end()};
}

// Keeps one candidate per word: the nearest, a found word before a
// generated one.
void keep_one_per_word(std::vector<Candidate>& found) {
  // false sorts before true, so the first entry of each word is the one to keep, and unique keeps
  // just that one.
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.word, a.distance, a.generated) < std::tie(b.word, b.distance, b.generated);
  });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Candidate& a, const Candidate& b) { return a.word == b.word; }),
              found.end());
}

std::string with_capitals(const std::string& word, text::CaseCode case_code) {
  return text::with_capitals(word, case_code);
}

}  // namespace

bool comes_before(const Candidate& a, const Candidate& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.met != b.met) return a.met > b.met;
  // The two differ here, so a comes first exactly when b is the generated one.
  if (a.generated != b.generated) return b.generated;
  return a.word < b.word;
}

int distance_limit(std::u32string_view word) { return word.size() <= kShortWordLetters ? 1 : 2; }

void Suggester::use_alphabet(std::string_view letters) {
  Letters all = comparable_letters(letters);
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  alphabet_ = all;
}

void Suggester::meet_text_word(std::string_view word, bool accepted) {
  seen_.meet(comparable_letters(word), accepted);
}

void Suggester::admit_list_word(std::string_view word) { seen_.admit(comparable_letters(word)); }

void Suggester::add_generated(const Letters& query, int limit, std::vector<Candidate>& found) const {
  for (const Letters& edit : single_edits(query, alphabet_)) {
    // An inserted mark may compose with its neighbour, so the edit is
    // compared in its own comparable form.
    Letters word = comparable_letters(utf8_of(edit));
    // Composing can change the length, so the distance is measured again rather than taken as 1; 0
    // means the edit became the query itself.
    int distance = restricted_distance(word, query);
    if (distance == 0 || distance > limit) continue;
    if (check_->accepts(utf8_of(word))) found.push_back({word, distance, 0, true});
  }
}

std::vector<Candidate> Suggester::candidates(std::string_view text) const {
  Letters query = comparable_letters(text);
  std::vector<Candidate> found;
  if (query.empty()) return found;
  int limit = distance_limit(query);
  lists_.search(query, limit, [&](std::u32string_view word, int distance) {
    found.push_back({Letters(word), distance, 0, false});
  });
  seen_.search(query, limit, [&](std::u32string_view word, int distance, int32_t) {
    found.push_back({Letters(word), distance, 0, false});
  });
  // The distance stays that of the key and is not measured again for the replacement.
  if (replacements_) {
    for (Candidate& candidate : found) {
      std::string replacement = replacements_->replacement_of(utf8_of(candidate.word));
      if (!replacement.empty()) candidate.word = comparable_letters(replacement);
    }
  }
  if (check_) add_generated(query, limit, found);
  // This has to follow the replacements: for the query "kinelo", the key "kinala" at distance 2
  // may have just turned into "kinelo".
  std::erase_if(found, [&](const Candidate& c) { return c.word == query; });
  keep_one_per_word(found);
  // comes_before reads met, so it is filled in before the sort, whichever source the word came
  // from.
  for (Candidate& candidate : found) candidate.met = seen_.times_met(candidate.word);
  std::sort(found.begin(), found.end(), comes_before);
  return found;
}

std::vector<std::string> Suggester::suggest(std::string_view word, text::CaseCode case_code,
                                            TextRoom room) const {
  std::vector<std::string> shown;
  for (const Candidate& candidate : candidates(word)) {
    if (shown.size() == static_cast<size_t>(kMaxSuggestions)) break;
    std::string text = with_capitals(utf8_of(candidate.word), case_code);
    // A text that does not fit uses up none of the places, so a later candidate can take it.
    if (fits_room(text, room)) shown.push_back(text);
  }
  return shown;
}

}  // namespace correct
