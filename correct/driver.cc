#include "correct/driver.h"

#include <cstdio>
#include <cstring>
#include <string>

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
#include "correct/word_characters.h"

namespace correct {
namespace {

using console::Stream;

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

// What the reading of a file said that the work area has cleared since.
struct InputNotices {
  bool read_failed = false;
  const char* not_utf8 = nullptr;  // Stream::not_utf8_noted
  std::string input_name;          // as the stream named it in its notice
  long nuls_dropped = 0;
};

// Says again, before the next file question, what the list update has
// cleared with the work area: the user must not take the words read for
// the whole file, nor an old 8-bit text's letters for kept.
void repeat_notices(const InputNotices& notices) {
  if (notices.read_failed) screen_puts(text::read_error_warning);
  if (notices.not_utf8) console::note_not_utf8(notices.input_name.c_str(), notices.not_utf8);
  if (notices.nuls_dropped > 0) screen_print(text::nul_bytes_warning, notices.nuls_dropped);
}

InputNotices correct_one_file(CorrectionRun& run) {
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
    // The minimum length counts letters, a letter with its marks as one.
    if (selected && character_count(record.word) >= run_settings.min_length)
      record.word = check_word(run, record, *file.input);
    text::TXTOUT(*file.output, record, file.output_name);
  }
  InputNotices notices;
  notices.read_failed = file.input->has_error();
  notices.not_utf8 = file.input->not_utf8_noted();
  notices.input_name = file.input->name();
  notices.nuls_dropped = file.input->nuls_dropped();
  close_files(file);
  return notices;
}

}  // namespace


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
    InputNotices notices = correct_one_file(run);
    update_lists();
    repeat_notices(notices);
    screen_puts("\nNext input file: (<RETURN> if no more) ");
    read_reply(file.input_name, sizeof file.input_name);
    if (file.input_name[0] == '\0') break;
  }
  console::break_guard(false);
}

}  // namespace correct
