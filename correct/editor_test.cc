#include "correct/editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/text/wordstream.h"
#include "correct/keyboard_input.h"
#include "tests/support/correct/screen_test_support.h"
#include "correct/terminal.h"

namespace correct {
namespace {

using testing::CapturedMessages;
using testing::RecordingVideo;
using testing::SeenScreen;

// Keys as a person types them.
const std::string kLeft = std::string("\0K", 2);  // the arrows as key codes
const std::string kRight = std::string("\0M", 2);
const std::string kUp = std::string("\0H", 2);
const std::string kHome = std::string("\0G", 2);
const std::string kDel = "\x7f";
const std::string kBs = "\b";

struct EditCase {
  std::string word;
  std::string keys;
  std::string result;
  int cursor;  // column of the cursor before the last key (RETURN)
  int bells;
  const std::vector<std::string>* suggestions = nullptr;
  std::string shown = "";  // the row before RETURN, when it is not the result
};

const std::vector<std::string> kThree = {"tapa", "tipa", "tapu"};
const std::vector<std::string> kNone;

const EditCase kCases[] = {
    {"kinela", "\r", "kinela", 6, 0},
    {"kinela", kLeft + kLeft + "x\r", "kinexla", 5, 0},
    // Left at the start wraps to the end, right at the end to the start.
    {"abc", kLeft + kLeft + kLeft + kLeft + "x\r", "abcx", 4, 0},
    {"abc", "\x02\x02\x02\x02y\r", "abcy", 4, 0},
    {"abc", kRight + "x\r", "xabc", 1, 0},
    {"abc", "\x06z\r", "zabc", 1, 0},
    {"abc", kLeft + kLeft + kRight + kRight + kRight + "q\r", "qabc", 1, 0},
    // Delete before the cursor, in the middle and at the start (the bell).
    {"kinela", kLeft + kLeft + kDel + "\r", "kinla", 3, 0},
    {"kinela", kBs + kBs + "\r", "kine", 4, 0},
    {"ab", kLeft + kLeft + kDel + kBs + "\r", "ab", 0, 2},
    // Kill, restore.
    {"kinela", "\x15\r", "", 0, 0},
    {"kinela", "\x17" "ab\r", "ab", 2, 0},
    {"kinela", kLeft + kDel + "zz\x15qq\x12\r", "kinela", 6, 0},
    {"kinela", "\x12!\r", "kinela!", 7, 0},
    // ESC and the next key, other special keys: nothing.
    {"abc", "\x1b" "d" + kUp + kHome + "\r", "abc", 3, 0},
    // Control keys and eight-bit codes are refused with the bell.
    {"abc", "\x01\x1f\xe9\xff\r", "abc", 3, 4},
    // An empty word: the moves wrap in place.
    {"", kLeft + kRight + "\x02" "a\r", "a", 1, 0},
    // Line feeds in the word are edited as blanks.
    {"two\nwords", "\r", "two words", 9, 0},
    // CTRL/N and CTRL/P take the suggestions in turn, round at either
    // end; CTRL/R starts them again; the editing goes on from there.
    {"tapi", "\x0e\r", "tapa", 4, 0, &kThree},
    {"tapi", "\x0e\x0e\x0e\x0e\r", "tapa", 4, 0, &kThree},
    {"tapi", "\x10\r", "tapu", 4, 0, &kThree},
    {"tapi", "\x0e\x0e\x10\r", "tapa", 4, 0, &kThree},
    {"tapi", "\x0e\x12\x0e\x0e\r", "tipa", 4, 0, &kThree},
    {"tapi", "\x0e\x12\r", "tapi", 4, 0, &kThree},
    {"tapi", "\x0e" + kLeft + "x\r", "tapxa", 4, 0, &kThree},
    {"tapi", "\x15\x0e\r", "tapa", 4, 0, &kThree},
    // Nothing to offer: the bell.
    {"tapi", "\x0e\x10\r", "tapi", 4, 2, &kNone},
    {"tapi", "\x0e\r", "tapi", 4, 1},
    // Characters typed as UTF-8, several keys each, are one character;
    // the cursor moves over and deletes whole characters, marks and all,
    // and stands at their display column.
    {"", "\xc5\x8b" "a" "\xc5\x8b" "a\r", "\xc5\x8b" "a\xc5\x8b" "a", 4, 0},
    {"\xc5\x8b" "aa", kLeft + kLeft + kDel + "\r", "aa", 0, 0},
    {"cafe\xcc\x81", kBs + "\r", "caf", 3, 0},
    {"e\xcc\x81" "x", kLeft + kBs + "\r", "x", 0, 0},
    {"\xc9\x99\xc9\x99", kLeft + "\xca\x83\r", "\xc9\x99\xca\x83\xc9\x99", 2, 0},
    {"\xe4\xb8\xad\xe6\x96\x87", kLeft + "x\r", "\xe4\xb8\xad" "x\xe6\x96\x87", 3, 0},
    {"\xe4\xb8\xad\xe6\x96\x87", kRight + kRight + "y\r", "\xe4\xb8\xad" "y\xe6\x96\x87", 3, 0},
    {"\xe4\xb8\xad", kLeft + kLeft + "z\r", "\xe4\xb8\xad" "z", 3, 0},
    {"", "\xf0\x9f\x98\x80\r", "\xf0\x9f\x98\x80", 2, 0},
    // A typed mark joins the character before the cursor; the word comes
    // back in NFC.
    {"cafe", "\xcc\x81\r", "caf\xc3\xa9", 4, 0, nullptr, "cafe\xcc\x81"},
    {"ab", kLeft + "\xcc\x81\r", "\xc3\xa1" "b", 1, 0, nullptr, "a\xcc\x81" "b"},
    {"a\xcc\x81", "\r", "\xc3\xa1", 1, 0, nullptr, "a\xcc\x81"},
    // A mark with nothing before it, a sequence broken by another key,
    // and a control character of the upper range are refused.
    {"ab", kRight + "\xcc\x81\r", "ab", 0, 1},
    {"ab", "\xc5" "x\r", "abx", 3, 1},
    {"ab", "\xc2\x85\r", "ab", 2, 1},
    // ESC takes the whole character after it, without the bell.
    {"ab", "\x1b\xc5\x8b\x1b\xe4\xb8\xad\r", "ab", 2, 0},
    // A spacing mark takes a column, as the terminal gives it, and goes
    // with its letter.
    {"\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xac", kLeft + "x\r", "\xe0\xa4\x95\xe0\xa4\xbf" "x\xe0\xa4\xac", 3, 0},
    {"\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xac", kLeft + kBs + "\r", "\xe0\xa4\xac", 0, 0},
    // A Hangul syllable written as its jamo is one character, two
    // columns wide, given back composed.
    {"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8" "a", kLeft + kBs + "\r", "a", 0, 0},
    {"\xe1\x84\x80\xe1\x85\xa1", "\r", "\xea\xb0\x80", 2, 0, nullptr, "\xe1\x84\x80\xe1\x85\xa1"},
    // A word of the text may begin with a stray mark: it is shown on a
    // blank of its own, a column wide, and goes as a character; a letter
    // typed before it becomes its base.
    {"\xcc\x81" "ata", "\r", "\xcc\x81" "ata", 4, 0, nullptr, " \xcc\x81" "ata"},
    {"\xcc\x81" "ata", kLeft + kLeft + kLeft + kBs + "\r", "ata", 0, 0},
    {"\xcc\x81" "ata", kRight + "e\r", "\xc3\xa9" "ata", 1, 0, nullptr, "e\xcc\x81" "ata"},
    {"\xcc\x81" "ata", "\x15\x12" + kLeft + kLeft + "x\r", "\xcc\x81" "axta", 3, 0, nullptr,
     " \xcc\x81" "axta"},
};

std::string show_keys(const std::string& keys) {
  std::string out;
  for (unsigned char c : keys) out += (c < 32 || c >= 127) ? "\\" + std::to_string(c) : std::string(1, static_cast<char>(c));
  return out;
}

// Runs the editor on word with keys; gives the result and the screen as
// it was when the last key was read.
struct EditRun {
  std::string result;
  SeenScreen before_last_key;
  long bells = 0;
};

class ScreenAtLastKey : public Keyboard {
 public:
  ScreenAtLastKey(const std::string& keys, std::function<SeenScreen()> look)
      : look_(std::move(look)) {
    for (unsigned char k : keys) keys_.type(k);
    left_ = static_cast<int>(keys.size());
  }
  int read_code() override {
    if (--left_ == 0) seen = look_();
    return keys_.read_code();
  }
  SeenScreen seen;

 private:
  FakeKeyboard keys_;
  int left_;
  std::function<SeenScreen()> look_;
};

EditRun edit_on_bios(const EditCase& c) {
  RecordingVideo video;
  ScreenAtLastKey keys(c.keys, [&] { return testing::seen_on(video.screen); });
  use_terminal(TermKind::bios, &video, &keys);
  char buffer[kEditSize];
  snprintf(buffer, sizeof buffer, "%s", c.word.c_str());
  edit_word(buffer, c.suggestions);
  use_terminal(TermKind::ansi, nullptr, nullptr);
  return {buffer, keys.seen, video.screen.bells()};
}

EditRun edit_on_ansi(const EditCase& c) {
  CapturedMessages messages;
  ScreenAtLastKey keys(c.keys, [&] { return testing::seen_on_terminal(messages.so_far()); });
  use_terminal(TermKind::ansi, nullptr, &keys);
  char buffer[kEditSize];
  snprintf(buffer, sizeof buffer, "%s", c.word.c_str());
  edit_word(buffer, c.suggestions);
  use_terminal(TermKind::ansi, nullptr, nullptr);
  std::string bytes = messages.take();
  long bells = 0;
  for (char b : bytes) bells += b == '\a';
  return {buffer, keys.seen, bells};
}

// Runs a case on one kind and checks the result, the bells, the rows and
// the cursor as they stood before RETURN.
void expect_edit(const EditCase& c, bool bios) {
  EditRun run = bios ? edit_on_bios(c) : edit_on_ansi(c);
  std::string what = std::string(bios ? "bios" : "ansi") + " word '" + c.word + "' keys " + show_keys(c.keys);
  EXPECT_EQ(run.result, c.result) << what;
  EXPECT_EQ(run.bells, c.bells) << what;
  int word_row = bios ? 10 : 6;
  const SeenScreen& s = run.before_last_key;
  ASSERT_EQ(s.rows.size(), bios ? 25u : 24u) << what;
  EXPECT_EQ(s.rows[word_row - 1], "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help")
      << what << "\n" << s.dump();
  // Before RETURN the screen shows the text as it will be returned.
  EXPECT_EQ(s.rows[word_row], c.shown.empty() ? run.result : c.shown) << what << "\n" << s.dump();
  EXPECT_EQ(s.cursor_row, word_row) << what;
  EXPECT_EQ(s.cursor_column, c.cursor) << what;
  // The row under the word offers the suggestions, or stays empty.
  EXPECT_EQ(s.rows[word_row + 1],
            c.suggestions && !c.suggestions->empty() ? "CTRL/N, CTRL/P: 1 tapa  2 tipa  3 tapu" : "")
      << what << "\n" << s.dump();
}

TEST(EditWord, KeysOnBothTerminalKinds) {
  for (bool bios : {true, false}) {
    for (const EditCase& c : kCases) expect_edit(c, bios);
  }
}

TEST(EditWord, AFullWordTakesNoMoreCharactersButDeletes) {
  std::string full(79, 'a');
  EditCase c{full, "b" + kDel + "c\r", std::string(78, 'a') + "c", 79, 1};
  for (bool bios : {true, false}) {
    EditRun run = bios ? edit_on_bios(c) : edit_on_ansi(c);
    EXPECT_EQ(run.result, c.result) << bios;
    EXPECT_EQ(run.bells, 1) << bios;
    EXPECT_EQ(run.before_last_key.cursor_column, 79) << bios;
  }
}

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

const std::string kEng = "\xc5\x8b";             // ŋ, two bytes
const std::string kDotE = "\xe1\xba\xb9";        // ẹ, three bytes
const std::string kDeseret = "\xf0\x90\x90\x80";  // 𐐀, four bytes, one column
const std::string kAcute = "\xcc\x81";           // a combining mark
const std::string kWide = "\xe4\xb8\xad";        // 中, two columns
const std::string kQa = "\xe0\xa5\x98";          // क़, two characters in NFC

// The word holds 79 characters, as the text rules count them (a mark is
// one), in 79 columns; a key that would pass either limit rings the
// bell and changes nothing, and deleting still works.
const EditCase kRoomCases[] = {
    {times("a", 78), "b" "c\r", times("a", 78) + "b", 79, 1},
    {times(kEng, 78), kEng + kEng + "\r", times(kEng, 79), 79, 1},
    {times(kDotE, 78), kDotE + "x\r", times(kDotE, 79), 79, 1},
    {times(kDeseret, 78), kDeseret + kDeseret + "\r", times(kDeseret, 79), 79, 1},
    // Full: nothing goes in the middle either; after a deletion one does.
    {times(kEng, 79), kLeft + kEng + "\r", times(kEng, 79), 78, 1},
    {times(kEng, 79), kBs + kDotE + kEng + "\r", times(kEng, 78) + kDotE, 79, 1},
    // Marks count as characters, but take no column.
    {times("e" + kAcute, 39), "a" + kAcute + "\r", times("\xc3\xa9", 39) + "a", 40, 1, nullptr,
     times("e" + kAcute, 39) + "a"},
    {kWide + times("a", 77), kAcute + kAcute + "\r", kWide + times("a", 76) + "\xc3\xa1", 79, 1, nullptr,
     kWide + times("a", 77) + kAcute},
    // A wide character needs two columns.
    {times(kWide, 39), kWide + "x" "y\r", times(kWide, 39) + "x", 79, 2},
    {times(kWide, 38) + "ab", kLeft + kLeft + kWide + "\r", times(kWide, 38) + "ab", 76, 1},
    {times("a", 78), kWide + "z\r", times("a", 78) + "z", 79, 1},
    // The blank under a stray mark at the start takes a column too.
    {kAcute + times(kWide, 38) + "a", "b" "c\r", kAcute + times(kWide, 38) + "ab", 79, 1, nullptr,
     " " + kAcute + times(kWide, 38) + "ab"},
    // The NFC is given back when it fits, the word as typed when not.
    {times(kQa, 39), "\r", times("\xe0\xa4\x95\xe0\xa4\xbc", 39), 39, 0, nullptr, times(kQa, 39)},
    {"", times(kQa, 40) + "\r", times(kQa, 40), 40, 0},
};

TEST(EditWord, TheWordsRoomCountsCharactersAndColumns) {
  for (bool bios : {true, false}) {
    for (const EditCase& c : kRoomCases) expect_edit(c, bios);
  }
}

TEST(EditWord, AWordLongerThanTheRoomIsCutBeforeACharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {times(kEng, 80), times(kEng, 79)},
      {times(kDeseret, 80), times(kDeseret, 79)},
      {times("a", 78) + kWide, times("a", 78)},
      {times(kWide, 40), times(kWide, 39)},
      // The e goes with its mark, which would be the 80th character.
      {times("a", 78) + "e" + kAcute, times("a", 78)},
      {kAcute + times(kWide, 39) + "a", kAcute + times(kWide, 39)},
  };
  for (const auto& [word, kept] : cases) {
    // CTRL/U then CTRL/R: the word as it was, cut again.
    for (const char* keys : {"\r", "\x15\x12\r"}) {
      char buffer[text::record_bytes];
      snprintf(buffer, sizeof buffer, "%s", word.c_str());
      FakeKeyboard typed;
      for (const char* k = keys; *k; ++k) typed.type(static_cast<unsigned char>(*k));
      CapturedMessages messages;
      use_terminal(TermKind::ansi, nullptr, &typed);
      edit_word(buffer);
      use_terminal(TermKind::ansi, nullptr, nullptr);
      EXPECT_EQ(std::string(buffer), kept) << word << " keys " << show_keys(keys);
    }
  }
}

TEST(EditWord, HelpKeepsTheEditsAndPutsTheCursorAtTheEnd) {
  // bios: the help on one page; ansi: four pages, a RETURN after each.
  EditCase bios_case{"kinela", kLeft + "x?\r!\r", "kinelxa!", 8, 0};
  EditRun run = edit_on_bios(bios_case);
  EXPECT_EQ(run.result, "kinelxa!");
  EditCase ansi_case{"kinela", kLeft + "x?\r\r\r\r!\r", "kinelxa!", 8, 0};
  run = edit_on_ansi(ansi_case);
  EXPECT_EQ(run.result, "kinelxa!");
  EXPECT_EQ(run.before_last_key.rows[6], "kinelxa!");
  EXPECT_EQ(run.before_last_key.cursor_column, 8);
  // A "?" is never part of the word.
  EditCase only_help{"ab", "?\r\r\r\r\r", "ab", 2, 0};
  EXPECT_EQ(edit_on_ansi(only_help).result, "ab");
  // The suggestions come back with the word, and the keys go on from
  // the one taken.
  EditCase offered{"tapi", "\x0e?\r\r\r\r\x0e\r", "tipa", 4, 0, &kThree};
  run = edit_on_ansi(offered);
  EXPECT_EQ(run.result, "tipa");
  EXPECT_EQ(run.before_last_key.rows[7], "CTRL/N, CTRL/P: 1 tapa  2 tipa  3 tapu")
      << run.before_last_key.dump();
}

// The screen at each wait for RETURN in the help.
std::vector<SeenScreen> help_pages(TermKind kind) {
  RecordingVideo video;
  CapturedMessages messages;
  std::vector<SeenScreen> pages;
  struct Pager : Keyboard {
    std::function<SeenScreen()> look;
    std::vector<SeenScreen>* pages;
    int read_code() override {
      pages->push_back(look());
      return pages->size() % 2 == 1 ? 'x' : '\r';
    }
  } pager;
  pager.pages = &pages;
  if (kind == TermKind::bios)
    pager.look = [&] { return testing::seen_on(video.screen); };
  else
    pager.look = [&] { return testing::seen_on_terminal(messages.so_far()); };
  use_terminal(kind, kind == TermKind::bios ? &video : nullptr, &pager);
  show_help(kHelpLines, kHelpLineCount);
  use_terminal(TermKind::ansi, nullptr, nullptr);
  return pages;
}

TEST(ShowHelp, ComesInPagesOfTheLayout) {
  // Every other key is an "x", which does not end a page.
  std::vector<SeenScreen> pages = help_pages(TermKind::ansi);
  ASSERT_EQ(pages.size(), 8u);
  for (int page = 0; page < 4; ++page) {
    const SeenScreen& s = pages[2 * page + 1];
    for (int line = 0; line < 3; ++line) {
      int index = page * 3 + line;
      EXPECT_EQ(s.rows[5 + line], index < kHelpLineCount ? kHelpLines[index] : "")
          << "page " << page << "\n" << s.dump();
    }
    EXPECT_EQ(s.rows[4], "") << "the status row is left alone";
  }
  pages = help_pages(TermKind::bios);
  ASSERT_EQ(pages.size(), 2u);
  for (int line = 0; line < kHelpLineCount; ++line) EXPECT_EQ(pages[1].rows[9 + line], kHelpLines[line]);
  EXPECT_EQ(pages[1].cursor_row, 19);
}

TEST(HelpText, HasItsTenLines) {
  EXPECT_STREQ(kHelpLines[0], "word edit commands are: <-, ->, DEL, CTRL/U, CTRL/R, RETURN, ?");
  for (int i = 1; i < 9; ++i) EXPECT_EQ(std::string(kHelpLines[i]).substr(0, 8).find_first_not_of(' '), 7u);
  EXPECT_STREQ(kHelpLines[9], "For more information consult the documentation (type RETURN to continue)");
}

TEST(EditCommand, ClassifiesKeys) {
  struct Case {
    std::vector<int> keys;
    EditCommand command;
  } cases[] = {
      {{2}, EditCommand::left},          {{6}, EditCommand::right},
      {{8}, EditCommand::delete_char},   {{127}, EditCommand::delete_char},
      {{10}, EditCommand::done},         {{13}, EditCommand::done},
      {{18}, EditCommand::restore},      {{21}, EditCommand::kill},
      {{23}, EditCommand::kill},         {{'?'}, EditCommand::help},
      {{27, 'x'}, EditCommand::ignore},  {{27, 0, 75}, EditCommand::ignore},
      {{27, 0, 59}, EditCommand::ignore}, {{0, 75}, EditCommand::left},
      {{0, 77}, EditCommand::right},     {{0, 72}, EditCommand::ignore},
      {{0, 83}, EditCommand::ignore},    {{'a'}, EditCommand::insert},
      {{1}, EditCommand::insert},        {{200}, EditCommand::insert},
      // ESC and a character of several bytes (Alt held on many terminals).
      {{27, 0xc5, 0x8b}, EditCommand::ignore}, {{27, 0xe4, 0xb8, 0xad}, EditCommand::ignore},
  };
  for (const Case& c : cases) {
    FakeKeyboard keys;
    for (size_t i = 1; i < c.keys.size(); ++i) keys.type(c.keys[i]);
    use_terminal(TermKind::ansi, nullptr, &keys);
    EXPECT_EQ(edit_command(c.keys[0]), c.command) << "key " << c.keys[0];
    EXPECT_TRUE(keys.used_up()) << "key " << c.keys[0];
  }
  use_terminal(TermKind::ansi, nullptr, nullptr);
}

}  // namespace
}  // namespace correct
