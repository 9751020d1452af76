#include "syllable/check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/syllable/reference_check.h"
#include "tests/support/syllable/test_support.h"

namespace syllable {
namespace {

// The sample language with the three patterns replaced.
std::string sample_with(const char* first, const char* medial, const char* final) {
  return std::string(
             "Sample language\n"
             "onset only: \\ bl br pl pr tr \\\n"
             "coda only: \\ ng \\\n"
             "onset, or coda if no nucleus follows: \\ p t k b d g m n l r s \\\n"
             "coda, or onset if no nucleus precedes: \\ h \\\n"
             "nuclei: \\ a e i o u \\\n") +
         "first " + first + " medial " + medial + " final " + final + "\n";
}

struct Case {
  const char* word;
  int divides;
};

void expect_verdicts(const std::string& file, const std::vector<Case>& cases) {
  Capture capture;
  Description<> d;
  ASSERT_EQ(read_onc_text(d.onc, file), "") << file;
  for (const Case& c : cases) {
    EXPECT_EQ(check_syllables(d.onc, c.word), c.divides) << "word '" << c.word << "'";
    EXPECT_EQ(plain_check_syllables(d.onc, c.word), c.divides) << "plain, word '" << c.word << "'";
  }
}

TEST(CheckSyllables, SampleLanguage) {
  expect_verdicts(kSampleOnc, {
                                  {"banga", 1},    // ban-ga, after b-a-ng fails
                                  {"bantala", 1},  // ban-ta-la
                                  {"aha", 0},      // ah, then a lacks its onset
                                  {"hapla", 1},    // ha-pla
                                  {"bxa", 0},      // no token for x
                                  {"", 1},
                                  {"a", 1},
                                  {"bang", 1},
                                  {"Banga", 0},  // capitals match no token
                                  {"strata", 0},
                                  {"tratra", 1},
                                  {"ngaba", 0},  // ng is no onset
                                  {"bangngo", 0},
                                  {"ah", 1},
                                  {"ha", 1},
                                  {"aaa", 0},
                              });
}

TEST(CheckSyllables, PatternEdgeCases) {
  expect_verdicts(sample_with("([O]N[C])", "(ON[C])", "(ON[C])"), {{"a", 1}});
  expect_verdicts(sample_with("(N[C])", "(ON[C])", "(ON[C])"), {{"a", 1}, {"ba", 0}});
  expect_verdicts(sample_with("([O]N[C])", "(ON[C])", "(ONC)"), {{"a", 0}, {"ang", 1}});
  expect_verdicts(sample_with("(ON)", "(ON[C])", "(ON[C])"),
                  {{"bang", 1}, {"bangba", 0}, {"baba", 1}});
  expect_verdicts(sample_with("(ONC)", "(ON[C])", "(ON[C])"), {{"ba", 1}, {"bangba", 1}});
  expect_verdicts(sample_with("([O]N[C])", "(ON[C])", "(ONC)"),
                  {{"bata", 0}, {"batang", 1}, {"batatang", 1}});
  // A one-syllable word ending in a coda needs a final pattern with one.
  expect_verdicts(sample_with("([O]N[C])", "(ON[C])", "(ON)"), {{"bang", 0}, {"ba", 1}});
}

TEST(CheckSyllables, TokenInTwoClasses) {
  // n is in class 3 and class 4: an onset and a coda everywhere.
  std::string file =
      "\\ \\ \\ \\ \\ b n \\ \\ n \\ \\ a \\ first ([O]N[C]) medial (ON[C]) final (ON[C])";
  // After a nucleus it is therefore always taken as the coda: an-a fails.
  expect_verdicts(file, {{"anna", 1}, {"ana", 0}, {"an", 1}, {"nan", 1}, {"anba", 1}});
  // Without the class-4 entry, n between nuclei is an onset: a-na.
  std::string only3 = "\\ \\ \\ \\ \\ b n \\ \\ \\ \\ a \\ first ([O]N[C]) medial (ON[C]) final (ON)";
  expect_verdicts(only3, {{"an", 0}, {"ana", 1}, {"anba", 1}, {"anban", 0}});
}

TEST(CheckSyllables, CutsOfAtMost49Tokens) {
  // One token a, a nucleus that makes a syllable by itself.
  std::string one = "\\ \\ \\ \\ \\ \\ \\ \\ \\ a \\ (N) (N) (N)";
  expect_verdicts(one, {{std::string(49, 'a').c_str(), 1}, {std::string(50, 'a').c_str(), 0}});
  // With aa too, 50 letters still divide: some cut needs no more than 49.
  std::string two = "\\ \\ \\ \\ \\ \\ \\ \\ \\ a aa \\ (N) (N) (N)";
  expect_verdicts(two, {{std::string(50, 'a').c_str(), 1}});
  // The plain search would take ages on these: the bounded one alone.
  Capture capture;
  Description<> pairs;
  ASSERT_EQ(read_onc_text(pairs.onc, two), "");
  EXPECT_EQ(check_syllables(pairs.onc, std::string(98, 'a').c_str()), 1);
  EXPECT_EQ(check_syllables(pairs.onc, std::string(99, 'a').c_str()), 0);
  Description<> d;
  ASSERT_EQ(read_onc_text(d.onc, "\\\\ \\\\ \\\\ \\\\ \\ aaaaaaaaaa \\ (N) (N) (N)"), "");
  EXPECT_EQ(check_syllables(d.onc, std::string(490, 'a').c_str()), 1);
  EXPECT_EQ(check_syllables(d.onc, std::string(500, 'a').c_str()), 0);
}

// A random description over the letters a to d: tokens of one to three
// letters in random classes, random patterns.
std::string random_description(std::mt19937& rng) {
  static const char* const kPatterns[] = {"(ONC)", "(ON[C])", "(ON)",  "([O]NC)", "([O]N[C])",
                                          "([O]N)", "(NC)",   "(N[C])", "(N)"};
  std::uniform_int_distribution<int> letter(0, 3), length(1, 3), count(1, 7), pattern(0, 8);
  std::vector<std::string> tokens;
  int n = count(rng) + 2;
  for (int i = 0; i < n; ++i) {
    std::string t;
    int l = i < 4 ? 1 : length(rng);
    for (int j = 0; j < l; ++j) t += static_cast<char>('a' + (i < 4 ? i : letter(rng)));
    tokens.push_back(t);
  }
  std::string file = "random";
  for (int c = 1; c <= 5; ++c) {
    file += " \\";
    for (const std::string& t : tokens)
      if (rng() % 3 == 0) file += " " + t;
    file += " \\";
  }
  for (int p = 0; p < 3; ++p) file += std::string(" ") + kPatterns[pattern(rng)];
  return file;
}

TEST(CheckSyllables, AgreesWithThePlainSearch) {
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> letter(0, 3), length(0, 14);
  Capture capture;
  int accepted = 0, total = 0;
  for (int round = 0; round < 3000; ++round) {
    Description<kSmallTextSpace, kSmallTokenSlots> d;
    std::string file = random_description(rng);
    ASSERT_EQ(read_onc_text(d.onc, file), "") << file;
    for (int w = 0; w < 40; ++w) {
      std::string word;
      int l = length(rng);
      for (int i = 0; i < l; ++i) word += static_cast<char>('a' + letter(rng));
      int plain = plain_check_syllables(d.onc, word.c_str());
      ASSERT_EQ(check_syllables(d.onc, word.c_str()), plain)
          << "description " << file << "\nword '" << word << "'";
      accepted += plain;
      ++total;
    }
  }
  // Both verdicts occur often enough for the comparison to mean something.
  EXPECT_GT(accepted, total / 20);
  EXPECT_LT(accepted, total - total / 20);
}

TEST(CheckSyllables, AgreesNearTheTokenLimit) {
  // Words of 45 to 55 letters over one- and two-letter tokens, where some
  // cuts are longer than 49 tokens and others are not.
  std::mt19937 rng(7);
  Capture capture;
  // Only "ba" can be cut two ways, so the plain search stays small.
  const char* files[] = {
      "\\ \\ \\ b \\ \\ \\ \\ ba \\ \\ a \\ (ON) (ON) (N)",
      "\\ b \\ \\ \\ \\ \\ \\ \\ \\ \\ a ba \\ ([O]N) (ON) (ON)",
      "\\ \\ \\ \\ \\ b \\ \\ ba \\ \\ a \\ ([O]N[C]) (ON[C]) (ON[C])",
      "\\ \\ \\ \\ \\ \\ \\ \\ \\ a b ba \\ (N) (N) (N)",
  };
  for (const char* file : files) {
    Description<> d;
    ASSERT_EQ(read_onc_text(d.onc, file), "");
    for (int w = 0; w < 300; ++w) {
      std::string word;
      int l = 45 + static_cast<int>(rng() % 11);
      for (int i = 0; i < l; ++i) word += (rng() % 6 == 0) ? 'b' : 'a';
      ASSERT_EQ(check_syllables(d.onc, word.c_str()), plain_check_syllables(d.onc, word.c_str()))
          << "description " << file << "\nword '" << word << "'";
    }
  }
}

}  // namespace
}  // namespace syllable
