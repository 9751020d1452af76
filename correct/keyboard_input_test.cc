/*
 * Checks how answers, single keys and numbers are read, along two input paths: bytes held in
 * memory that take the place of the standard input, and a FakeKeyboard handed to use_terminal().
 * Screen results are read back from a RecordingVideo or from the captured messages. The break end
 * normally does not come back to the reader, so the Replies fixture installs a handler that
 * throws, and a test sees a Ctrl-C as a BreakReached exception and a count in g_breaks. The
 * terminal must be set before a read, since the reader picks its path by whether a keyboard is
 * there.
 */
#include "correct/keyboard_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/console/answer_room.h"
#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "tests/support/correct/screen_test_support.h"
#include "correct/terminal.h"
#include "platform/platform.h"

namespace correct {
namespace {

using testing::RecordingVideo;

// Thrown to get out of start_break(), which must not return. The unwinding also runs the
// destructor that clears g_in_break, so a later Ctrl-C can start a break again.
struct BreakReached {};
int g_breaks = 0;
void throwing_break() {
  ++g_breaks;
  throw BreakReached{};
}

// The standard input from memory for one test.
class MemoryInput {
 public:
  // Attaching replaces the earlier input, so a test may make several of these in a row and the
  // newest is the one read.
  explicit MemoryInput(const std::string& bytes) { console::standard_input().attach_memory_input(bytes); }
  ~MemoryInput() { console::standard_input().attach_handle(platform::kStdin, false, false); }
};

class Replies : public ::testing::Test {
 protected:
  void SetUp() override {
    g_breaks = 0;
    console::install_break_end(throwing_break);
  }
  void TearDown() override {
    console::install_break_end(nullptr);
    // The keyboards and videos are locals of the test body and are gone by now; the terminal must
    // not keep pointing at them.
    use_terminal(TermKind::ansi, nullptr, nullptr);
  }
};

TEST_F(Replies, WithoutAKeyboardLinesComeThroughTheTextLayer) {
  use_terminal(TermKind::ansi, nullptr, nullptr);
  testing::CapturedMessages messages;
  std::string long_line(150, 'q');
  MemoryInput input("yes\r\n\nn\x81o\n" + long_line + "\nnext\nlast");
  char reply[kReplySize];
  struct Expected {
    std::string reply;
  } expected[] = {{"yes"}, {""}, {"n\x01o"}, {std::string(99, 'q')}, {"next"}, {"last"}, {""}};
  // The byte 0x81 loses its high bit and reads as 1. The 150 letters are cut to 99 and the rest
  // dropped, so "next" is still the next answer. "last" has no line end, and the read after it
  // finds the input ended and gives an empty answer.
  for (const Expected& e : expected) {
    read_reply(reply, sizeof reply);
    EXPECT_EQ(std::string(reply), e.reply);
  }
  char small[console::kShortAnswerSize];  // three characters
  MemoryInput more("abcdef\nxy\n");
  read_reply(small, sizeof small);
  EXPECT_EQ(std::string(small), "abc");
  read_reply(small, sizeof small);
  EXPECT_EQ(std::string(small), "xy");
  // A UTF-8 answer's room counts characters, whatever their bytes; one
  // longer than its room ends between two characters.
  MemoryInput utf8(
      "a\xc5\x8b\xc5\x8b\nab\xe4\xb8\xad\nabc\xc5\x8b\n"
      "\xf0\x90\x90\xa8\xe4\xb8\xad\xc5\x8b\xf0\x90\x90\xa8\n");
  read_reply(small, sizeof small);
  EXPECT_EQ(std::string(small), "a\xc5\x8b\xc5\x8b");
  read_reply(small, sizeof small);
  EXPECT_EQ(std::string(small), "ab\xe4\xb8\xad");
  read_reply(small, sizeof small);
  EXPECT_EQ(std::string(small), "abc");
  read_reply(small, sizeof small);
  // Characters of 4, 3 and 2 bytes are kept, 9 bytes in all; the fourth character is dropped
  // whole.
  EXPECT_EQ(std::string(small), "\xf0\x90\x90\xa8\xe4\xb8\xad\xc5\x8b");
  // Answers are not repeated on the screen; an 8-bit input is noted once.
  const std::string said = messages.take();
  EXPECT_NE(said.find("is not UTF-8"), std::string::npos) << said;
  EXPECT_EQ(said.find("yes"), std::string::npos) << said;
  // The line too long says so, once; the one-character answer is silent.
  const std::string warning = "CONSOLE-W-Answer longer than 99 characters; only the first 99";
  EXPECT_NE(said.find(warning), std::string::npos) << said;
  EXPECT_EQ(said.find(warning, said.find(warning) + 1), std::string::npos) << said;
  // The warning names the room of the buffer, so one given for the small buffer would say 3.
  // read_reply() warns only for buffers larger than kShortAnswerSize.
  EXPECT_EQ(said.find("longer than 3"), std::string::npos) << said;
  EXPECT_EQ(g_breaks, 0);
}

TEST_F(Replies, ACtrlCAnywhereInALineStartsTheBreak) {
  use_terminal(TermKind::ansi, nullptr, nullptr);
  char reply[kReplySize];
  for (const char* line : {"\x03\n", "abc\x03\n", "ab\x83\n"}) {  // 0x83 reads as 3
    MemoryInput input(line);
    EXPECT_THROW(read_reply(reply, sizeof reply), BreakReached) << line;
  }
  // Also past the end of what the buffer keeps.
  MemoryInput input("abcdef\x03\n");
  char small[console::kShortAnswerSize];
  // Three characters are kept and the Ctrl-C is the seventh byte. read_stream_line() tests each
  // byte for it before deciding whether to store the byte.
  EXPECT_THROW(read_reply(small, sizeof small), BreakReached);
  // Three lines in the loop and one after it. A g_in_break left set by the first would have kept
  // the others from throwing.
  EXPECT_EQ(g_breaks, 4);
}

TEST_F(Replies, TypedAnswersAreEchoedAndEditedOnTheScreen) {
  struct Case {
    // A std::string with an explicit length where needed, because a special key begins with a zero
    // byte. In that case 0 swallows the 0x48 after it, and 0xe9 begins a sequence that "c" does
    // not continue, so "c" is held and then read as a key of its own.
    std::string keys;
    std::string reply;
    std::string row;  // what stays on the screen after the question
  } cases[] = {
      {"kin.spl\r", "kin.spl", "Q? kin.spl"},
      {"ab\bc\r", "ac", "Q? ac"},
      {"ab\x7f\x7f\x7fz\r", "z", "Q? z"},
      {"junk\x15ok\r", "ok", "Q? ok"},
      {std::string("a\0\x48\x1b" "b\t\x01\xe9" "c\r", 10), "abc", "Q? abc"},
      {"abc", "abc", "Q? abc"},  // the keyboard ended
      // UTF-8 keys make characters; BACKSPACE takes one back whole, with
      // its marks or both its columns.
      {"\xc5\x8b" "a\xc9\x99.txt\r", "\xc5\x8b" "a\xc9\x99.txt", "Q? \xc5\x8b" "a\xc9\x99.txt"},
      {"cafe\xcc\x81\b!\r", "caf!", "Q? caf!"},
      {"\xe4\xb8\xad\xe6\x96\x87\b\r", "\xe4\xb8\xad", "Q? \xe4\xb8\xad"},
      {"\xc5\x8b\xc5\x8b\x15ok\r", "ok", "Q? ok"},
      // The upper controls and broken sequences are ignored.
      {"\xc2\x85x\xc5\r", "x", "Q? x"},
  };
  for (const Case& c : cases) {
    RecordingVideo video;
    FakeKeyboard keys;
    // Taken as unsigned char so that bytes from 0x80 up stay positive codes; the reader takes a
    // negative code as the end of the keyboard.
    for (unsigned char k : c.keys) keys.type(k);
    use_terminal(TermKind::bios, &video, &keys);
    move_cursor(0, 12);
    screen_puts("Q? ");
    char reply[kReplySize];
    read_reply(reply, sizeof reply);
    EXPECT_EQ(std::string(reply), c.reply) << c.keys;
    EXPECT_EQ(video.screen.row_text(12), c.row) << c.keys;
    bool returned = c.keys.back() == '\r';
    // RETURN is echoed as a line end and moves the cursor from row 12 to 13; an answer ended by
    // the keyboard running out leaves it on row 12.
    EXPECT_EQ(video.screen.cursor_row(), returned ? 13 : 12) << c.keys;
  }
  EXPECT_EQ(g_breaks, 0);
}

TEST_F(Replies, ALongTypedAnswerStopsAtTheBufferWithTheBell) {
  RecordingVideo video;
  FakeKeyboard keys;
  // With room for four, "abcd" is kept and e, f and g ring the bell, three times in all. BACKSPACE
  // then takes off the d, and x fits in its place.
  keys.type_text("abcdefg\bx\r");
  use_terminal(TermKind::bios, &video, &keys);
  char small[console::bytes_for(4)];
  read_reply(small, sizeof small);
  EXPECT_EQ(std::string(small), "abcx");
  EXPECT_EQ(video.screen.bells(), 3);
  EXPECT_EQ(video.screen.row_text(0), "abcx");
  // The room counts characters whatever their bytes: four characters of
  // two to four bytes fill it as four letters do, and BACKSPACE gives
  // back the room of one.
  RecordingVideo video2;
  FakeKeyboard keys2;
  // The fifth character rings the bell, BACKSPACE takes off the fourth, z fills its place, and the
  // last character rings again: two bells.
  keys2.type_text("\xf0\x90\x90\xa8\xc5\x8b\xe4\xb8\xad\xc5\x8b\xc5\x8b\bz\xc5\x8b\r");
  use_terminal(TermKind::bios, &video2, &keys2);
  read_reply(small, sizeof small);
  EXPECT_EQ(std::string(small), "\xf0\x90\x90\xa8\xc5\x8b\xe4\xb8\xadz");
  EXPECT_EQ(video2.screen.bells(), 2);
}

TEST_F(Replies, CtrlCAtATypedAnswerStartsTheBreakAtOnce) {
  RecordingVideo video;
  FakeKeyboard keys;
  keys.type_text("ab\x03");
  keys.type_text("never read\r");
  use_terminal(TermKind::bios, &video, &keys);
  char reply[kReplySize];
  EXPECT_THROW(read_reply(reply, sizeof reply), BreakReached);
  EXPECT_EQ(g_breaks, 1);
  // Unlike the standard input path, which reads the line to its end before breaking, a typed
  // Ctrl-C breaks before another key is read.
  EXPECT_EQ(keys.read_code(), 'n');  // nothing after the Ctrl-C was read
}

// A break handler that asks its own question, as the break dialogue does.
std::string g_break_answer;
// Runs while g_in_break is set, so its own read_reply() skips a Ctrl-C instead of starting a
// second break inside the first.
void asking_break() {
  ++g_breaks;
  char answer[kReplySize];
  read_reply(answer, sizeof answer);
  g_break_answer = answer;
  throw BreakReached{};
}

TEST_F(Replies, ACtrlCWhileTheBreakHandlerAsksIsIgnored) {
  RecordingVideo video;
  FakeKeyboard keys;
  // read_key() takes the first Ctrl-C and starts the break; the handler then reads y, skips the
  // second Ctrl-C and ends at RETURN.
  keys.type_text("\x03y\x03\r");
  use_terminal(TermKind::bios, &video, &keys);
  console::install_break_end(asking_break);
  EXPECT_THROW(read_key(), BreakReached);
  EXPECT_EQ(g_breaks, 1);
  EXPECT_EQ(g_break_answer, "y");
  // The handler is over: a Ctrl-C starts it again.
  keys.type_text("\x03n\r");
  EXPECT_THROW(read_key(), BreakReached);
  EXPECT_EQ(g_breaks, 2);
  EXPECT_EQ(g_break_answer, "n");
}

TEST_F(Replies, ReadKeyGivesReturnAsLineFeedAndEveryOtherCodeAsItCame) {
  // read_key() changes only RETURN, 13 to 10. A special key comes as two reads, here 0 and then
  // 75, so a caller must ask again for its code.
  FakeKeyboard keys{13, 10, 8, 127, 0, 75, 27, 255, 'a'};
  use_terminal(TermKind::ansi, nullptr, &keys);
  for (int expected : {10, 10, 8, 127, 0, 75, 27, 255, 97}) EXPECT_EQ(read_key(), expected);
  // The keyboard has gone: RETURN from now on.
  EXPECT_EQ(read_key(), 10);
  EXPECT_EQ(read_key(), 10);
  keys.type(3);
  EXPECT_THROW(read_key(), BreakReached);
}

TEST(ReadKeyDeathTest, ABreakHandlerThatReturnsEndsTheProgram) {
  // The threadsafe style runs the test program anew for the child, so the handler installed in the
  // statement below does not reach the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FakeKeyboard keys{3};
        use_terminal(TermKind::ansi, nullptr, &keys);
        console::install_break_end([] {});
        read_key();
      },
      ::testing::ExitedWithCode(1), "");
}

class AskNumber : public Replies {};

TEST_F(AskNumber, RefusesANumberOutOfRangeWithTheBellAndErasesIt) {
  RecordingVideo video;
  FakeKeyboard keys;
  keys.type_text("3\r");
  use_terminal(TermKind::bios, &video, &keys);
  move_cursor(0, 14);
  screen_puts("Type 1, 2, or <RETURN>: ");
  struct Watch : Keyboard {
    FakeKeyboard* keys;
    RecordingVideo* video;
    std::string row_when_asked_again;
    // Stays -1 if the third read never comes, which fails the check for one bell below.
    long bells_when_asked_again = -1;
    int reads = 0;
    int read_code() override {
      // Reads 1 and 2 are "3" and its RETURN. By read 3 the refusal is on the screen, with the
      // cursor back at column 24, just after the 24 characters of the question.
      if (++reads == 3) {  // the first key after "3" RETURN
        row_when_asked_again = video->screen.row_text(14);
        bells_when_asked_again = video->screen.bells();
        EXPECT_EQ(video->screen.cursor_row(), 14);
        EXPECT_EQ(video->screen.cursor_column(), 24);
      }
      return keys->read_code();
    }
  } watch;
  watch.keys = &keys;
  watch.video = &video;
  keys.type_text("2\r");
  // The question is already drawn; the watch now stands in front of the same queue of keys, which
  // holds "3" and "2", each with its RETURN.
  use_terminal(TermKind::bios, &video, &watch);
  EXPECT_EQ(ask_number(1, 2), 2);
  EXPECT_EQ(watch.row_when_asked_again, "Type 1, 2, or <RETURN>:");
  EXPECT_EQ(watch.bells_when_asked_again, 1);
  EXPECT_EQ(video.screen.row_text(14), "Type 1, 2, or <RETURN>: 2");
  EXPECT_EQ(video.screen.bells(), 1);
}

// On the last row a line end would scroll the screen and leave the saved
// cursor below the question: the refused answer must still vanish there.
TEST_F(AskNumber, ErasesARefusedNumberOnTheLastRowToo) {
  const std::string question = "Type 1, 2, or <RETURN>: ";
  for (TermKind kind : {TermKind::bios, TermKind::ansi}) {
    RecordingVideo video;
    testing::CapturedMessages messages;
    struct Watch : Keyboard {
      FakeKeyboard keys;
      std::function<testing::SeenScreen()> look;
      testing::SeenScreen when_asked_again;
      int reads = 0;
      int read_code() override {
        // The look comes before the key is taken. wait_for_code() flushes the screen before
        // reading, so the captured output is complete here.
        if (++reads == 3) when_asked_again = look();  // the first key after "3" RETURN
        return keys.read_code();
      }
    } watch;
    watch.keys.type_text("3\r2\r");
    int last_row = kind == TermKind::bios ? kScreenRows - 1 : 23;
    // The bios screen is read from the video; the ansi one has no video and is rebuilt from the
    // messages written so far.
    watch.look = [&] {
      return kind == TermKind::bios ? testing::seen_on(video.screen)
                                    : testing::seen_on_terminal(messages.so_far());
    };
    use_terminal(kind, kind == TermKind::bios ? &video : nullptr, &watch);
    move_cursor(0, last_row);
    screen_puts(question.c_str());
    EXPECT_EQ(ask_number(1, 2), 2);
    const char* name = kind == TermKind::bios ? "bios" : "ansi";
    const testing::SeenScreen& seen = watch.when_asked_again;
    // An ASSERT, since the checks below index the rows by last_row.
    ASSERT_EQ(seen.rows.size(), static_cast<size_t>(last_row + 1)) << name;
    EXPECT_EQ(seen.rows[last_row], "Type 1, 2, or <RETURN>:") << name << "\n" << seen.dump();
    // Had a line end scrolled the screen, the question would be on this row.
    EXPECT_EQ(seen.rows[last_row - 1], "") << name << "\n" << seen.dump();
    EXPECT_EQ(seen.cursor_row, last_row) << name;
    EXPECT_EQ(seen.cursor_column, static_cast<int>(question.size())) << name;
  }
}

TEST_F(AskNumber, GivesZeroForReturnOrText) {
  struct Case {
    const char* keys;
    int low, high, number;
  } cases[] = {
      {"\r", 1, 2, 0},     {"x\r", 1, 2, 0},    {"1\r", 1, 2, 1},      {" 2xyz\r", 1, 3, 2},
      {"0\r\r", 1, 4, 0},  {"9\r-1\r4\r", 1, 4, 4}, {"65539\r", 1, 4, 3}, {"", 1, 2, 0},
  };
  // "0" is a number out of range and is refused; the 0 returned comes from the RETURN after it. 9
  // and -1 are refused before 4 is taken. 65539 is kept to 16 bits, 65539 - 65536 = 3, and so is
  // in range. In " 2xyz" the leading blank and the trailing text do not matter.
  for (const Case& c : cases) {
    RecordingVideo video;
    FakeKeyboard keys;
    keys.type_text(c.keys);
    use_terminal(TermKind::bios, &video, &keys);
    EXPECT_EQ(ask_number(c.low, c.high), c.number) << c.keys;
  }
}

}  // namespace
}  // namespace correct
