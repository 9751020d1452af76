/*
 * Runs the setup questions with prepared answers and compares the messages, the settings and the
 * loaded lists with what the answers call for. The fixture writes small input files into a
 * temporary folder; a test adds its own setup file, passes the file's path as the first console
 * answer through run, and then reads settings(), word_lists() and onc(), which keep their state
 * after the questions end. Since a setup file is read strictly line by line, the number of empty
 * lines in each answer string matters: one too many or too few shifts all later answers.
 */
#include "correct/setup.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/text/alphabet.h"
#include "tests/support/text/test_streams.h"
#include "common/text/trie.h"
#include "correct/lists.h"
#include "tests/support/sample_onc.h"
#include "tests/support/temp_folder.h"
#include "syllable/check.h"

namespace correct {
namespace {

using text::DialogueCapture;

const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
using testing_support::kSampleOnc;

// googletest makes a new fixture for each test, so the files are written afresh each time.
// settings(), word_lists() and onc() outlive the fixture and are set anew by setup_questions.
class Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    // The line starting with a semicolon is not counted as a pair, and the two pairs show both
    // ways of writing one, with a blank and with > between the words. Loading it therefore reports
    // 2 corrections.
    folder_.write("auto.cor", "; two pairs\n\"teh\" \"the\"\n\"adn\">\"and\"\n");
    folder_.write("one.exc", "alpha\n");
    folder_.write("two.exc", "beta\ngamma\n");
    folder_.write("fields.lst", "\\hw \\gl\n");
    folder_.write("sample.onc", kSampleOnc);
    folder_.write("changes.tbl", "\"ph\" \"p\"\n");
  }

  // Runs the questions with answers on the standard input and gives the
  // messages, the pool figures (which depend on the pool's use) as <pool>.
  std::string run(Program program, const std::string& answers) {
    DialogueCapture capture(answers);
    setup_questions(program);
    std::string text = capture.message_text();
    // Static, so that the pattern is compiled once and not for each run.
    static const std::regex figures("\n\t[0-9]+ bytes left, largest space is [0-9]+ bytes\\.");
    return std::regex_replace(text, figures, "<pool>");
  }
  // Replaces every "{name}" with the file's path.
  std::string with_paths(std::string text) {
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
      size_t end = text.find('}', at);
      std::string full = folder_.path(text.substr(at + 1, end - at - 1));
      text.replace(at, end - at + 1, full);
      // The search goes on behind the inserted path, so a brace within the path itself is not
      // expanded.
      at += full.size();
    }
    return text;
  }
  // Gives "-" for a word that is not in the trie, "=" for an entry without a replacement, as the
  // exceptions have, and otherwise the replacement text. After auto.cor is loaded, "teh" gives
  // "the"; after two.exc, "gamma" gives "=".
  static std::string lookup(const char* word) {
    text::PoolAddress entry = text::trie_find(word_lists().trie_root, word);
    if (!entry) return "-";
    if (!text::entry_value(entry)) return "=";
    return text::pool_text(text::entry_value(entry));
  }

  testing_support::TempFolder folder_{"setup-test"};
};

// The messages up to the first question, shared by the QUIMAL tests. 52832 is the pool wanted less
// the reserve: 60000 - 7 * 1024.
const char kQuimalStart[] =
    "\nSPELLING CORRECTION  Version 2.0 (16-Jan-87)\n\n"
    "\n\tSETUP-ALLOC-52832 bytes for records"
    "\nSetup file: [none] ";

TEST_F(Setup, QuimalFromASetupFileReportsEveryLine) {
  // After the title the lines answer, in order: alphabet (empty, the default), 5 trie levels,
  // minimum length 0, the corrections file, the query, two exceptions files, an empty line that
  // ends their list, and the marker fields.
  folder_.write("quimal.setup", with_paths("title\n\n5\n0\n{auto.cor}\nno\n{one.exc}\n{two.exc}\n\n"
                                           "{fields.lst}\n"));
  std::string messages = run(Program::quimal, folder_.path("quimal.setup") + "\n");
  EXPECT_EQ(messages,
            with_paths(std::string(kQuimalStart) + "{quimal.setup}" +
                       "\n\tUsing the following as alphabetics:\n\t~`" + kLetters +
                       "\nAllowing 5 levels in the trie"
                       "\nChecking words 0 letters long or longer"
                       "\nUsing {auto.cor} as auto-corrections file"
                       "\nLoaded 2 corrections"
                       "\nThe program will not query before any auto-correction<pool>"
                       "\nUsing {one.exc} as an exceptions file 1"
                       "\nLoaded 1 exceptions from file 1<pool>"
                       "\nUsing {two.exc} as an exceptions file 2"
                       "\nLoaded 2 exceptions from file 2<pool>"
                       "\nLoading standard format field markers from {fields.lst}"));
  // The message above says 0, as answered, but the stored length is raised to 1.
  EXPECT_EQ(settings().min_length, 1);
  EXPECT_FALSE(settings().query_flag);
  EXPECT_EQ(word_lists().trie_levels, 5);
  EXPECT_EQ(word_lists().exception_file_count, 2);
  EXPECT_NE(settings().markers, 0);
  EXPECT_EQ(lookup("teh"), "the");
  EXPECT_EQ(lookup("adn"), "and");
  EXPECT_EQ(lookup("gamma"), "=");
  // An empty alphabet line in a setup file brings in ~ and the backquote, where <RETURN> at the
  // console question brings in ~ and the apostrophe.
  EXPECT_TRUE(text::in_set(text::alphabetics, '`'));
}

TEST_F(Setup, WithoutAnAutoCorrectionFileTheNextLineIsTheFirstExceptionsFile) {
  // The three empty lines after "-" are the trie levels, the minimum length and the corrections
  // file. No empty line follows the fourth exceptions file: its slots are then full, so the next
  // line already answers the marker field question.
  folder_.write("q.setup", with_paths("title\n-\n\n\n\n{one.exc}\n{two.exc}\n{one.exc}\n{two.exc}\n"
                                      "{fields.lst}\n"));
  std::string messages = run(Program::quimal, folder_.path("q.setup") + "\n");
  EXPECT_NE(messages.find("\nAllowing 99 levels in the trie\nChecking words 1 letters long or "
                          "longer\nUsing " +
                          folder_.path("one.exc") + " as an exceptions file 1"),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find(" as an exceptions file 4\nLoaded 2 exceptions from file 4<pool>"
                          "\nLoading standard format field markers from " +
                          folder_.path("fields.lst")),
            std::string::npos)
      << messages;
  // With no corrections file the query question is neither asked nor reported.
  EXPECT_EQ(messages.find("query"), std::string::npos);
  EXPECT_FALSE(settings().query_flag);
  EXPECT_EQ(word_lists().exception_file_count, 4);
  // The answer "-" replaces the default characters and is not added to them, so ~ is no longer a
  // letter.
  EXPECT_TRUE(text::in_set(text::alphabetics, '-'));
  EXPECT_FALSE(text::in_set(text::alphabetics, '~'));
}

TEST_F(Setup, ASetupFileThatEndsEarlyLeavesTheRestToTheConsole) {
  folder_.write("short.setup", "only a title\n");
  // After the path come an empty alphabet answer, 7 levels, length 3, and empty answers for the
  // corrections file, the exceptions and the marker fields. The expected text shows 7 and 3 behind
  // their questions because redirected answers are echoed.
  std::string answers = folder_.path("short.setup") + "\n\n7\n3\n\n\n\n";
  std::string messages = run(Program::quimal, answers);
  EXPECT_EQ(messages,
            with_paths(std::string(kQuimalStart) + "{short.setup}" +
                       "\nRead error on set-up"
                       "\n(at line 1 of {short.setup})"
                       "\nPress <RETURN> to include these as alphabetic characters: ~'\n"
                       "Otherwise type the characters desired: \n"
                       "\n\tUsing the following as alphabetics:\n\t~'" +
                       kLetters +
                       "\nMaximum number of levels in the trie: [99] 7"
                       "\nMinimum length of words to check: [1] 3"
                       "\nAuto-corrections file: [none] "
                       "\nExceptions file 1: (<RETURN> if no more) "
                       "\nStandard format marker field file: (<RETURN> for all fields) "));
  EXPECT_EQ(settings().min_length, 3);
  EXPECT_EQ(word_lists().trie_levels, 7);
  EXPECT_EQ(settings().markers, 0);
}

TEST_F(Setup, AnEndInTheExceptionsListIsSilentAndTheNextQuestionReportsIt) {
  folder_.write("v.setup", with_paths("title\n\n\n\n\n{one.exc}\n"));
  // The console takes over at the separator: empty for the backslash, then the ONC file, no change
  // table and all fields.
  std::string answers = folder_.path("v.setup") + "\n\n" + folder_.path("sample.onc") + "\n\n\n";
  std::string messages = run(Program::vorbex, answers);
  EXPECT_NE(messages.find(with_paths("\nUsing {one.exc} as an exceptions file 1"
                                     "\nLoaded 1 exceptions from file 1<pool>"
                                     "\nRead error on set-up"
                                     "\n(at line 6 of {v.setup})"
                                     "\nCharacter which separate ONC distribution classes: [\\] "
                                     "\nONC file: {sample.onc}")),
            std::string::npos)
      << messages;
  // The first and the last find agree only if the report occurs once.
  EXPECT_EQ(messages.find("Read error"), messages.rfind("Read error"));
}

TEST_F(Setup, VorbexLoadsTheOncFileAndChangeTableIntoItsAreas) {
  // The three empty lines after the corrections file are the query, the end of the exceptions list
  // and the separator. They stand for yes, no files and the backslash, as the messages and flags
  // below show.
  folder_.write("v.setup",
                with_paths("title\n\n\n2\n{auto.cor}\n\n\n\n{sample.onc}\n{changes.tbl}\n\n"));
  std::string messages = run(Program::vorbex, folder_.path("v.setup") + "\n");
  EXPECT_NE(messages.find(with_paths("\nChecking words 2 letters long or longer"
                                     "\nUsing {auto.cor} as auto-corrections file"
                                     "\nLoaded 2 corrections"
                                     "\nThe program will query before any auto-correction<pool>"
                                     "\nUsing \\ to separate ONC distribution classes"
                                     "\nUsing {sample.onc} as ONC file"
                                     "\nUsing {changes.tbl} as orthography change table file"
                                     "\n\t1 changes loaded."
                                     "\nEvery field will be checked for spelling errors.")),
            std::string::npos)
      << messages;
  EXPECT_TRUE(settings().query_flag);
  EXPECT_TRUE(settings().have_changes);
  EXPECT_EQ(settings().changes.count, 1);
  // check_syllables gives 1 for a word that the loaded description can build and 0 for one that it
  // cannot.
  EXPECT_EQ(syllable::check_syllables(onc(), "bata"), 1);
  EXPECT_EQ(syllable::check_syllables(onc(), "xyz"), 0);
  // The change table keeps only the bytes it uses.
  text::PoolFigures figures = text::pool_figures();
  EXPECT_GT(figures.left, 0u);
}

// A setup file may name a separator beyond ASCII: the whole character
// closes the lists of a UTF-8 description, and ǧ (whose last byte is
// that of §) stays a token.
TEST_F(Setup, ASeparatorBeyondAsciiFromTheSetupFile) {
  folder_.write("para.onc", "Lingua\n\xc2\xa7 b \xc2\xa7\n\xc2\xa7\xc2\xa7\n\xc2\xa7 \xc7\xa7 t \xc2\xa7\n"
                            "\xc2\xa7\xc2\xa7\n\xc2\xa7 a \xc2\xa7\n([O]N[C]) (ON[C]) (ON[C])\n");
  // There is no corrections file here and so no line for the query: the two empty lines after 2
  // are the corrections file and the end of the exceptions list, and the separator follows at
  // once.
  folder_.write("v.setup", with_paths("title\n\n\n2\n\n\n\xc2\xa7\n{para.onc}\n\n\n"));
  std::string messages = run(Program::vorbex, folder_.path("v.setup") + "\n");
  EXPECT_NE(messages.find(with_paths("\nUsing \xc2\xa7 to separate ONC distribution classes"
                                     "\nUsing {para.onc} as ONC file")),
            std::string::npos)
      << messages;
  // The literal is in two parts because a hexadecimal escape takes in all hexadecimal digits that
  // follow, and "a" is one of them. A split at the single byte A7 would have cut this letter in
  // two.
  EXPECT_EQ(syllable::check_syllables(onc(), "\xc7\xa7" "a"), 1);
  EXPECT_EQ(syllable::check_syllables(onc(), "bat"), 1);
  // The separator itself did not become a token, so a word that contains it fails.
  EXPECT_EQ(syllable::check_syllables(onc(), "ba\xc2\xa7"), 0);
}

TEST_F(Setup, RedirectedAnswersAreEchoedAndALongQueryAnswerIsDropped) {
  // The first four empty answers are no setup file and the defaults for alphabet, trie levels and
  // minimum length. The query answer is cut to "yes"; if ", please" were left unread it would be
  // taken as the exceptions file name.
  std::string answers = "\n\n\n\n" + folder_.path("auto.cor") + "\nyes, please\n" +
                        folder_.path("one.exc") + "\n\n\n" + folder_.path("sample.onc") + "\n" +
                        folder_.path("changes.tbl") + "\n" + folder_.path("fields.lst") + "\n";
  std::string messages = run(Program::vorbex, answers);
  EXPECT_NE(messages.find(with_paths("\nAuto-corrections file: [none] {auto.cor}"
                                     "\nLoaded 2 corrections"
                                     "\nQuery before any auto-correction? [y] yes<pool>"
                                     "\nExceptions file 1: (<RETURN> if no more) {one.exc}"
                                     "\nLoaded 1 exceptions from file 1<pool>"
                                     "\nExceptions file 2: (<RETURN> if no more) "
                                     "\nCharacter which separate ONC distribution classes: [\\] "
                                     "\nONC file: {sample.onc}")),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find(with_paths("\nOrthography change table file: [none] {changes.tbl}"
                                     "\n\t1 changes loaded."
                                     "\nStandard format marker field file: (<RETURN> for all "
                                     "fields) {fields.lst}")),
            std::string::npos)
      << messages;
  EXPECT_TRUE(settings().query_flag);
  EXPECT_EQ(word_lists().exception_file_count, 1);
}

TEST_F(Setup, TheRestOfAnOverlongSetupLineIsDropped) {
  // The second answer is 101 characters long: 79 are kept, the 7 and 78 spaces, and 22 are
  // dropped. If they stayed unread they would become the minimum length, and the 3 would move on
  // to the corrections file.
  folder_.write("long.setup", "title\n\n7" + std::string(100, ' ') + "\n3\n\n\n\n");
  std::string messages = run(Program::quimal, folder_.path("long.setup") + "\n");
  EXPECT_NE(messages.find("\nAllowing 7" + std::string(78, ' ') +
                          " levels in the trie\nChecking words 3 letters long or longer"),
            std::string::npos)
      << messages;
  EXPECT_EQ(word_lists().trie_levels, 7);
  EXPECT_EQ(settings().min_length, 3);
}

// A setup line holds 79 characters whatever their bytes: a file name of
// that many letters is taken whole, and a longer line keeps 79 of them
// while its rest is dropped, never taken for the next line.
TEST_F(Setup, ASetupLineCountsCharacters) {
  // The letters take one, two, three and four bytes in UTF-8, so a limit counted in bytes would
  // cut the later ones short.
  for (const std::string letter : {"x", "\xD0\xB6", "\xE1\xB8\x81", "\xF0\x90\x90\xA8"}) {
    SCOPED_TRACE("letter " + letter);
    auto letters = [&](size_t count) {
      std::string text;
      for (size_t i = 0; i < count; ++i) text += letter;
      return text;
    };
    const std::string folder = folder_.path("");
    // Leaves at least 20 letters for the file's own name, as 79 - 59 = 20.
    ASSERT_LT(folder.size(), 60u);
    // Folder and letters together make 79 characters, the most that a setup line holds: a folder
    // of 40 leaves 39 letters, which are 156 bytes when each takes four.
    const std::string name = folder + letters(79 - folder.size());
    folder_.write(name.substr(folder.size()), "alpha\n");
    // The 7 and 78 letters are kept and 22 letters dropped. The empty line after 3 means no
    // corrections file, so the long name is the first exceptions file.
    folder_.write("long.setup",
                  "title\n\n7" + letters(100) + "\n3\n\n" + name + "\n\n\n");
    std::string messages = run(Program::quimal, folder_.path("long.setup") + "\n");
    EXPECT_NE(messages.find("\nAllowing 7" + letters(78) +
                            " levels in the trie\nChecking words 3 letters long or longer"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("\nUsing " + name + " as an exceptions file 1"
                            "\nLoaded 1 exceptions from file 1"),
              std::string::npos)
        << messages;
    EXPECT_EQ(settings().min_length, 3);
    // The word can only come from the file with the long name, so the name was read whole.
    EXPECT_EQ(lookup("alpha"), "=");
  }
}

TEST_F(Setup, SetupAnswerReportsTheEndOnce) {
  folder_.write("s.setup", "title\nline two\n");
  DialogueCapture capture(folder_.path("s.setup") + "\n");
  setup_questions(Program::quimal);  // takes "line two" for the alphabet, then runs out
  std::string messages = capture.message_text();
  size_t first = messages.find("\nRead error on set-up");
  ASSERT_NE(first, std::string::npos);
  // The questions after the end call setup_answer too, but they find no stream and return before
  // the report.
  EXPECT_EQ(messages.find("\nRead error on set-up", first + 1), std::string::npos);
  char line[kSetupLineSize];
  // The file is closed by now, so this call gives 0 and an empty buffer.
  EXPECT_EQ(setup_answer(line), 0);
  EXPECT_STREQ(line, "");
}

}  // namespace
}  // namespace correct
