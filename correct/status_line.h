// The status line of the correction programs: a header in reverse video
// on row status_row, with the file names and four counters written over
// it.
//
//   VORBEX  in-name > out-name      1234 words  1234 Errors  1234 Autocor  1234 Exc
//
// The counters are shown with "%4d" at columns 32, 44, 57 and 70, one
// blank before their labels; the file names with "%10s > %-10s" from
// column 7, widths counted in display columns.  A name wider than
// kShownNameLength columns is shown as "~" and as many of its last
// characters as fill kShownNameLength - 1 columns (never half a
// character), so the names never reach the first counter.
#ifndef SUITE_CORRECT_STATUS_LINE_H_
#define SUITE_CORRECT_STATUS_LINE_H_

#include <cstdint>

#include "common/console/ufopen.h"

namespace correct {

constexpr int kNamesColumn = 7;
constexpr int kWordColumn = 32;
constexpr int kErrorColumn = 44;
constexpr int kAutocorColumn = 57;
constexpr int kExcColumn = 70;
constexpr int kHeaderLength = 78;
constexpr int kShownNameLength = 11;

// The counters of the file being corrected.  The driver sets them to 0
// at the start of every file; whoever raises one shows it with show_count.
struct StatusCounters {
  int32_t word_count = 0;
  int32_t error_count = 0;
  int32_t autocor_count = 0;
  int32_t exc_count = 0;
};
StatusCounters& status_counters();

// What the status line shows.
struct StatusShown {
  StatusCounters counters;
  char program[8] = "VORBEX";
  char input_name[console::kNameSize] = {};
  char output_name[console::kNameSize] = {};
};
// What the run's status line shows (kept in the correction run,
// correction_run.h).
StatusShown& status_shown();

// Raises one counter by 1 and shows it at once.
// (In the order of the status line.)
enum class StatusCount { words, errors, autocor, exc };
void raise_status_count(StatusCount which);

// The names of the file being corrected, kept here for every drawing of
// the status line (the input name as shown, without its extension).
void set_status_file_names(const char* input, const char* output);

// Writes the kept file names and the four counters over the header.
void show_status_fields();

// The six-character program name that begins the header ("VORBEX" until
// set; QUIMAL sets "QUIMAL").
void set_status_program(const char* name);

// The header text: the program name, then blanks and the four labels
// ("words" at column 37, "Errors" at 49, "Autocor" at 62, "Exc" at 75).
// buffer holds at least kHeaderLength + 1 bytes.
void status_header(char* buffer);

// Writes value as "%4d" at (column, row) in reverse video; the cursor and
// the attribute in use are as they were afterwards.
void show_count(long value, int column, int row);

// The same frame around "%10s > %-10s" with the two names, shortened as
// said above.
void show_file_names(const char* input, const char* output, int column, int row);

// Clears the screen and writes the header on row status_row in reverse
// video; the cursor ends at (0, status_row + 1).  File names and
// counters are gone until they are written again.
void draw_status_header();

}  // namespace correct

#endif  // SUITE_CORRECT_STATUS_LINE_H_
