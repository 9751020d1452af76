#include "correct/editor.h"

#include <cstring>
#include <string_view>

#include "common/text/unicode.h"

#include "correct/keyboard_input.h"
#include "correct/keys.h"
#include "correct/suggestion_line.h"
#include "correct/terminal.h"
#include "correct/word_characters.h"

namespace correct {

const char* const kHelpLines[kHelpLineCount] = {
    "word edit commands are: <-, ->, DEL, CTRL/U, CTRL/R, RETURN, ?",
    "       <- or CTRL/B moves the cursor back (to the left) one character",
    "       -> or CTRL/F moves the cursor forward (to the right) one character",
    "       DELETE or BACKSPACE deletes one character to the left of the cursor",
    "       CTRL/U or CTRL/W deletes the entire word being edited",
    "       CTRL/R restores the original word, undoing all the editing",
    "       RETURN closes the editing on this word",
    "       ? prints this message",
    "       any other character is inserted into the word at the cursor position",
    "For more information consult the documentation (type RETURN to continue)",
};

namespace {

constexpr int kBell = 7;

const char kHeading[] = "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help\n";

int word_row() { return screen_layout().status_row + 2; }

// Copies text into the edit buffer, line feeds as blanks (a column each
// either way), as much of it as fits the room without cutting a
// character; the length in bytes.
int load(char* edit, const char* text) {
  std::string_view whole(text);
  TextRoom room = kEditRoom;
  if (begins_with_mark(whole)) --room.columns;  // for the blank under the mark
  size_t keep = prefix_in_room(whole, room);
  for (size_t i = 0; i < keep; ++i) edit[i] = text[i] == '\n' ? ' ' : text[i];
  edit[keep] = '\0';
  return static_cast<int>(keep);
}

void wait_for_return() {
  while (read_key() != '\n') {
  }
}

// Writes the word from byte offset `from` on; a mark that begins it goes
// on a blank, since a mark written where a row begins would land on a
// cell of another row or none.
void show_word_from(const char* edit, int from) {
  if (from == 0 && begins_with_mark(edit)) screen_putc(' ');
  screen_puts(edit + from);
}

void show_heading_and_word(const char* edit, const std::string& offer) {
  clear_work_area();
  move_cursor(0, screen_layout().status_row + 1);
  {
    RowsCutAtEdge cut;
    int length = static_cast<int>(sizeof kHeading) - 2;  // without its line end
    screen_print("%.*s\n", length < row_width() ? length : row_width(), kHeading);
  }
  show_word_from(edit, 0);
  if (offer.empty()) return;
  save_cursor();
  move_cursor(0, suggestion_row());
  {
    RowsCutAtEdge cut;
    screen_puts(offer.c_str());
  }
  restore_cursor();
}

// Cursor moves by a number of columns; a move by 0 is not sent, since a
// terminal takes it for a move by 1.
void move_left(int columns) {
  if (columns > 0) cursor_left(columns);
}
void move_right(int columns) {
  if (columns > 0) cursor_right(columns);
}

// The text is UTF-8 that fits kEditRoom; n is its length and c the
// cursor's offset, both in bytes and always at character boundaries
// (word_characters.h).  The screen's cursor stands at the display column
// of c.
struct Editor {
  char edit[kEditSize];
  int n = 0;
  int c = 0;
  int held = -1;  // a key read while a typed character was being taken

  std::string_view text() const { return {edit, static_cast<size_t>(n)}; }
  // The columns from one offset to another as shown, the blank under a
  // mark that begins the word included.
  int columns(int from, int to) const {
    std::string_view part = text().substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    return from == 0 ? editor_columns(part) : display_columns(part);
  }

  int next_key() {
    if (held < 0) return read_key();
    int key = held;
    held = -1;
    return key;
  }

  void delete_char() {
    if (c == 0) {
      screen_putc(kBell);
      return;
    }
    int start = static_cast<int>(previous_character(text(), static_cast<size_t>(c)));
    move_left(columns(start, c));
    memmove(edit + start, edit + c, static_cast<size_t>(n - c + 1));
    n -= c - start;
    c = start;
    clear_to_eol();
    save_cursor();
    show_word_from(edit, c);
    restore_cursor();
  }

  void kill() {
    edit[0] = '\0';
    c = n = 0;
    move_cursor(0, word_row());
    clear_to_eol();
  }

  // An empty word has nowhere to wrap to.
  void left() {
    if (c > 0) {
      int start = static_cast<int>(previous_character(text(), static_cast<size_t>(c)));
      move_left(columns(start, c));
      c = start;
      return;
    }
    c = n;
    move_right(columns(0, n));
  }

  void right() {
    if (c < n) {
      int end = static_cast<int>(next_character(text(), static_cast<size_t>(c)));
      move_right(columns(c, end));
      c = end;
      return;
    }
    move_left(columns(0, n));
    c = 0;
  }

  void restore(const char* original) {
    n = c = load(edit, original);
    move_cursor(0, word_row());
    clear_to_eol();
    show_word_from(edit, 0);
  }

  // The suggestions offered and the one in the text (-1: none yet).
  std::vector<std::string> offered;
  int chosen = -1;

  void take_suggestion(int step) {
    int count = static_cast<int>(offered.size());
    if (count == 0) {
      screen_putc(kBell);
      return;
    }
    if (chosen < 0)
      chosen = step > 0 ? 0 : count - 1;
    else
      chosen = (chosen + step + count) % count;
    restore(offered[static_cast<size_t>(chosen)].c_str());
  }

  // The character a key begins: an ASCII key is one; a key of 0xC2 to
  // 0xF4 begins a UTF-8 sequence whose other bytes are the keys that
  // follow.  A key that does not continue the sequence is kept for the
  // next command.  Empty when the keys make no character.
  std::string typed_character(int key) {
    std::string bytes(1, static_cast<char>(key));
    if (key < 0x80) return bytes;
    int needed = sequence_length(key);
    if (needed == 0) return {};
    while (static_cast<int>(bytes.size()) < needed) {
      int next = read_key();
      if ((next & 0xc0) != 0x80) {
        held = next;
        return {};
      }
      bytes += static_cast<char>(next);
    }
    text::unicode::Decoded d = text::unicode::decode(bytes);
    if (!d.valid || d.length != needed) return {};
    return bytes;
  }

  // Whether the text with typed inserted still fits the room.
  bool room_for(const std::string& typed) const {
    std::string longer(text());
    longer.insert(static_cast<size_t>(c), typed);
    return fits_editor(longer);
  }

  // A combining mark joins the character before the cursor; a word does
  // not begin with one.
  void insert(int key) {
    std::string typed = typed_character(key);
    text::unicode::Decoded d = text::unicode::decode(typed);
    bool mark = d.valid && joins_character_before(d.code);
    if (typed.empty() || !is_typeable(d.code) || (mark && c == 0) || !room_for(typed)) {
      screen_putc(kBell);
      return;
    }
    int length = static_cast<int>(typed.size());
    // Drawn from the start of the character the mark joins.
    int from = mark ? static_cast<int>(previous_character(text(), static_cast<size_t>(c))) : c;
    // A letter typed before a stray mark at the start becomes its base,
    // and the blank it stood on goes.
    bool becomes_base = c == 0 && begins_with_mark(text());
    move_left(columns(from, c));
    memmove(edit + c + length, edit + c, static_cast<size_t>(n - c + 1));
    memcpy(edit + c, typed.data(), typed.size());
    n += length;
    c = static_cast<int>(next_character(text(), static_cast<size_t>(from)));
    save_cursor();
    if (becomes_base) clear_to_eol();
    show_word_from(edit, from);
    restore_cursor();
    move_right(columns(from, c));
  }

  // The word given back: its NFC, when that fits the room too (a few
  // characters take more code points composed than typed).
  void give_back(char* buffer) const {
    std::string composed = text::unicode::nfc(text());
    if (!fits_editor(composed)) composed.assign(text());
    memcpy(buffer, composed.c_str(), composed.size() + 1);
  }
};

}  // namespace

EditCommand edit_command(int key) {
  switch (key) {
    case 2: return EditCommand::left;
    case 6: return EditCommand::right;
    case 8: case 127: return EditCommand::delete_char;
    case 10: case 13: return EditCommand::done;
    case 14: return EditCommand::next_suggestion;
    case 16: return EditCommand::previous_suggestion;
    case 18: return EditCommand::restore;
    case 21: case 23: return EditCommand::kill;
    case '?': return EditCommand::help;
    case 27: {
      // The key after ESC is ignored whole: a special key comes as 0 and
      // its code, which alone would read as an ordinary key, and a
      // character beyond ASCII as the bytes of its UTF-8.
      int next = read_key();
      int more = next == 0 ? 1 : next >= 0x80 && sequence_length(next) > 0 ? sequence_length(next) - 1 : 0;
      for (int i = 0; i < more; ++i) read_key();
      return EditCommand::ignore;
    }
    case 0:
      switch (read_key()) {
        case scan::kLeft: return EditCommand::left;
        case scan::kRight: return EditCommand::right;
        default: return EditCommand::ignore;
      }
    default: return EditCommand::insert;
  }
}

int suggestion_row() { return screen_layout().status_row + 3; }

void edit_word(char* buffer, const std::vector<std::string>* suggestions) {
  KeysHeld keys;
  Editor e;
  e.n = e.c = load(e.edit, buffer);
  std::string offer;
  if (suggestions) {
    SuggestionLine line = suggestion_line(*suggestions, row_width());
    e.offered.assign(suggestions->begin(), suggestions->begin() + static_cast<long>(line.count));
    offer = line.text;
  }
  show_heading_and_word(e.edit, offer);
  for (;;) {
    int key = e.next_key();
    switch (edit_command(key)) {
      case EditCommand::ignore: break;
      case EditCommand::done:
        e.give_back(buffer);
        return;
      case EditCommand::delete_char: e.delete_char(); break;
      case EditCommand::kill: e.kill(); break;
      case EditCommand::left: e.left(); break;
      case EditCommand::right: e.right(); break;
      case EditCommand::restore:
        e.restore(buffer);
        e.chosen = -1;
        break;
      case EditCommand::next_suggestion: e.take_suggestion(1); break;
      case EditCommand::previous_suggestion: e.take_suggestion(-1); break;
      case EditCommand::help:
        show_help(kHelpLines, kHelpLineCount);
        show_heading_and_word(e.edit, offer);
        e.c = e.n;
        break;
      case EditCommand::insert: e.insert(key); break;
    }
  }
}

void show_help(const char* const* lines, int count) {
  int page = screen_layout().page_lines;
  clear_work_area();
  for (int i = 1; i <= count; ++i) {
    screen_puts(lines[i - 1]);
    if (page > 0 && i % page == 0 && i < count) {
      wait_for_return();
      clear_work_area();
    } else {
      screen_putc('\n');
    }
  }
  wait_for_return();
}

}  // namespace correct
