#include "correct/driver.h"

#include <cstdio>
#include <cstring>

#include "common/console/console.h"
#include "common/console/file_name.h"
#include "common/console/program_end.h"
#include "common/text/fields.h"
#include "common/text/txtout.h"
#include "common/text/wordstream.h"
#include "correct/check_word.h"
#include "correct/correction_run.h"
#include "correct/keyboard_input.h"
#include "correct/lists.h"
#include "correct/pool_notice.h"
#include "correct/settings.h"
#include "correct/status_line.h"
#include "correct/terminal.h"

namespace correct {
namespace {

using console::Stream;

// The state of the program's two early ends, which may come at any point
// and so are kept here rather than handed to them: whether the screen
// exists yet, and whether the fatal end is under way.
bool g_screen_in_use = false;
bool g_ending = false;

const char kOutputFacility[] = "TXTOUT";

// Closes the files of the file just corrected.  The output is flushed and
// checked first, so that a full disk is not taken for a finished file.
void close_files(FileInHand& file) {
  Stream* in = file.input;
  Stream* out = file.output;
  file.input = file.output = nullptr;
  console::close_stream(in);
  console::finish_output(out, kOutputFacility, file.output_name);
}

void open_files(FileInHand& file) {
  file.input = console::ufopen(file.input_name, "r");
  char default_name[console::kNameSize];
  default_output_name(file.input_name, default_name);
  screen_print("\nOutput file: [%s] ", default_name);
  char answer[console::kNameSize];
  read_reply(answer, sizeof answer);
  snprintf(file.output_name, sizeof file.output_name, "%s",
           answer[0] ? answer : default_name);
  file.output = console::ufopen(file.output_name, "w");
  text::take_line_ends(*file.output, *file.input);
}

// Gives true when the input could not be read to its end.
bool correct_one_file(CorrectionRun& run) {
  FileInHand& file = run.file;
  open_files(file);
  draw_status_header();
  status_counters() = StatusCounters();
  set_status_file_names(file.input_name, file.output_name);
  show_status_fields();
  const Settings& run_settings = run.settings;
  text::WordRecord& record = file.record;
  while (text::next_word(*file.input, record, file.words_read)) {
    raise_status_count(StatusCount::words);
    bool selected = text::field_selected(run_settings.markers, record) != 0;
    if (selected && static_cast<int>(strlen(record.word)) >= run_settings.min_length)
      record.word = check_word(run, record, *file.input);
    text::TXTOUT(*file.output, record, file.output_name);
  }
  bool read_failed = file.input->has_error();
  close_files(file);
  return read_failed;
}

void write_fatal_message(const char* format, const char* argument) {
  Stream& messages = console::message_stream();
  // The output-error message that check_output wrote before its notice
  // goes with the cleared screen and is written again.
  if (console::is_output_error_notice(format))
    messages.print("\n?%s-F-Output file error (disk may be full) -- ", kOutputFacility);
  if (strstr(format, "%s"))
    messages.print(format, argument);
  else
    messages.write_text(format);
}

// The message on a cleared screen, at its row.  A list that could not be
// saved is not forgotten with the cleared screen: its warning stands
// again just above the message, so that a user who answered "y" learns
// that the entries were lost.
void show_fatal_message(const char* format, const char* argument, const ListWarnings& warnings) {
  const ScreenLayout& layout = screen_layout();
  clear_screen();
  int row = layout.status_row + layout.page_lines - warnings.count;
  move_cursor(0, row < 0 ? 0 : row);
  show_list_warnings(warnings);
  write_fatal_message(format, argument);
}

}  // namespace

void screen_in_use() { g_screen_in_use = true; }

void default_output_name(char* input_name, char* output) {
  char* base = console::base_name(input_name);
  base[strcspn(base, ".")] = '\0';
  console::default_output_name(input_name, ".spl", output);
}


void correct_files(CorrectionRun& run) {
  FileInHand& file = run.file;
  console::break_guard(true);
  keep_pool_notice();
  screen_puts("\nInput file: ");
  read_reply(file.input_name, sizeof file.input_name);
  for (;;) {
    bool read_failed = correct_one_file(run);
    update_lists();
    // The list update has cleared the warning with the work area; the
    // user must not take the words read for the whole file.
    if (read_failed) screen_puts(text::read_error_warning);
    screen_puts("\nNext input file: (<RETURN> if no more) ");
    read_reply(file.input_name, sizeof file.input_name);
    if (file.input_name[0] == '\0') break;
  }
  console::break_guard(false);
}

void fatal_exit_with_lists(const char* format, const char* argument) {
  // A second fatal error, or a Ctrl-C, while this end runs ends at once.
  if (g_ending) console::end_run(true);
  g_ending = true;
  // The streams of the file in hand are closed when the program ends
  // (an output with a write error is closed already).
  FileInHand& file = correction_run().file;
  file.input = file.output = nullptr;
  if (!g_screen_in_use) {
    // Before the screen exists the message follows the dialogue; it
    // starts a line of its own.
    if (format[0] != '\n') console::message_stream().write_text("\n");
    write_fatal_message(format, argument);
    console::message_stream().write_text("\n");
    console::end_run(true);
  }
  ListWarnings warnings;
  if (lists_have_new_entries()) {
    // While the lists are offered the message stands at the top, above
    // the work area that their dialogue clears.
    clear_screen();
    write_fatal_message(format, argument);
    warnings = update_lists();
  }
  show_fatal_message(format, argument, warnings);
  console::message_stream().write_text("\n");
  console::end_run(true);
}

void break_dialogue() {
  console::break_guard(false);
  if (g_ending) console::end_run(true);
  // Reached at any point of the run: the run is its one place.
  FileInHand& file = correction_run().file;
  Stream* in = file.input;
  Stream* out = file.output;
  file.input = file.output = nullptr;
  bool copy_cut = false;
  if (in && out) {
    screen_puts("\nDo you wish to save the corrections made thus far? [y] ");
    read_reply(reply_buffer(), kReplySize);
    if (!console::answer_not_no(reply_buffer())) {
      console::close_stream(in);
      console::discard_output(out, file.output_name);
    } else {
      // The record in hand, then the rest of the input as it stands.
      text::TXTOUT(*out, file.record, file.output_name);
      // The word reader holds the first byte of the rest as the text
      // layer gave it (an eight-bit byte masked); the rest is read again
      // from its place, so that this byte too is copied as it stands.
      long rest = in->tell();
      if (rest >= 0 && !in->at_end()) in->seek(rest);
      for (int c = in->get_raw(); c != console::kEnd; c = in->get_raw()) out->put_raw(c);
      copy_cut = in->has_error();
      console::close_stream(in);
      // A copy cut short by a read error is not taken for the text.
      if (copy_cut)
        console::discard_cut_output(out, "TXTOUT", file.output_name);
      else
        console::finish_output(out, kOutputFacility, file.output_name);
    }
  } else if (in) {
    console::close_stream(in);
  }
  update_lists();
  console::end_run(copy_cut);
}

}  // namespace correct
