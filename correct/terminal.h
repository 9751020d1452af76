// The terminal of the correction programs (VORBEX and QUIMAL): its kind,
// the layout of the screen that goes with the kind, the keyboard, and the
// screen operations of the run.
//
// The screen is one of the two implementations of Screen (screen.h),
// chosen once by identify_terminal():
//  - `ansi` (AnsiScreen): escape sequences written to the message stream;
//  - `bios` (BiosScreen): the video services of a Video device
//    (virtual_screen.h).  On a real terminal that device is an 80 x 25
//    grid in memory, and everything that reaches the screen goes through
//    it, messages written with console::message_stream() (and the
//    standard output, when it is the terminal) included; the grid is
//    drawn on the terminal by difference (screen_painter.h).
// The operations below are those of the screen in use; the areas (the
// work area, the context area) are the layout's.
//
// Screen coordinates are columns 0-79 and rows 0-24, counted from 0.
// The status line is in status_line.h, keys and answers in
// keyboard_input.h, the word editor in editor.h.
#ifndef SUITE_CORRECT_TERMINAL_H_
#define SUITE_CORRECT_TERMINAL_H_

#include "common/console/stream.h"
#include "correct/keys.h"
#include "correct/virtual_screen.h"

namespace correct {

enum class TermKind { ansi, bios };

struct ScreenLayout {
  int status_row;    // row of the status line: above it the context area,
                     // below it the work area
  int page_lines;    // lines per help page; status_row + page_lines is the
                     // row of the fatal-error message
  int lines_before;  // context lines above a suspect word
  int lines_after;   // context lines after the word's line
};

constexpr ScreenLayout kAnsiLayout = {4, 3, 2, 2};
constexpr ScreenLayout kBiosLayout = {8, 14, 4, 4};

// A terminal of at least this size gets the `bios` kind.
constexpr int kBiosColumns = 80;
constexpr int kBiosRows = 25;

// The kind and layout in use (`ansi` until identify_terminal()).
TermKind term_kind();
const ScreenLayout& screen_layout();

// Called once, at the end of the setup dialogue.  Makes the standard
// input read from the console when it does not already; chooses the kind
// by the size of the terminal (kBiosColumns x kBiosRows or more: `bios`,
// smaller: `ansi`); and takes the keys from the console from then on.
// Without any terminal it writes
// "?Unknown terminal type, cannot execute.\n" (after a line saying that
// there is no terminal) and ends through end_run(true), exit code 1.
// The terminal is put back as it was whenever the program ends.
void identify_terminal();

// Sets the kind and layout with the given devices instead (tests).  For
// `bios` the video must be given; its cells are not cleared.  A null
// keyboard makes read_key() take bytes from the standard input and
// read_reply() read lines through the text layer.  The attribute becomes
// normal and the saved cursor (0, 0).
void use_terminal(TermKind kind, Video* video, Keyboard* keyboard);

// The keyboard the keys come from; null when none was set up.
Keyboard* terminal_keyboard();

// The sink that puts the message stream's bytes on the `bios` video (a
// tab as blanks up to the next multiple of 8, every other byte through
// attr_putc).  identify_terminal() installs it on a real `bios` screen.
console::ByteSink* screen_message_sink();

// --- Screen operations, in the form of the current kind ---

// `bios`: a column above 79 becomes 79, a row above 24 becomes 24.
void move_cursor(int column, int row);
// One saved position; a second save replaces it.
void save_cursor();
void restore_cursor();
// Blanks the screen; the cursor ends at (0, 0).
void clear_screen();
// Blanks from (0, status_row + 1) to the end of the screen; the cursor
// stays at (0, status_row + 1).
void clear_work_area();
// Blanks from the cursor to the end of its row; the cursor stays.
void clear_to_eol();
// `bios`: not below column 0, not above column 79.  `ansi`: a count of 1
// sends the short sequence, any other count (0 included) the numbered one.
void cursor_left(int n);
void cursor_right(int n);
// Reverse video on or off for what is written from now on.
void highlight(bool on);
// Blanks rows 0 to status_row - 1; the cursor ends at (0, 0).
void clear_context_area();

// The screen's fixed rows (the context, the status line, the editor's
// heading) are written for 80 columns.  On an `ansi` terminal narrower
// than that, a row written while this is on is cut at the terminal's
// edge instead of running on into the rows below it; elsewhere it does
// nothing.  Questions and answers are not cut, so they stay readable.
void cut_rows_at_edge(bool on);
struct RowsCutAtEdge {
  RowsCutAtEdge() { cut_rows_at_edge(true); }
  ~RowsCutAtEdge() { cut_rows_at_edge(false); }
  RowsCutAtEdge(const RowsCutAtEdge&) = delete;
  RowsCutAtEdge& operator=(const RowsCutAtEdge&) = delete;
};
// The columns a fixed row may fill: 80, or the width of such a narrow
// terminal.  Its writers stop there, since a terminal that does not wrap
// writes every further character over its last column.
int row_width();
// Whether the screen in use moves to the next row by itself after a
// character in its last column (`bios`: the teletype does).
bool screen_wraps_after_last_column();

// --- Characters ---

// `ansi`: to the message stream through the text layer (a line feed goes
// out as CR LF).  `bios`: a line feed as CR then LF, a tab as blanks up
// to the next column that is a multiple of 8 (at least one), anything
// else through attr_putc().
void screen_putc(int c);
void screen_puts(const char* text);
// printf-style formatting, then screen_puts.
void screen_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// `bios` only: a byte of 0x20 or more is first written at the cursor
// with the current attribute; then every byte goes to the teletype
// service.
void attr_putc(int c);

// Writes out everything that is waiting (the message stream, and on a
// real `bios` screen the cells not yet drawn).  The key and answer
// readers do this before they wait.
void flush_screen();

}  // namespace correct

#endif  // SUITE_CORRECT_TERMINAL_H_
