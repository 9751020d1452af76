// The Windows console's key events as the bytes a terminal would send
// for them, so that one key decoder serves both systems: a character key
// gives its character in UTF-8, an arrow, Home, End, Insert, Delete,
// PgUp, PgDn or F1-F12 gives the escape sequence of an xterm for it, and
// the decoder above turns that into 0 and the key's scan code.
//
// Plain code with no system header, so that the translation is tested on
// every system; the Windows platform file fills the events.
#ifndef SUITE_PLATFORM_CONSOLE_KEYS_H_
#define SUITE_PLATFORM_CONSOLE_KEYS_H_

#include <string>

#include "platform/utf16.h"

namespace platform {

// The Windows virtual-key codes that the translation looks at.
namespace vk {
constexpr unsigned kTab = 0x09;
constexpr unsigned kClear = 0x0C;  // the middle key of the keypad
constexpr unsigned kAlt = 0x12;
constexpr unsigned kPageUp = 0x21;
constexpr unsigned kPageDown = 0x22;
constexpr unsigned kEnd = 0x23;
constexpr unsigned kHome = 0x24;
constexpr unsigned kLeft = 0x25;
constexpr unsigned kUp = 0x26;
constexpr unsigned kRight = 0x27;
constexpr unsigned kDown = 0x28;
constexpr unsigned kInsert = 0x2D;
constexpr unsigned kDelete = 0x2E;
constexpr unsigned kF1 = 0x70;  // F1 to F12 are 0x70 to 0x7B
constexpr unsigned kF12 = 0x7B;
}  // namespace vk

// One key event of the console, as ReadConsoleInputW gives it.
struct ConsoleKeyEvent {
  bool key_down = true;
  unsigned repeat = 1;       // the same key this many times
  unsigned virtual_key = 0;  // a vk:: code, or any other
  char16_t unit = 0;         // the UTF-16 unit typed, 0 for none
  bool shift = false;
};

// Translates key events into terminal bytes.  One event gives its key
// at most kMaxRepeat times, whatever its repeat count says.
class ConsoleKeyTranslator {
 public:
  static constexpr unsigned kMaxRepeat = 64;
  void translate(const ConsoleKeyEvent& event, std::string* bytes);

 private:
  Utf16Decoder text_;
};

}  // namespace platform

#endif  // SUITE_PLATFORM_CONSOLE_KEYS_H_
