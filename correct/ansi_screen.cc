/*
 * Sends cursor, erase and highlight requests as escape sequences to a borrowed stream, leaving
 * cursor position and attributes for the terminal to remember.
 */
#include "correct/ansi_screen.h"

#include "correct/virtual_screen.h"

namespace correct {

// A width of 0, or of 80 and more, leaves narrow_ false, and columns_ then goes unused.
AnsiScreen::AnsiScreen(console::Stream& out, int columns)
    : out_(out), narrow_(columns > 0 && columns < kScreenColumns), columns_(columns) {}

void AnsiScreen::move_cursor(int column, int row) {
  // Row goes first: column 4, row 2 sends ESC[3;5f.
  out_.print("\x1b[%d;%df", row + 1, column + 1);
}

void AnsiScreen::save_cursor() { out_.write_text("\x1b[s"); }

void AnsiScreen::restore_cursor() { out_.write_text("\x1b[u"); }

void AnsiScreen::clear_to_end_of_screen() { out_.write_text("\x1b[J"); }

void AnsiScreen::clear_to_eol() { out_.write_text("\x1b[K"); }

void AnsiScreen::move_along_row(int n, char final_byte) {
  if (n == 1)
    out_.print("\x1b[%c", final_byte);
  else
    out_.print("\x1b[%d%c", n, final_byte);
}

void AnsiScreen::cursor_left(int n) { move_along_row(n, 'D'); }

void AnsiScreen::cursor_right(int n) { move_along_row(n, 'C'); }

// Off resets every attribute, not just bold and reverse.
void AnsiScreen::highlight(bool on) { out_.write_text(on ? "\x1b[1m\x1b[7m" : "\x1b[0m"); }

void AnsiScreen::put_char(int c) { out_.put_text(c); }

void AnsiScreen::cut_rows_at_edge(bool on) {
  // 7l stops automatic wrap, so an 80-column row cannot spill onto the next line; 7h restores it.
  if (narrow_) out_.write_text(on ? "\x1b[?7l" : "\x1b[?7h");
}

int AnsiScreen::row_width() const { return narrow_ ? columns_ : kScreenColumns; }

void AnsiScreen::flush() { out_.flush(); }

}  // namespace correct
