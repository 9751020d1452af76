#include "correct/status_line.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "correct/terminal.h"
#include "correct/word_characters.h"

namespace correct {
namespace {

StatusShown& shown() { return status_shown(); }

// The text written at (column, row) in reverse video, the work area's
// cursor and attribute kept.
void show_on_status_line(const char* text, int column, int row) {
  // A counter half shown would be read for another one.
  if (column + display_columns(text) > row_width()) return;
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

// A name as the status line shows it: whole when it takes at most
// kShownNameLength columns, otherwise "~" and as many of its last
// characters as fill the columns after it; never cut inside a character.
std::string shorten_name(const char* name) {
  std::string_view whole(name);
  if (display_columns(whole) <= kShownNameLength) return std::string(whole);
  return "~" + std::string(whole.substr(fitting_suffix_start(whole, kShownNameLength - 1)));
}

// Blanks that bring a text to `columns` columns (none when it is wider).
std::string padding(const std::string& text, int columns) {
  int width = display_columns(text);
  return std::string(width < columns ? static_cast<size_t>(columns - width) : 0, ' ');
}

}  // namespace

StatusCounters& status_counters() { return shown().counters; }

// Where each counter stands on the status line, in StatusCount's order.
struct CountField {
  int32_t StatusCounters::*count;
  int column;
};
constexpr CountField kCountFields[] = {
    {&StatusCounters::word_count, kWordColumn},
    {&StatusCounters::error_count, kErrorColumn},
    {&StatusCounters::autocor_count, kAutocorColumn},
    {&StatusCounters::exc_count, kExcColumn},
};

void raise_status_count(StatusCount which) {
  const CountField& field = kCountFields[static_cast<int>(which)];
  show_count(++(shown().counters.*field.count), field.column, screen_layout().status_row);
}

void set_status_file_names(const char* input, const char* output) {
  snprintf(shown().input_name, sizeof shown().input_name, "%s", input);
  snprintf(shown().output_name, sizeof shown().output_name, "%s", output);
}

void show_status_fields() {
  int row = screen_layout().status_row;
  show_file_names(shown().input_name, shown().output_name, kNamesColumn, row);
  for (const CountField& field : kCountFields) show_count(shown().counters.*field.count, field.column, row);
}

void set_status_program(const char* name) {
  snprintf(shown().program, sizeof shown().program, "%.6s", name);
}

void status_header(char* buffer) {
  char text[2 * kHeaderLength];
  snprintf(text, sizeof text, "%-6s%31s%s%7s%s%7s%s%6s%s", shown().program, "", "words", "", "Errors",
           "", "Autocor", "", "Exc");
  memcpy(buffer, text, kHeaderLength);
  buffer[kHeaderLength] = '\0';
}

void show_count(long value, int column, int row) {
  char text[24];
  snprintf(text, sizeof text, "%4ld", value);
  show_on_status_line(text, column, row);
}

// "%10s > %-10s", with the widths counted in columns.
void show_file_names(const char* input, const char* output, int column, int row) {
  std::string in = shorten_name(input);
  std::string out = shorten_name(output);
  std::string text = padding(in, 10) + in + " > " + out + padding(out, 10);
  show_on_status_line(text.c_str(), column, row);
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
