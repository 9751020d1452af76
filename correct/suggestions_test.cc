#include "correct/suggestions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "correct/settings.h"
#include "tests/support/correct/sample_language.h"
#include "tests/support/correct/suggest_reference.h"

namespace correct {
namespace {

using reference::World;
using testing_support::SampleLanguage;

class KeyMap : public Replacements {
 public:
  explicit KeyMap(const std::map<std::string, std::string>& keys) : keys_(keys) {}
  std::string replacement_of(std::string_view word) override {
    auto it = keys_.find(std::string(word));
    return it == keys_.end() ? "" : it->second;
  }

 private:
  const std::map<std::string, std::string>& keys_;
};

// A Suggester set up with the same words as the plain reference.
struct Engine {
  explicit Engine(const World& world) : keys(world.replacements) {
    SuggestIndexBuilder builder;
    for (const std::string& w : world.list_words) builder.add(w);
    for (const auto& [key, replacement] : world.replacements) {
      builder.add(key);
      builder.add(replacement);
    }
    suggester.use_list_index(builder.build());
    for (const auto& [word, times] : world.met) {
      for (int i = 0; i < times; ++i) suggester.meet_text_word(word, world.accepted.count(word) > 0);
    }
    for (const std::string& w : world.accepted) {
      if (!world.met.count(w)) suggester.admit_list_word(w);
    }
    suggester.use_alphabet(world.alphabet);
    if (world.accepts) suggester.use_edit_check(&language);
    suggester.use_replacements(&keys);
  }
  SampleLanguage language;
  KeyMap keys;
  Suggester suggester;
};

std::string shown(const std::vector<Candidate>& candidates, size_t most = kMaxSuggestions) {
  std::string text;
  for (size_t i = 0; i < candidates.size() && i < most; ++i) {
    const Candidate& c = candidates[i];
    text += utf8_of(c.word) + ":" + std::to_string(c.distance) + (c.generated ? "g" : "") +
            (c.met ? "x" + std::to_string(c.met) : "") + " ";
  }
  return text;
}

World sample_world() {
  World world;
  world.list_words = {"uikoto", "kinela", "kineli", "tapa", "tipa", "pata", "vokiva"};
  world.replacements = {{"kinala", "kinelo"}};
  world.alphabet = "aeioubdgklmnprst";
  return world;
}

struct SuggestCase {
  const char* word;
  const char* expected;  // word:distance, g for a generated edit, xN met N times
};

// The sample world in QUIMAL's way: list words only.
const SuggestCase kListCases[] = {
    // One letter away, as the newcomer met it.
    {"uicoto", "uikoto:1 "},
    // Swapped neighbours count one edit.
    {"knieal", "kinela:2 "},
    {"kinlea", "kinela:1 kineli:2 kinelo:2 "},
    // Case does not matter in the comparison.
    {"UIKOTU", "uikoto:1 "},
    // Four letters or fewer: one edit only (tipa is two from tapi).
    {"tapi", "tapa:1 "},
    {"tpaa", "tapa:1 "},
    // Five letters: two edits.
    {"tapaa", "tapa:1 tipa:2 "},
    // A key stands for its replacement, at the key's distance.
    {"kinalo", "kinelo:1 kinela:2 kineli:2 "},
    // The word itself is never offered; nothing near: nothing.
    {"kinela", "kineli:1 kinelo:1 "},
    {"zzzzzz", ""},
    {"", ""},
};

TEST(Suggestions, ListWordsByDistanceThenCharacters) {
  World world = sample_world();
  Engine engine(world);
  for (const SuggestCase& c : kListCases) {
    EXPECT_EQ(shown(engine.suggester.candidates(c.word)), c.expected) << c.word;
    EXPECT_EQ(shown(reference::plain_suggestions(world, c.word)), c.expected) << c.word;
  }
}

TEST(Suggestions, TextWordsRankByHowOftenTheyWereMet) {
  World world = sample_world();
  world.met = {{"tipa", 3}, {"tepa", 2}, {"topa", 1}, {"tupa", 5}, {"pata", 4}};
  world.accepted = {"tipa", "tepa", "topa", "pata"};  // tupa met but never accepted
  Engine engine(world);
  const SuggestCase cases[] = {
      {"txpa", "tipa:1x3 tepa:1x2 topa:1x1 tapa:1 "},
      // A list word met in the text counts its meetings too.
      {"patu", "pata:1x4 "},
      // Distance comes before frequency.
      {"tapaa", "tapa:1 tipa:2x3 tepa:2x2 topa:2x1 "},
  };
  for (const SuggestCase& c : cases) {
    EXPECT_EQ(shown(engine.suggester.candidates(c.word)), c.expected) << c.word;
    EXPECT_EQ(shown(reference::plain_suggestions(world, c.word)), c.expected) << c.word;
  }
}

TEST(Suggestions, GeneratedEditsFitTheLanguageAndFollowFoundWords) {
  SampleLanguage language;
  World world;
  world.alphabet = "aeioubdgklmnprst";
  world.accepts = [&](const std::string& w) { return language.accepts(w); };
  const SuggestCase alone = {"bxa", "ba:1g bla:1g bra:1g "};
  {
    // "bxa" has no neighbour in the lists; the edits that divide into
    // syllables are offered.
    Engine engine(world);
    EXPECT_EQ(shown(engine.suggester.candidates(alone.word)), alone.expected);
    EXPECT_EQ(shown(reference::plain_suggestions(world, alone.word)), alone.expected);
  }
  // A found word comes before an edit of the same distance, unless the
  // edit was met more often in the text.
  world.list_words = {"bla"};
  world.met = {{"bra", 2}};
  const SuggestCase mixed = {"bxa", "bra:1gx2 bla:1 ba:1g "};
  Engine engine(world);
  EXPECT_EQ(shown(engine.suggester.candidates(mixed.word)), mixed.expected);
  EXPECT_EQ(shown(reference::plain_suggestions(world, mixed.word)), mixed.expected);
  // Every generated suggestion divides into syllables.
  bool some = false;
  for (const Candidate& c : engine.suggester.candidates("kinlaa")) {
    some = some || c.generated;
    if (c.generated) {
      EXPECT_TRUE(language.accepts(utf8_of(c.word))) << utf8_of(c.word);
    }
  }
  EXPECT_TRUE(some);
}

TEST(Suggestions, ShownWithTheCapitalsOfTheWordAtMostFive) {
  World world;
  world.list_words = {"kinela", "kinelo", "kineli", "kinelu", "kinele", "kinelai", "kinel"};
  Engine engine(world);
  using text::CaseCode;
  EXPECT_EQ(engine.suggester.suggest("kinelx", CaseCode::lower, TextRoom{79, 79}),
            (std::vector<std::string>{"kinel", "kinela", "kinele", "kineli", "kinelo"}));
  EXPECT_EQ(engine.suggester.suggest("Kinelx", CaseCode::capitalised, TextRoom{79, 79}),
            (std::vector<std::string>{"Kinel", "Kinela", "Kinele", "Kineli", "Kinelo"}));
  EXPECT_EQ(engine.suggester.suggest("KINELX", CaseCode::all_capitals, TextRoom{79, 79}),
            (std::vector<std::string>{"KINEL", "KINELA", "KINELE", "KINELI", "KINELO"}));
  // A suggestion that the editor could not hold is passed over.
  World long_words;
  long_words.list_words = {std::string(80, 'a'), std::string(78, 'a') + "b"};
  Engine long_engine(long_words);
  EXPECT_EQ(long_engine.suggester.suggest(std::string(79, 'a'), CaseCode::lower, TextRoom{79, 79}),
            (std::vector<std::string>{std::string(78, 'a') + "b"}));
  // Nor one too wide for its row: forty wide characters take 80 columns.
  std::string wide;
  for (int i = 0; i < 39; ++i) wide += "\xe4\xb8\xad";
  World wide_words;
  wide_words.list_words = {wide + "\xe4\xb8\xad", wide + "a"};
  Engine wide_engine(wide_words);
  EXPECT_EQ(wide_engine.suggester.suggest(wide + "b", CaseCode::lower, TextRoom{79, 79}),
            (std::vector<std::string>{wide + "a"}));
}

// A text in any script: the comparison is on the characters of the NFC,
// small letters; what is offered is the list word's NFC in small letters.
TEST(Suggestions, CompareCharactersOfTheNormalFormWhateverTheirCase) {
  World world;
  world.list_words = {"café", "ÑANDÚ", "ko\xcc\x84ura"};  // the last one in NFD: kōura
  Engine engine(world);
  const SuggestCase cases[] = {
      {"cafe\xcc\x81s", "café:1 "},
      {"CAFÉS", "café:1 "},
      {"cafe\xcc\x81", ""},  // the list word itself
      {"ñandu", "ñandú:1 "},
      {"nandu", "ñandú:2 "},
      {"KŌRUA", "kōura:1 "},
  };
  for (const SuggestCase& c : cases) {
    EXPECT_EQ(shown(engine.suggester.candidates(c.word)), c.expected) << c.word;
    EXPECT_EQ(shown(reference::plain_suggestions(world, c.word)), c.expected) << c.word;
  }
}

// Random worlds: lists, text words met and accepted, keys, generated
// edits, against the reference that measures every candidate.
TEST(Suggestions, AgreeWithThePlainSearchInRandomWorlds) {
  std::mt19937 random(5);
  const char kLetters[] = "aeiobkmnprst";
  auto word = [&](int longest) {
    std::string w;
    for (int n = 1 + static_cast<int>(random() % longest); n > 0; --n) w += kLetters[random() % 12];
    return w;
  };
  SampleLanguage language;
  for (int round = 0; round < 20; ++round) {
    World world;
    for (int n = 0; n < 300; ++n) world.list_words.push_back(word(8));
    for (int n = 0; n < 60; ++n) {
      std::string w = word(7);
      world.met[w] += 1 + static_cast<int>(random() % 4);
      if (random() % 2) world.accepted.insert(w);
    }
    for (int n = 0; n < 20; ++n) world.replacements[word(7)] = word(7);
    world.alphabet = "aeiobkmnprst";
    if (round % 2) world.accepts = [&](const std::string& w) { return language.accepts(w); };
    Engine engine(world);
    for (int n = 0; n < 40; ++n) {
      std::string q = word(9);
      ASSERT_EQ(shown(engine.suggester.candidates(q), 1000),
                shown(reference::plain_suggestions(world, q), 1000))
          << "round " << round << ", word " << q;
    }
  }
}

}  // namespace
}  // namespace correct
