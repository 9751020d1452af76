/*
 * Builds the alphabet sets through both entrances, the console dialogue and a setup file's line,
 * and compares the sets and the printed messages with exact strings. The sets are the shared
 * global buffers; a build clears both before filling them, so a test does not depend on what an
 * earlier one left. The limit of 99 characters is approached from several sides: letters that fill
 * it, answers that fill it alone, and answers that overrun it. The token starts are derived from
 * the alphabetics, so they are built after a setup call.
 */
#include "common/text/alphabet.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/console/console.h"
#include "common/text/unicode.h"
#include "tests/support/text/test_streams.h"

namespace text {
namespace {

// Missing letters are appended in code order, so the capitals (65-90) come before the small
// letters (97-122) in the expected sets.
const std::string kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kSmall = "abcdefghijklmnopqrstuvwxyz";
const std::string kQuestion =
    "\nPress <RETURN> to include these as alphabetic characters: ~'\n"
    "Otherwise type the characters desired: ";
const std::string kShown = "\n\tUsing the following as alphabetics:\n\t";

// Every code 1-127 outside `except`, in code order.
std::string codes_outside(const std::string& except, int from = 1, int to = 127) {
  std::string codes;
  for (int k = from; k <= to; ++k)
    if (except.find(static_cast<char>(k)) == std::string::npos) codes += static_cast<char>(k);
  return codes;
}

TEST(AskAlphabetics, BuildsTheSetsInOrder) {
  // What was typed stays in front, repeats included: "aa" keeps both, and only the appended
  // letters skip the a. The shown text differs from the set where a blank, tab or backspace is
  // named.
  struct Case {
    std::string answer, alphabetics, shown;
  } cases[] = {
      {"", "~'" + kCapitals + kSmall, "~'" + kCapitals + kSmall},
      {"-", "-" + kCapitals + kSmall, "-" + kCapitals + kSmall},
      {"ab-", "ab-" + kCapitals + kSmall.substr(2), "ab-" + kCapitals + kSmall.substr(2)},
      {" \t\b", " \t\b" + kCapitals + kSmall,
       "<space><tab><backspace>" + kCapitals + kSmall},
      {"aa", "aa" + kCapitals + kSmall.substr(1), "aa" + kCapitals + kSmall.substr(1)},
      {"\\", "\\" + kCapitals + kSmall, "\\" + kCapitals + kSmall},
  };
  for (const Case& c : cases) {
    DialogueCapture dialogue(c.answer + "\n");
    ask_alphabetics(alphabetics, non_alphabetics, alphabet_capacity);
    EXPECT_EQ(std::string(alphabetics), c.alphabetics) << "answer '" << c.answer << "'";
    EXPECT_EQ(std::string(non_alphabetics), codes_outside(c.alphabetics))
        << "answer '" << c.answer << "'";
    // The redirected answer is repeated with a line end.
    EXPECT_EQ(dialogue.message_text(), kQuestion + c.answer + "\n" + kShown + c.shown)
        << "answer '" << c.answer << "'";
  }
}

TEST(AskAlphabetics, StopsAtNinetyNineCharacters) {
  // 60 characters, none a letter (the text layer cannot carry codes 10,
  // 13 and 26 in an answer).
  std::string answer;
  // The ranges give 9 + 2 + 6 + 32 + 6 + 5 = 60 characters, which leaves room for 39 letters.
  for (int k = 1; k <= 9; ++k) answer += static_cast<char>(k);
  answer += "\x0b\x0c";
  for (int k = 14; k <= 19; ++k) answer += static_cast<char>(k);
  for (int k = 33; k <= 64; ++k) answer += static_cast<char>(k);
  for (int k = 91; k <= 96; ++k) answer += static_cast<char>(k);
  for (int k = 123; k <= 127; ++k) answer += static_cast<char>(k);
  ASSERT_EQ(answer.size(), 60u);

  DialogueCapture dialogue(answer + "\n");
  ask_alphabetics(alphabetics, non_alphabetics, alphabet_capacity);
  // 39 letters appended: A-Z and a-m.  n-z are in neither set.
  EXPECT_EQ(std::string(alphabetics), answer + kCapitals + kSmall.substr(0, 13));
  EXPECT_EQ(strlen(alphabetics), 99u);
  // The walk over the codes ends when m (109) fills the set, so the non-alphabetics hold just the
  // codes below that point which were not typed: 10, 13 and 20-32.
  EXPECT_EQ(std::string(non_alphabetics), "\n\r" + codes_outside("", 20, 32));
  // The dialogue's limit message carries no line ends of its own: the one before it ends the
  // echoed answer, and the one after it opens the list of alphabetics.
  EXPECT_NE(dialogue.message_text().find(
                "\n?Too many alphabetic characters wanted.\n\tUsing the following"),
            std::string::npos)
      << dialogue.message_text();
}

TEST(AskAlphabetics, LongAnswerKeepsItsFirst99Characters) {
  // The rest of the long line is dropped; the next answer is intact.
  std::string answer(140, '-');
  answer.replace(0, 3, "xyz");
  DialogueCapture dialogue(answer + "\nnext\n");
  // The answer fills the set before any letter is tried. Code 1 goes to the non-alphabetics, the
  // count is then found at 99, and the message is written with no letter appended.
  ask_alphabetics(alphabetics, non_alphabetics, alphabet_capacity);
  EXPECT_EQ(std::string(alphabetics), answer.substr(0, 99));
  EXPECT_EQ(dialogue.message_text(), kQuestion + answer.substr(0, 99) + "\n" +
                                         "?Too many alphabetic characters wanted." + kShown +
                                         answer.substr(0, 99));
  // Reading again shows that the 41 unread hyphens were skipped along with their line end, and no
  // more than that.
  char next[console::kAnswerSize];
  console::read_answer(next, sizeof next);
  EXPECT_STREQ(next, "next");
}

TEST(AskAlphabetics, RandomAnswersKeepTheSetsApartAndInBounds) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string answer;
    int length = static_cast<int>(random() % 160);
    for (int i = 0; i < length; ++i) answer += static_cast<char>(1 + random() % 255);
    DialogueCapture dialogue(answer + "\n");
    ask_alphabetics(alphabetics, non_alphabetics, alphabet_capacity);

    // The answer as the text layer gives it, up to its line end, cut to
    // 99 bytes between two characters.
    const bool utf8 = unicode::is_valid_utf8(answer);
    std::string typed;
    // Bytes that are not valid UTF-8 as a whole are expected with the top bit removed, so E1 is
    // read as a (61) and 80 becomes 0 and is dropped.
    for (char ch : answer) {
      int c = static_cast<unsigned char>(ch) & (utf8 ? 0xff : 0x7f);
      if (c == 0 || c == '\r') continue;
      if (c == 26 || c == '\n') break;
      typed += static_cast<char>(c);
    }
    typed = typed.substr(0, unicode::characters_prefix(typed, 99));
    std::string alpha = alphabetics, non_alpha = non_alphabetics;
    SCOPED_TRACE("answer of " + std::to_string(typed.size()) + " bytes");
    const size_t characters = unicode::length_in_characters(alpha);
    ASSERT_LE(characters, 99u);
    if (typed.empty()) typed = "~'";
    EXPECT_EQ(alpha.substr(0, typed.size()), typed);
    bool limit = dialogue.message_text().find("?Too many") != std::string::npos;
    // The message and a full set go together. Once it is written the remaining codes are in
    // neither set, which is why the check below for a code missing from both applies only without
    // it.
    EXPECT_EQ(limit, characters == 99u);
    for (int k = 1; k <= 127; ++k) {
      bool in_alpha = alpha.find(static_cast<char>(k)) != std::string::npos;
      bool in_non = non_alpha.find(static_cast<char>(k)) != std::string::npos;
      EXPECT_FALSE(in_alpha && in_non) << "code " << k;
      if (!limit) {
        EXPECT_TRUE(in_alpha || in_non) << "code " << k;
      }
      bool letter = (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
      if (in_non) {
        EXPECT_FALSE(letter) << "code " << k;
      }
    }
    // Strictly rising codes prove both the order and the absence of repeats.
    for (size_t i = 1; i < non_alpha.size(); ++i) EXPECT_LT(non_alpha[i - 1], non_alpha[i]);
  }
}

TEST(SetupAlphabetics, EmptyLineMeansTildeAndBackquote) {
  DialogueCapture dialogue("");
  setup_alphabetics("", alphabetics, non_alphabetics, alphabet_capacity);
  EXPECT_EQ(std::string(alphabetics), "~`" + kCapitals + kSmall);
  // No question and no echo come from a setup line, so the list of alphabetics is the whole
  // output.
  EXPECT_EQ(dialogue.message_text(), kShown + "~`" + kCapitals + kSmall);

  setup_alphabetics("-'", alphabetics, non_alphabetics, alphabet_capacity);
  EXPECT_EQ(std::string(alphabetics), "-'" + kCapitals + kSmall);
  EXPECT_EQ(std::string(non_alphabetics), codes_outside(alphabetics));
}

TEST(SetupAlphabetics, LimitMessageHasItsOwnLineEnds) {
  // Of the 127 codes, 52 letters and three others are left out, and the 72 remaining are cut to
  // 70. That leaves room for 29 letters: A-Z and a-c.
  std::string line = codes_outside(kCapitals + kSmall + "\n\r\x1a", 1, 127).substr(0, 70);
  DialogueCapture dialogue("");
  setup_alphabetics(line.c_str(), alphabetics, non_alphabetics, alphabet_capacity);
  EXPECT_EQ(std::string(alphabetics), line + kCapitals + kSmall.substr(0, 3));
  std::string shown;
  for (char c : std::string(alphabetics))
    shown += c == 8 ? "<backspace>" : c == 9 ? "<tab>" : c == 32 ? "<space>" : std::string(1, c);
  EXPECT_EQ(dialogue.message_text(), "\n?Too many alphabetic characters wanted.\n" + kShown + shown);
}

// Characters beyond ASCII stand in the set as typed, each one character;
// a line cut by the set's room never keeps part of one.
TEST(SetupAlphabetics, Utf8CharactersAreNeverCut) {
  // The apostrophe takes three bytes, so the typed part is four bytes but two characters; the
  // letters follow it whole.
  DialogueCapture dialogue("");
  setup_alphabetics("\xE2\x80\x99-", alphabetics, non_alphabetics, alphabet_capacity);
  EXPECT_EQ(std::string(alphabetics), "\xE2\x80\x99-" + kCapitals + kSmall);
}

// The 99 alphabetics count characters, whatever their bytes, in the
// dialogue's answer and in a setup file's line alike.
TEST(Alphabetics, NinetyNineCharactersOfAnyBytes) {
  // Characters of one to four bytes, and a combining accent that counts as a character by itself.
  // At four bytes each, 99 of them take 396 bytes, so a limit counted in bytes would fail here.
  const char* kinds[] = {"-", "\xC5\x8B", "\xE2\x80\x99", "\xF0\x90\x90\xA8", "\xCC\x81"};
  auto times = [](const char* k, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += k;
    return text;
  };
  for (const char* k : kinds) {
    SCOPED_TRACE(k);
    for (bool asked : {true, false}) {
      // 97 characters leave room for A and B; 99 fill the set; 120 are cut.
      const struct {
        int typed;
        std::string alphabetics;
        bool limit;
      } cases[] = {{97, times(k, 97) + "AB", true}, {99, times(k, 99), true},
                   {120, times(k, 99), true}, {40, times(k, 40) + kCapitals + kSmall, false}};
      for (const auto& c : cases) {
        const std::string answer = times(k, c.typed);
        DialogueCapture dialogue(asked ? answer + "\nnext\n" : "");
        if (asked)
          ask_alphabetics(alphabetics, non_alphabetics, alphabet_capacity);
        else
          setup_alphabetics(answer.c_str(), alphabetics, non_alphabetics, alphabet_capacity);
        EXPECT_EQ(std::string(alphabetics), c.alphabetics) << c.typed << (asked ? " asked" : "");
        EXPECT_EQ(dialogue.message_text().find("?Too many") != std::string::npos, c.limit)
            << c.typed;
        if (asked) {
          char next[console::kAnswerSize];
          console::read_answer(next, sizeof next);
          EXPECT_STREQ(next, "next");
        }
      }
    }
  }
}

TEST(TokenStarts, BackslashThenTheAlphabetics) {
  DialogueCapture dialogue("");
  setup_alphabetics("", alphabetics, non_alphabetics, alphabet_capacity);
  build_token_starts();
  EXPECT_EQ(std::string(token_starts), "\\~`" + kCapitals + kSmall);
  // With the default set the backslash is not alphabetic, yet it begins a token.
  EXPECT_TRUE(in_set(non_alphabetics, '\\'));

  std::string full(99, '-');
  full.replace(0, 2, "\\x");
  setup_alphabetics(full.c_str(), alphabetics, non_alphabetics, alphabet_capacity);
  build_token_starts();
  // A typed backslash appears twice, once as the fixed first byte and once from the set: 100
  // characters in all.
  EXPECT_EQ(std::string(token_starts), "\\" + full);
  EXPECT_FALSE(in_set(non_alphabetics, '\\'));
  // Zero has to be refused before the search, since strchr would find the terminator and report a
  // match. 'x' + 128 is 248, above the 7-bit range, and is refused although x is in the set.
  EXPECT_FALSE(in_set(token_starts, 0));
  EXPECT_FALSE(in_set(token_starts, console::kEnd));
  EXPECT_FALSE(in_set(token_starts, 'x' + 128));
}

}  // namespace
}  // namespace text
