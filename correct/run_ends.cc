#include "correct/run_ends.h"

#include <cstring>
#include <string>

#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/text/txtout.h"
#include "correct/correction_run.h"
#include "correct/keyboard_input.h"
#include "correct/lists.h"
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

// The rest of the input after Ctrl-C and "save", copied as it stands; to
// the terminal a line at a time, its control characters shown visibly.
void copy_rest_of_input(console::Stream& in, console::Stream& out) {
  if (!out.is_console()) {
    for (int c = in.get_raw(); c != console::kEnd; c = in.get_raw()) out.put_raw(c);
    return;
  }
  std::string line;
  for (int c = in.get_raw(); c != console::kEnd; c = in.get_raw()) {
    line += static_cast<char>(c);
    // A long line is passed on in pieces, never inside a character.
    if (c != '\n' && (line.size() < 4096 || c >= 0x80 || c == '\r')) continue;
    text::put_text_bytes(out, line.data(), line.size());
    line.clear();
  }
  text::put_text_bytes(out, line.data(), line.size());
}

}  // namespace

void screen_in_use() { g_screen_in_use = true; }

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
    // The row may hold the suggestions offered under the word.
    clear_to_eol();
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
      copy_rest_of_input(*in, *out);
      copy_cut = in->has_error();
      console::close_stream(in);
      // A copy cut short by a read error is not taken for the text.
      if (copy_cut)
        console::discard_output(out, file.output_name);
      else
        console::finish_output(out, kOutputFacility, file.output_name);
    }
  } else if (in) {
    console::close_stream(in);
  }
  update_lists();
  // Said after the list update, which clears the work area.
  if (copy_cut)
    screen_print("\nTXTOUT-W-%s not written: the rest of the input could not be read to its end.\n",
                 file.output_name);
  console::end_run(copy_cut);
}

}  // namespace correct
