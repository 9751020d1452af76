#include "correct/status_line.h"

#include <cstdio>
#include <cstring>

#include "correct/terminal.h"

namespace correct {
namespace {

// What the status line shows.
StatusCounters g_counters;
char g_program[8] = "VORBEX";
char g_input_name[console::kNameSize] = {};
char g_output_name[console::kNameSize] = {};

// The text written at (column, row) in reverse video, the work area's
// cursor and attribute kept.
void show_on_status_line(const char* text, int column, int row) {
  // A counter half shown would be read for another one.
  if (column + static_cast<int>(strlen(text)) > row_width()) return;
  RowsCutAtEdge cut;
  save_cursor();
  move_cursor(0, row);
  highlight(true);
  move_cursor(column, row);
  screen_puts(text);
  move_cursor(79, row);
  highlight(false);
  restore_cursor();
}

void shorten_name(const char* name, char* shown) {
  size_t length = strlen(name);
  if (length <= static_cast<size_t>(kShownNameLength)) {
    memcpy(shown, name, length + 1);
    return;
  }
  shown[0] = '~';
  memcpy(shown + 1, name + length - (kShownNameLength - 1), kShownNameLength);
}

}  // namespace

StatusCounters& status_counters() { return g_counters; }

void raise_status_count(StatusCount which) {
  int row = screen_layout().status_row;
  switch (which) {
    case StatusCount::words:
      show_count(++g_counters.word_count, kWordColumn, row);
      break;
    case StatusCount::errors:
      show_count(++g_counters.error_count, kErrorColumn, row);
      break;
    case StatusCount::autocor:
      show_count(++g_counters.autocor_count, kAutocorColumn, row);
      break;
    case StatusCount::exc:
      show_count(++g_counters.exc_count, kExcColumn, row);
      break;
  }
}

void set_status_file_names(const char* input, const char* output) {
  snprintf(g_input_name, sizeof g_input_name, "%s", input);
  snprintf(g_output_name, sizeof g_output_name, "%s", output);
}

void show_status_fields() {
  int row = screen_layout().status_row;
  show_file_names(g_input_name, g_output_name, kNamesColumn, row);
  show_count(g_counters.word_count, kWordColumn, row);
  show_count(g_counters.error_count, kErrorColumn, row);
  show_count(g_counters.autocor_count, kAutocorColumn, row);
  show_count(g_counters.exc_count, kExcColumn, row);
}

void set_status_program(const char* name) {
  snprintf(g_program, sizeof g_program, "%.6s", name);
}

void status_header(char* buffer) {
  char text[2 * kHeaderLength];
  snprintf(text, sizeof text, "%-6s%31s%s%7s%s%7s%s%6s%s", g_program, "", "words", "", "Errors",
           "", "Autocor", "", "Exc");
  memcpy(buffer, text, kHeaderLength);
  buffer[kHeaderLength] = '\0';
}

void show_count(long value, int column, int row) {
  char text[24];
  snprintf(text, sizeof text, "%4ld", value);
  show_on_status_line(text, column, row);
}

void show_file_names(const char* input, const char* output, int column, int row) {
  char in[kShownNameLength + 1];
  char out[kShownNameLength + 1];
  shorten_name(input, in);
  shorten_name(output, out);
  char text[2 * kShownNameLength + 8];
  snprintf(text, sizeof text, "%10s > %-10s", in, out);
  show_on_status_line(text, column, row);
}

void draw_status_header() {
  clear_screen();
  int row = screen_layout().status_row;
  move_cursor(0, row);
  highlight(true);
  char header[kHeaderLength + 1];
  status_header(header);
  if (row_width() < kHeaderLength) header[row_width()] = '\0';
  {
    RowsCutAtEdge cut;
    screen_puts(header);
  }
  highlight(false);
  move_cursor(0, row + 1);
}

}  // namespace correct
