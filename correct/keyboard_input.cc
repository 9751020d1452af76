#include "correct/keyboard_input.h"

#include <string_view>

#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/text/unicode.h"
#include "correct/terminal.h"
#include "correct/word_characters.h"

namespace correct {
namespace {

constexpr int kCtrlC = 3;
constexpr int kCtrlU = 21;

char g_reply[kReplySize];
bool g_in_break = false;

[[noreturn]] void start_break() {
  // The break end finds the terminal as any other reader does.
  if (Keyboard* keyboard = terminal_keyboard()) keyboard->hold(false);
  flush_screen();
  // The end may ask; a Ctrl-C typed at its questions is ignored.
  struct InBreak {
    InBreak() { g_in_break = true; }
    ~InBreak() { g_in_break = false; }
  } in_break;
  console::break_end();
}

// The next code from the keyboard.  It is readied for the key before the
// screen is brought up to date, so that a key typed as soon as the screen
// shows is taken as a key.
int wait_for_code(Keyboard* keyboard) {
  keyboard->prepare();
  flush_screen();
  return keyboard->read_code();
}

// The next code from the keyboard, or a byte of the standard input when
// there is none; -1 when nothing more can come.
int next_code() {
  if (Keyboard* keyboard = terminal_keyboard()) return wait_for_code(keyboard);
  flush_screen();
  int c = console::standard_input().get_raw();
  return c == console::kEnd ? -1 : c;
}

// Takes back the echo of a character that took `columns` columns.
void erase_echoed_character(int columns) {
  for (int i = 0; i < columns; ++i) screen_putc('\b');
  for (int i = 0; i < columns; ++i) screen_putc(' ');
  for (int i = 0; i < columns; ++i) screen_putc('\b');
}

// Takes the last character (a base with its marks) off the answer, and
// its characters off their count.
void erase_last_character(char* buffer, int* stored, int* characters) {
  std::string_view text(buffer, static_cast<size_t>(*stored));
  size_t start = previous_character(text, text.size());
  erase_echoed_character(display_columns(text.substr(start)));
  *characters -= console::characters_of(text.substr(start));
  *stored = static_cast<int>(start);
}

// The other bytes of a UTF-8 sequence begun by lead, read as the keys
// that follow it, into bytes; the length of the whole character, or 0
// when the keys make none (a key that does not continue the sequence is
// put in *held).
int typed_sequence(Keyboard* keyboard, int lead, char* bytes, int* held) {
  int needed = lead >= 0x80 ? sequence_length(lead) : 0;
  if (needed == 0) return 0;
  bytes[0] = static_cast<char>(lead);
  for (int i = 1; i < needed; ++i) {
    int next = keyboard->read_code();
    if (next < 0 || (next & 0xc0) != 0x80) {
      *held = next;
      return 0;
    }
    bytes[i] = static_cast<char>(next);
  }
  text::unicode::Decoded d = text::unicode::decode(std::string_view(bytes, static_cast<size_t>(needed)));
  if (!d.valid || d.length != needed || !is_typeable(d.code)) return 0;
  return needed;
}

// An answer typed at the keyboard, with its echo; its RETURN is echoed
// as a line end when echo_return is set.
void read_typed_line(Keyboard* keyboard, char* buffer, int size, bool echo_return = true) {
  const int room = console::characters_in(size);
  int stored = 0;
  int characters = 0;
  int held = -1;
  for (;;) {
    int c = held >= 0 ? held : wait_for_code(keyboard);
    held = -1;
    if (c < 0) break;
    if (c == '\r' || c == '\n') {
      if (echo_return) screen_putc('\n');
      break;
    }
    if (c == kCtrlC) {
      if (!g_in_break) start_break();
      continue;
    }
    if (c == '\b' || c == 127) {
      if (stored > 0) erase_last_character(buffer, &stored, &characters);
      continue;
    }
    if (c == kCtrlU) {
      while (stored > 0) erase_last_character(buffer, &stored, &characters);
      continue;
    }
    if (c == 0) {  // a special key: its code follows
      keyboard->read_code();
      continue;
    }
    char bytes[text::unicode::max_sequence];
    int length = 1;
    if (c >= 0x80) {
      length = typed_sequence(keyboard, c, bytes, &held);
      if (length == 0) continue;  // broken UTF-8 and the upper controls
    } else if (c < ' ' || c > '~') {
      continue;  // ESC and the other control keys
    } else {
      bytes[0] = static_cast<char>(c);
    }
    if (characters == room || stored + length > size - 1) {
      screen_putc(7);
      continue;
    }
    for (int i = 0; i < length; ++i) {
      buffer[stored++] = bytes[i];
      screen_putc(static_cast<unsigned char>(bytes[i]));
    }
    ++characters;
  }
  buffer[stored] = '\0';
}

// A line through the text layer: what a buffer of size bytes keeps of it
// (console::answer_prefix), the rest of the line dropped.  True when it
// held a Ctrl-C.
bool read_stream_line(console::Stream& stream, char* buffer, int size, bool* cut) {
  int stored = 0;
  bool ctrl_c = false;
  *cut = false;
  for (;;) {
    int c = stream.get_text();
    if (c == console::kEnd || c == '\n') break;
    if (c == kCtrlC) ctrl_c = true;
    if (*cut) continue;
    // The bytes are held while the buffer has room; the count of the
    // characters kept comes after.
    if (stored < size - 1) {
      buffer[stored++] = static_cast<char>(c);
      continue;
    }
    *cut = true;
  }
  const std::string_view line(buffer, static_cast<size_t>(stored));
  const size_t kept = console::answer_prefix(line, size);
  if (kept < line.size()) *cut = true;
  buffer[kept] = '\0';
  return ctrl_c;
}

}  // namespace

char* reply_buffer() { return g_reply; }

KeysHeld::KeysHeld() {
  if (Keyboard* keyboard = terminal_keyboard()) keyboard->hold(true);
}

KeysHeld::~KeysHeld() {
  if (Keyboard* keyboard = terminal_keyboard()) keyboard->hold(false);
}


int read_key() {
  for (;;) {
    int c = next_code();
    if (c < 0 || c == '\r') return '\n';
    if (c == kCtrlC) {
      if (g_in_break) continue;
      start_break();
    }
    return c;
  }
}

void read_reply(char* buffer, int size) {
  if (size <= 0) return;
  flush_screen();
  if (Keyboard* keyboard = terminal_keyboard()) {
    read_typed_line(keyboard, buffer, size);
    return;
  }
  bool cut = false;
  bool ctrl_c = read_stream_line(console::standard_input(), buffer, size, &cut);
  // The rest of a line too long is dropped, never taken for the next
  // answer; a one-character answer is judged by its first character.
  if (cut && size > console::kShortAnswerSize)
    screen_print("\nCONSOLE-W-Answer longer than %d characters; only the first %d are taken.\n",
                 console::characters_in(size), console::characters_in(size));
  if (ctrl_c && !g_in_break) start_break();
}

int ask_number(int low, int high) {
  Keyboard* keyboard = terminal_keyboard();
  save_cursor();
  console::Stream* con = nullptr;
  if (!keyboard) {
    con = console::open_stream("con", platform::OpenMode::kRead);
    if (!con) return 0;
  }
  char line[kReplySize];
  // A typed answer's RETURN is echoed once the number is taken: a line
  // end that scrolled the screen at its last row would leave the saved
  // cursor a row below the question and the refused answer in view.
  auto read_number = [&](bool* found) {
    if (keyboard) {
      read_typed_line(keyboard, line, sizeof line, false);
    } else {
      flush_screen();
      bool cut = false;  // a number's rest, dropped with it
      read_stream_line(*con, line, sizeof line, &cut);
    }
    return console::answer_number(line, found);
  };
  bool found = false;
  int number = read_number(&found);
  while (found && (number < low || number > high)) {
    screen_putc(7);
    restore_cursor();
    save_cursor();
    clear_to_eol();
    number = read_number(&found);
  }
  if (keyboard) screen_putc('\n');
  if (con) console::close_stream(con);
  return found ? number : 0;
}

}  // namespace correct
