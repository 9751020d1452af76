// The keyboard of the correction programs.  A key arrives as the code
// the old keyboard service gave for it: one byte for an ordinary key, and
// for a special key a 0 followed by the key's scan code on the next read.
// A terminal sends special keys as escape sequences; KeyDecoder turns
// them into those code pairs.
#ifndef SUITE_CORRECT_KEYS_H_
#define SUITE_CORRECT_KEYS_H_

#include <deque>
#include <initializer_list>

namespace correct {

// Scan codes that follow the 0 of a special key.
namespace scan {
constexpr int kF1 = 59;  // F1 to F10 are 59 to 68
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPageUp = 73;
constexpr int kLeft = 75;
constexpr int kBegin = 76;  // the middle key of the keypad
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPageDown = 81;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
constexpr int kBackTab = 15;
constexpr int kF11 = 133;
constexpr int kF12 = 134;
// Any other sequence a terminal may send.
constexpr int kOther = 255;
}  // namespace scan

// A source of key codes 0-255.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next code; -1 when no key can ever come again.
  virtual int read_code() = 0;
  // Called before the screen is brought up to date for a read, so that
  // keys typed as soon as the screen shows are taken as keys.
  virtual void prepare() {}
  // While held, the keyboard stays ready between keys too: a screen that
  // is redrawn after every key may be shown (by the message stream's
  // timed flush) before the next read readies it, and a key typed then
  // would meet the terminal's line mode, which takes CTRL/U and DELETE
  // for itself and echoes the rest.
  virtual void hold(bool on) { (void)on; }
};

// Where the decoder takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  static constexpr int kEnded = -1;
  static constexpr int kTimeout = -2;
  // A byte 0-255; kEnded when the input has ended; kTimeout when nothing
  // came within timeout_ms (a negative timeout waits for ever).
  virtual int next_byte(int timeout_ms) = 0;
};

// Turns terminal bytes into key codes:
//  - ESC [ ... and ESC O ... sequences (any parameters or modifiers) of
//    the arrows, Home, End, Insert, Delete, PgUp, PgDn and F1-F12 give 0
//    and the key's scan code; the left and right arrows always give 75
//    and 77, whatever modifier is held; unknown sequences give 0 and
//    scan::kOther;
//  - ESC with nothing after it within kEscapeWaitMs gives 27; ESC
//    followed by a byte that starts no sequence gives 27, then that byte;
//    an unfinished sequence gives its bytes one by one;
//  - a NUL byte (Ctrl-@, Ctrl-Space) gives 0 and scan::kOther;
//  - every other byte is given unchanged (RETURN 13, BACKSPACE 8 or 127,
//    Ctrl-C 3).
class KeyDecoder {
 public:
  static constexpr int kEscapeWaitMs = 100;
  explicit KeyDecoder(ByteSource* source) : source_(source) {}
  // The next code, or -1 when the source has ended.
  int next_code();
  // True when codes of a key already read are waiting.
  bool has_pending() const { return !pending_.empty() || held_ >= 0; }

 private:
  static constexpr int kMaxSequence = 16;
  void decode_escape();
  void decode_sequence(int introducer);
  void give(std::initializer_list<int> codes);
  int take_byte(int timeout_ms);

  ByteSource* source_;
  std::deque<int> pending_;  // codes decoded and not yet given
  int held_ = -1;            // a byte read ahead that begins the next key
};

// The keyboard of the terminal behind a handle: for each key the
// terminal is put into single-key mode (no echo, no line editing, Ctrl-C
// as a key), from prepare() or the start of the read, and back into its
// own modes once the key is read (unless it is held), so that other
// readers of the console find it as they expect.
class TerminalKeyboard : public Keyboard, private ByteSource {
 public:
  explicit TerminalKeyboard(int handle) : handle_(handle), decoder_(this) {}
  int read_code() override;
  void prepare() override;
  void hold(bool on) override;

 private:
  int next_byte(int timeout_ms) override;
  int handle_;
  bool raw_ = false;
  bool held_ready_ = false;
  KeyDecoder decoder_;
};

// Keys typed in advance (tests).  Gives -1 once they are used up.
class FakeKeyboard : public Keyboard {
 public:
  FakeKeyboard() = default;
  explicit FakeKeyboard(std::initializer_list<int> codes) : codes_(codes) {}
  void type(int code) { codes_.push_back(code); }
  // Every byte of text as one code.
  void type_text(const char* text);
  int read_code() override;
  bool used_up() const { return codes_.empty(); }

 private:
  std::deque<int> codes_;
};

}  // namespace correct

#endif  // SUITE_CORRECT_KEYS_H_
