// Keys and answers at the correction screen.
//
// On the console (after identify_terminal(), or with a keyboard given to
// use_terminal()) keys are read one at a time without echo, and an answer
// line is read key by key with its own echo on the screen: BACKSPACE or
// DELETE takes back one character, CTRL/U the whole answer, RETURN ends
// it (echoed as a line end); special keys and other control keys are
// ignored, and a character beyond the buffer rings the bell.  A Ctrl-C
// at a key or in an answer goes at once to the break end
// (console::break_end); a Ctrl-C typed while that runs is ignored.
// Without a keyboard (a program run without identify_terminal, tests),
// keys are bytes of the standard input and answers lines of it read
// through the text layer.
#ifndef SUITE_CORRECT_KEYBOARD_INPUT_H_
#define SUITE_CORRECT_KEYBOARD_INPUT_H_

#include "common/console/answer_room.h"

namespace correct {

// Answers of the correction run (99 characters whatever their bytes:
// console::bytes_for), and scratch lines.
constexpr int kReplySize = console::bytes_for(99);
char* reply_buffer();

// One key code 0-255 without echo; RETURN (13) is given as a line feed
// (10); a special key as 0 and then its code (keys.h).  When the
// keyboard has gone, every key reads as RETURN, so no loop waits for ever.
int read_key();

// One answer line into buffer (size bytes, at most
// console::characters_in(size) characters kept; the rest of a longer line
// is read and dropped), without its line end; an ended input leaves it
// empty.  The message stream is flushed
// first.  A Ctrl-C anywhere in the line goes to the break end.
void read_reply(char* buffer, int size);

// A number from low to high typed at the console, read as "%d" from the
// start of a line of up to 99 characters.  A number out of range rings
// the bell, is erased, and is typed again; RETURN alone or text gives 0
// (so does a run without a console).
int ask_number(int low, int high);

// For its lifetime the keyboard is ready for keys and stays so between
// them (Keyboard::hold), from before anything of a screen that reads key
// after key is drawn; a break end lets it go first.
class KeysHeld {
 public:
  KeysHeld();
  ~KeysHeld();
  KeysHeld(const KeysHeld&) = delete;
  KeysHeld& operator=(const KeysHeld&) = delete;
};

}  // namespace correct

#endif  // SUITE_CORRECT_KEYBOARD_INPUT_H_
