#include "correct/lists.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fstream>
#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "common/text/pairs.h"
#include "tests/support/text/test_streams.h"
#include "common/text/trie.h"
#include "correct/terminal.h"
#include "tests/support/temp_folder.h"

namespace correct {
namespace {

using text::DialogueCapture;
using text::TestStream;

class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogueCapture quiet("");
    text::setup_alloc(60000, 7);
    text::setup_alphabetics("", text::alphabetics, text::non_alphabetics,
                            text::alphabet_capacity);
    text::build_token_starts();
    use_terminal(TermKind::ansi, nullptr, nullptr);
    reset_word_lists();
    word_lists().trie_root = text::trie_make_node();
    ASSERT_TRUE(folder_.made());
  }

  static void name_slot(char* slot, const std::string& name) {
    snprintf(slot, console::kNameSize, "%s", name.c_str());
  }
  // The value of the entry for word: "-" for none, "=" for an exception.
  static std::string lookup(const char* word) {
    text::PoolAddress entry = text::trie_find(word_lists().trie_root, word);
    if (!entry) return "-";
    if (!text::entry_value(entry)) return "=";
    return text::pool_text(text::entry_value(entry));
  }

  testing_support::TempFolder folder_{"lists-test"};
};

std::vector<std::string> exceptions_of(const std::string& bytes) {
  TestStream in;
  in.attach_memory_input(bytes);
  std::vector<std::string> words;
  char word[kExceptionLineSize];
  while (read_exception(in, word) == 0) words.push_back(word);
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "[" + word + "]";
  return text;
}

TEST_F(Lists, ReadExceptionTakesTheFirstWordOfLinesThatBeginWithALetter) {
  std::string long_line = "a" + std::string(120, 'b') + " c\nnext\n";
  struct Case {
    std::string file, words;
  } cases[] = {
      {"", ""},
      {"one\ntwo\n", "[one][two]"},
      {"\n one\n\ttwo\nthree four\n", "[three]"},
      {"word\trest\n-dash\n5five\n~tilde\n", "[word][~tilde]"},
      {"crlf\r\nlast", "[crlf][last]"},
      {long_line, "[a" + std::string(98, 'b') + "][next]"},
      {"x\x1ahidden\n", "[x]"},
      // Letters beyond ASCII begin words; the words are taken in NFC and
      // a line's limit never cuts a character.
      {"\xca\x83ip\n\xc5\x8a" "ata\n\xe4\xb8\xad\n", "[\xca\x83ip][\xc5\x8a" "ata][\xe4\xb8\xad]"},
      {"cafe\xcc\x81\n", "[caf\xc3\xa9]"},
      // A word of the text may begin with a stray mark, and is kept so.
      {"\xcc\x81" "ata\n", "[\xcc\x81" "ata]"},
      {"\xe2\x80\x94" "dash\n\xc2\xa0nbsp\nok\n", "[ok]"},
      {"a" + std::string(97, 'b') + "\xc5\x8b" "c\nnext\n",
       "[a" + std::string(97, 'b') + "\xc5\x8b][next]"},
  };
  for (const Case& c : cases) EXPECT_EQ(joined(exceptions_of(c.file)), c.words) << c.file;
}

// A line's 99 characters count characters, whatever their bytes: a word
// of 99 keeps them all, a longer one its first 99.
TEST_F(Lists, ReadExceptionCountsCharacters) {
  const char* kinds[] = {"b", "\xc5\x8b", "\xe1\xb8\x81", "\xf0\x90\x90\xa8", "\xcc\x81"};
  for (const char* k : kinds) {
    std::string word98;
    for (int i = 0; i < 98; ++i) word98 += k;
    // q takes no mark in NFC.
    EXPECT_EQ(joined(exceptions_of("q" + word98 + "\nnext\n")), "[q" + word98 + "][next]") << k;
    EXPECT_EQ(joined(exceptions_of("q" + word98 + k + "c\nnext\n")), "[q" + word98 + "][next]")
        << k;
  }
}

// A word cut by its 99 characters is never cut between a letter and
// the marks after it: it then ends before the letter, as a long word of a
// text is cut.  A cut before an ASCII character, or inside a word that is
// all one cluster, stays after the 99th character.
TEST_F(Lists, ReadExceptionCutsALongWordBetweenClusters) {
  const std::string b97 = "a" + std::string(96, 'b');  // 97 characters
  std::string q_and_99_acutes = "q";
  for (int i = 0; i < 99; ++i) q_and_99_acutes += "\xcc\x81";
  struct Case {
    std::string line, word;
  } cases[] = {
      // e and its acute are the 99th and 100th characters.
      {b97 + "be\xcc\x81" "c", b97 + "b"},
      // e is the 98th; its two marks the 99th and 100th.
      {b97 + "e\xcc\x81\xcc\xa3" "c", b97},
      // A Hangul syllable in jamo: its vowel would be the 100th.
      {b97 + "b\xe1\x84\x80\xe1\x85\xa1", b97 + "b"},
      // The 100th begins a letter of its own, or is ASCII.
      {b97 + "be\xc5\x8b", b97 + "be"},
      {b97 + "bec", b97 + "be"},
      // One cluster of a hundred characters: cut after the 99th.
      {q_and_99_acutes, q_and_99_acutes.substr(0, q_and_99_acutes.size() - 2)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(joined(exceptions_of(c.line + "\nnext\n")), "[" + c.word + "][next]") << c.line;
}

TEST_F(Lists, LoadExceptionsFilesEveryWordAsAnEntryWithoutValue) {
  WordLists& lists = word_lists();
  name_slot(lists.exception_files[1].name,
            folder_.write("exc.lst", "\n alpha\nbeta gamma\ndelta\n"));
  lists.exception_file_count = 2;
  DialogueCapture capture("");
  load_exceptions(1);
  EXPECT_EQ(capture.message_text().substr(0, 34), "\nLoaded 2 exceptions from file 2\n\t");
  EXPECT_EQ(lookup("beta"), "=");
  EXPECT_EQ(lookup("delta"), "=");
  EXPECT_EQ(lookup("alpha"), "-");
  EXPECT_EQ(lookup("gamma"), "-");
}

// A byte order mark that an editor wrote before the first word is not
// part of it.
TEST_F(Lists, AnExceptionsFileMayBeginWithAByteOrderMark) {
  WordLists& lists = word_lists();
  name_slot(lists.exception_files[0].name, folder_.write("bom.exc", "\xEF\xBB\xBF" "first\nsecond\n"));
  lists.exception_file_count = 1;
  DialogueCapture capture("");
  load_exceptions(0);
  EXPECT_EQ(lookup("first"), "=");
  EXPECT_EQ(lookup("second"), "=");
}

TEST_F(Lists, PairsThatCannotBeWrittenBackAreNotKept) {
  EXPECT_TRUE(correction_can_be_kept("teh", "the"));
  EXPECT_FALSE(correction_can_be_kept("teh", ""));
  EXPECT_FALSE(correction_can_be_kept("teh", "t\"he"));
  EXPECT_FALSE(correction_can_be_kept("t\"eh", "the"));
  EXPECT_TRUE(exception_can_be_kept("word"));
  EXPECT_FALSE(exception_can_be_kept("two words"));
  EXPECT_FALSE(exception_can_be_kept("tab\tword"));
}

TEST_F(Lists, UpdateAppendsNewestFirstAndTheFileReadsBackTheSame) {
  WordLists& lists = word_lists();
  // The old file's last line has no line end.
  name_slot(lists.correction_file.name, folder_.write("auto.cor", "; corrections\n\"teh\" \"the\""));
  name_slot(lists.exception_files[0].name, folder_.write("one.exc", "known\n"));
  name_slot(lists.exception_files[1].name, folder_.write("two.exc", ""));
  lists.exception_file_count = 2;
  add_correction("a", "alpha");
  add_correction("b", "beta");
  add_correction("c", "gamma");
  add_exception(1, "first");
  add_exception(1, "second");
  EXPECT_EQ(lookup("b"), "beta");
  EXPECT_EQ(lookup("second"), "=");
  ASSERT_TRUE(lists_have_new_entries());

  DialogueCapture capture("y\n");
  update_lists();
  std::string screen = capture.message_text();
  EXPECT_NE(screen.find("Update auto-corr & all exceptions files to their current names? [n] "),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\nUpdating auto-correction file " + folder_.path("auto.cor")),
            std::string::npos);
  EXPECT_NE(screen.find("\nUpdating exceptions file 2 " + folder_.path("two.exc")),
            std::string::npos);
  EXPECT_EQ(screen.find("Updating exceptions file 1"), std::string::npos);

  EXPECT_EQ(
      folder_.read("auto.cor"),
      "; corrections\n\"teh\" \"the\"\n\"c\" \"gamma\"\n\"b\" \"beta\"\n\"a\" \"alpha\"\n");
  EXPECT_EQ(folder_.read("one.exc"), "known\n");
  EXPECT_EQ(folder_.read("two.exc"), "second\nfirst\n");
  EXPECT_EQ(lists.correction_file.new_entries, 0u);
  EXPECT_EQ(lists.exception_files[1].new_entries, 0);
  EXPECT_FALSE(lists_have_new_entries());

  // Read back: every pair as it was added.
  reset_word_lists();
  lists.trie_root = text::trie_make_node();
  TestStream in;
  std::string written = folder_.read("auto.cor");
  in.attach_memory_input(written);
  EXPECT_EQ(text::load_pairs(in, lists.trie_root, 99), 4);
  EXPECT_EQ(lookup("teh"), "the");
  EXPECT_EQ(lookup("a"), "alpha");
  EXPECT_EQ(lookup("c"), "gamma");
}

TEST_F(Lists, AnUpdatePutsNewPairsBeforeTheLineThatEndsTheTable) {
  WordLists& lists = word_lists();
  const std::string old_bytes = "\"x\" \"y\"\n%\n\"kept\" \"out\"\n";
  name_slot(lists.correction_file.name, folder_.write("auto.cor", old_bytes));
  add_correction("teh", "the");
  {
    DialogueCapture capture("y\n");
    update_lists();
  }
  EXPECT_EQ(folder_.read("auto.cor"), "\"x\" \"y\"\n\"teh\" \"the\"\n%\n\"kept\" \"out\"\n");
  EXPECT_FALSE(std::ifstream(folder_.path("auto.cor.new")).good());
  EXPECT_EQ(std::string(lists.correction_file.name), folder_.path("auto.cor"));

  // A merge to the same name does the same; the reloaded table holds both.
  add_correction("adn", "and");
  {
    DialogueCapture capture("\n");
    merge_list(word_lists().correction_file);
  }
  EXPECT_EQ(folder_.read("auto.cor"),
            "\"x\" \"y\"\n\"teh\" \"the\"\n\"adn\" \"and\"\n%\n\"kept\" \"out\"\n");
  reset_word_lists();
  lists.trie_root = text::trie_make_node();
  TestStream in;
  std::string written = folder_.read("auto.cor");
  in.attach_memory_input(written);
  EXPECT_EQ(text::load_pairs(in, lists.trie_root, 99), 3);
  EXPECT_EQ(lookup("adn"), "and");
  EXPECT_EQ(lookup("kept"), "-");
}

// The table is written again beside the old file under a name of its
// own; a file of the user's that has such a name is never touched.
TEST_F(Lists, TheRewriteBeforeTheEndLineLeavesTheUsersFilesAlone) {
  WordLists& lists = word_lists();
  name_slot(lists.correction_file.name, folder_.write("auto.cor", "\"x\" \"y\"\n%\n"));
  folder_.write("auto.cor.new", "the user's own file\n");
  add_correction("teh", "the");
  {
    DialogueCapture capture("y\n");
    update_lists();
  }
  EXPECT_EQ(folder_.read("auto.cor"), "\"x\" \"y\"\n\"teh\" \"the\"\n%\n");
  EXPECT_EQ(folder_.read("auto.cor.new"), "the user's own file\n");
  EXPECT_EQ(lists.correction_file.new_entries, 0u);
}

TEST_F(Lists, AMergeIntoTheCurrentFileUnderAnotherSpellingKeepsItsLines) {
  WordLists& lists = word_lists();
  name_slot(lists.correction_file.name, folder_.write("auto.cor", "\"x\" \"y\"\n"));
  name_slot(lists.exception_files[0].name, folder_.write("one.exc", "known\n"));
  lists.exception_file_count = 1;
  add_correction("teh", "the");
  add_exception(0, "fresh");
  {
    DialogueCapture capture(folder_.path() + "/./auto.cor\n");
    merge_list(word_lists().correction_file);
  }
  {
    DialogueCapture capture(folder_.path() + "/./one.exc\n");
    merge_list(word_lists().exception_files[0]);
  }
  EXPECT_EQ(folder_.read("auto.cor"), "\"x\" \"y\"\n\"teh\" \"the\"\n");
  EXPECT_EQ(folder_.read("one.exc"), "known\nfresh\n");
  EXPECT_FALSE(lists_have_new_entries());
}

TEST_F(Lists, WithoutAnAutoCorrectionFileNewPairsAreNeverOffered) {
  add_correction("teh", "the");
  EXPECT_FALSE(lists_have_new_entries());
  DialogueCapture capture("y\n");
  update_lists();
  EXPECT_EQ(capture.message_text().find("Update"), std::string::npos);
  EXPECT_EQ(lookup("teh"), "the");
}

TEST_F(Lists, MergeCopiesTheOldFileByteForByteWithTheNewPairsBeforeItsEndLine) {
  WordLists& lists = word_lists();
  std::string old_bytes = "; caf\xc3\xa9 list\r\n\"x\" \"y\"\r\n%\n\"after\" \"end\"";
  name_slot(lists.correction_file.name, folder_.write("old.cor", old_bytes));
  add_correction("teh", "the");
  add_correction("adn", "and");
  text::PoolFigures before = text::pool_figures();

  DialogueCapture capture("");
  console::Stream* old_file =
      console::open_stream(folder_.path("old.cor").c_str(), platform::OpenMode::kRead);
  console::Stream* target =
      console::open_stream(folder_.path("new.cor").c_str(), platform::OpenMode::kWrite);
  ASSERT_TRUE(old_file && target);
  write_list(word_lists().correction_file, old_file, target, folder_.path("new.cor").c_str());
  EXPECT_EQ(folder_.read("new.cor"),
            "; caf\xc3\xa9 list\r\n\"x\" \"y\"\r\n"
            "\"adn\" \"and\"\r\n\"teh\" \"the\"\r\n"
            "%\n\"after\" \"end\"\r\n");
  EXPECT_EQ(folder_.read("old.cor"), old_bytes);
  EXPECT_EQ(std::string(lists.correction_file.name), folder_.path("new.cor"));
  EXPECT_EQ(lists.correction_file.new_entries, 0u);
  // The nodes and their texts went back to the pool.
  EXPECT_EQ(text::pool_figures().left, before.left + 2 * (2 * kCorrectionNodeLinks + 4 + 4));
  // The trie keeps the pairs for the rest of the run.
  EXPECT_EQ(lookup("adn"), "and");
}

// A Ctrl-Z ends the text of a list file for its loader (so does a byte
// whose low seven bits are 26): new entries go before it, on an update
// as on a merge, and what follows it is kept as it was, out of sight.
TEST_F(Lists, NewEntriesGoBeforeTheCtrlZThatEndsAFilesText) {
  WordLists& lists = word_lists();
  name_slot(lists.correction_file.name, folder_.write("auto.cor", "\"x\" \"y\"\n\x1a\"junk\" \"z\"\n"));
  name_slot(lists.exception_files[0].name, folder_.write("one.exc", "one\n\x1a"));
  name_slot(lists.exception_files[1].name, folder_.write("two.exc", "two\n\x9ahidden\n"));
  lists.exception_file_count = 2;
  add_correction("teh", "the");
  add_exception(0, "fresh");
  add_exception(1, "new");
  {
    DialogueCapture capture("y\n");
    update_lists();
  }
  EXPECT_EQ(folder_.read("auto.cor"), "\"x\" \"y\"\n\"teh\" \"the\"\n\x1a\"junk\" \"z\"\n");
  EXPECT_EQ(folder_.read("one.exc"), "one\nfresh\n\x1a");
  EXPECT_EQ(folder_.read("two.exc"), "two\nnew\n\x9ahidden\n");
  EXPECT_FALSE(std::ifstream(folder_.path("one.exc.new")).good());
  EXPECT_EQ(joined(exceptions_of(folder_.read("one.exc"))), "[one][fresh]");
  EXPECT_EQ(joined(exceptions_of(folder_.read("two.exc"))), "[two][new]");

  // A merge to another name: the old text, the new entries, then the rest.
  add_correction("adn", "and");
  add_exception(0, "later");
  {
    DialogueCapture capture(folder_.path("merged.cor") + "\n");
    merge_list(word_lists().correction_file);
  }
  {
    DialogueCapture capture(folder_.path("merged.exc") + "\n");
    merge_list(word_lists().exception_files[0]);
  }
  EXPECT_EQ(folder_.read("merged.cor"),
            "\"x\" \"y\"\n\"teh\" \"the\"\n\"adn\" \"and\"\n\x1a\"junk\" \"z\"\n");
  EXPECT_EQ(joined(exceptions_of(folder_.read("merged.exc"))), "[one][fresh][later]");

  reset_word_lists();
  lists.trie_root = text::trie_make_node();
  TestStream in;
  std::string written = folder_.read("merged.cor");
  in.attach_memory_input(written);
  EXPECT_EQ(text::load_pairs(in, lists.trie_root, 99), 3);
  EXPECT_EQ(lookup("adn"), "and");
  EXPECT_EQ(lookup("junk"), "-");
}

TEST_F(Lists, AWriteErrorWarnsAndKeepsWhatWasNotWritten) {
  WordLists& lists = word_lists();
  name_slot(lists.correction_file.name, folder_.write("auto.cor", ""));
  name_slot(lists.exception_files[0].name, folder_.write("one.exc", ""));
  lists.exception_file_count = 1;
  add_correction("teh", "the");
  add_exception(0, "word");

  DialogueCapture capture("");
  console::Stream* full = console::open_stream("/dev/full", platform::OpenMode::kWrite);
  ASSERT_NE(full, nullptr);
  write_list(word_lists().correction_file, nullptr, full, "/dev/full");
  full = console::open_stream("/dev/full", platform::OpenMode::kWrite);
  ASSERT_NE(full, nullptr);
  write_list(word_lists().exception_files[0], nullptr, full, "/dev/full");
  EXPECT_EQ(capture.message_text(),
            "\nQUIMAL-W-Write error on new auto-correction file (update incomplete)"
            "\nQUIMAL-W-Write error on new exceptions file (update incomplete)");
  EXPECT_NE(lists.correction_file.new_entries, 0);
  EXPECT_NE(lists.exception_files[0].new_entries, 0);
  EXPECT_EQ(std::string(lists.correction_file.name), folder_.path("auto.cor"));
  EXPECT_EQ(std::string(lists.exception_files[0].name), folder_.path("one.exc"));
}

// Another run's update of the same list: this one waits for its lock and
// then works on the file as the other left it, so neither loses entries.
// Once the other run appended a line; once it replaced the file (a
// rewrite), which this run must not miss by holding the old one.
TEST_F(Lists, AnUpdateWaitsForAnotherRunsAndKeepsWhatItSaved) {
  struct Case {
    const char* old_bytes;
    bool replaces;
    const char* expected;
  };
  const Case cases[] = {
      {"\"x\" \"y\"\n", false, "\"x\" \"y\"\n\"o\" \"other\"\n\"teh\" \"the\"\n"},
      {"\"x\" \"y\"\n%\n", true, "\"x\" \"y\"\n\"o\" \"other\"\n\"teh\" \"the\"\n%\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_bytes);
    WordLists& lists = word_lists();
    const std::string path = folder_.write("auto.cor", c.old_bytes);
    name_slot(lists.correction_file.name, path);
    add_correction("teh", "the");
    int held = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (c.replaces) {
        folder_.write("other.tmp", "\"x\" \"y\"\n\"o\" \"other\"\n%\n");
        rename(folder_.path("other.tmp").c_str(), path.c_str());
      } else {
        std::ofstream(path, std::ios::app) << "\"o\" \"other\"\n";
      }
      close(held);  // the lock goes with it
    });
    {
      DialogueCapture capture("y\n");
      update_lists();
    }
    other.join();
    EXPECT_EQ(folder_.read("auto.cor"), c.expected);
    EXPECT_EQ(lists.correction_file.new_entries, 0u);
  }
}

// A disk that fills in the middle of an append: the list is cut back to
// what it held, so it never ends in a cut line, and every new entry stays
// to be offered again.
TEST_F(Lists, AFailedAppendIsCutBackAndItsEntriesKept) {
  WordLists& lists = word_lists();
  const std::string old_bytes = "\"x\" \"y\"\n";
  name_slot(lists.correction_file.name, folder_.write("auto.cor", old_bytes));
  add_correction("aaaa", "bbbb");
  add_correction("cccc", "dddd");
  add_correction("eeee", "ffff");
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {static_cast<rlim_t>(old_bytes.size() + 20), saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string screen;
  {
    DialogueCapture capture("y\n");
    update_lists();
    screen = capture.message_text();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_handler);
  EXPECT_NE(screen.find("Write error on new auto-correction file"), std::string::npos) << screen;
  EXPECT_EQ(folder_.read("auto.cor"), old_bytes);
  ASSERT_TRUE(lists_have_new_entries());
  // Offered again, they are all written.
  {
    DialogueCapture capture("y\n");
    update_lists();
  }
  EXPECT_EQ(folder_.read("auto.cor"),
            old_bytes + "\"eeee\" \"ffff\"\n\"cccc\" \"dddd\"\n\"aaaa\" \"bbbb\"\n");
  EXPECT_FALSE(lists_have_new_entries());
}

TEST_F(Lists, SaveOnlyNewWritesTheWholeListAndKeepsIt) {
  WordLists& lists = word_lists();
  name_slot(lists.correction_file.name, folder_.write("auto.cor", "\"old\" \"pair\"\n"));
  name_slot(lists.exception_files[0].name, folder_.write("one.exc", "old\n"));
  lists.exception_file_count = 1;
  add_correction("teh", "the");
  add_correction("adn", "and");
  add_exception(0, "kept");

  DialogueCapture capture(folder_.path("new.cor") + "\n" + folder_.path("new.exc") + "\n");
  save_new_entries(word_lists().correction_file);
  save_new_entries(word_lists().exception_files[0]);
  EXPECT_EQ(capture.message_text(),
            "\nChange disks as necessary before continuing.\nFile for new auto-corrections: "
            "\nChange disks as necessary before continuing.\nFile for new exceptions: ");
  EXPECT_EQ(folder_.read("new.cor"), "\"adn\">\"and\"\n\"teh\">\"the\"\n");
  EXPECT_EQ(folder_.read("new.exc"), "kept\n");
  EXPECT_EQ(folder_.read("auto.cor"), "\"old\" \"pair\"\n");
  EXPECT_NE(lists.correction_file.new_entries, 0);
  EXPECT_NE(lists.exception_files[0].new_entries, 0);
  EXPECT_EQ(std::string(lists.correction_file.name), folder_.path("auto.cor"));
}

TEST_F(Lists, NothingNewAsksNothing) {
  WordLists& lists = word_lists();
  name_slot(lists.correction_file.name, folder_.write("auto.cor", ""));
  name_slot(lists.exception_files[0].name, folder_.write("one.exc", ""));
  lists.exception_file_count = 1;
  DialogueCapture capture("y\n");
  update_lists();
  // Only the work area is cleared and the cursor placed.
  EXPECT_EQ(capture.message_text(), "\x1b[6;1f\x1b[J\x1b[7;1f");
  EXPECT_EQ(folder_.read("auto.cor"), "");
}

}  // namespace
}  // namespace correct
