#include "correct/editor.h"

#include <cstring>

#include "correct/keyboard_input.h"
#include "correct/keys.h"
#include "correct/suggestion_line.h"
#include "correct/terminal.h"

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

constexpr int kMaxWord = kEditSize - 1;
constexpr int kBell = 7;

const char kHeading[] = "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help\n";

int word_row() { return screen_layout().status_row + 2; }

// Copies text into the edit buffer, line feeds as blanks; the length.
int load(char* edit, const char* text) {
  int n = 0;
  for (; text[n] && n < kMaxWord; ++n) edit[n] = text[n] == '\n' ? ' ' : text[n];
  edit[n] = '\0';
  return n;
}

void wait_for_return() {
  while (read_key() != '\n') {
  }
}

void show_heading_and_word(const char* edit, const std::string& offer) {
  clear_work_area();
  move_cursor(0, screen_layout().status_row + 1);
  {
    RowsCutAtEdge cut;
    int length = static_cast<int>(sizeof kHeading) - 2;  // without its line end
    screen_print("%.*s\n", length < row_width() ? length : row_width(), kHeading);
  }
  screen_puts(edit);
  if (offer.empty()) return;
  save_cursor();
  move_cursor(0, suggestion_row());
  {
    RowsCutAtEdge cut;
    screen_puts(offer.c_str());
  }
  restore_cursor();
}

struct Editor {
  char edit[kEditSize];
  int n = 0;
  int c = 0;

  void delete_char() {
    if (c == 0) {
      screen_putc(kBell);
      return;
    }
    memmove(edit + c - 1, edit + c, static_cast<size_t>(n - c + 1));
    cursor_left(1);
    clear_to_eol();
    --c;
    --n;
    save_cursor();
    screen_puts(edit + c);
    restore_cursor();
  }

  void kill() {
    edit[0] = '\0';
    c = n = 0;
    move_cursor(0, word_row());
    clear_to_eol();
  }

  // An empty word has nowhere to wrap to; a move of 0 would move the
  // cursor of a terminal that takes 0 as 1.
  void left() {
    if (--c >= 0) {
      cursor_left(1);
      return;
    }
    c = n;
    if (n > 0) cursor_right(n);
  }

  void right() {
    if (++c <= n) {
      cursor_right(1);
      return;
    }
    c = 0;
    if (n > 0) cursor_left(n);
  }

  void restore(const char* original) {
    n = c = load(edit, original);
    move_cursor(0, word_row());
    clear_to_eol();
    screen_puts(edit);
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

  void insert(int key) {
    if (n >= kMaxWord || key < ' ' || key >= 128) {
      screen_putc(kBell);
      return;
    }
    memmove(edit + c + 1, edit + c, static_cast<size_t>(n - c + 1));
    edit[c] = static_cast<char>(key);
    save_cursor();
    screen_puts(edit + c);
    restore_cursor();
    cursor_right(1);
    ++c;
    ++n;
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
    case 27:
      // The key after ESC is ignored whole: a special key comes as 0 and
      // its code, which alone would read as an ordinary key.
      if (read_key() == 0) read_key();
      return EditCommand::ignore;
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
    int key = read_key();
    switch (edit_command(key)) {
      case EditCommand::ignore: break;
      case EditCommand::done:
        memcpy(buffer, e.edit, static_cast<size_t>(e.n) + 1);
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
