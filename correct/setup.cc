/*
 * Puts the questions of the dialogue in a fixed order and loads what the answers name. Apart from
 * the exceptions list, the steps first try setup_answer, which takes a line from the setup file,
 * and ask on the console when it gives 0. The stream in setup_file() is the switch between the
 * two, so once the file has run out and been closed the remaining questions go to the console. The
 * trie root must be made before the corrections are loaded, and the separator read before the ONC
 * file.
 */
#include "correct/setup.h"

#include <cstdio>
#include <cstring>

#include "common/console/console.h"
#include "common/console/file_place.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/text/alphabet.h"
#include "common/text/pairs.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "correct/correction_run.h"
#include "correct/keyboard_input.h"
#include "correct/lists.h"
#include "correct/run_ends.h"
#include "correct/run_suggestions.h"
#include "correct/setup_file.h"
#include "correct/status_line.h"
#include "correct/terminal.h"

namespace correct {
namespace {

using console::Stream;

const char kVorbexBanner[] = "SYLLABLE BASED SPELLING CORRECTION  Version 2.0 (16-Jan-87)\n";
const char kQuimalBanner[] = "SPELLING CORRECTION  Version 2.0 (16-Jan-87)\n";
constexpr unsigned kPoolWanted = 60000;
constexpr unsigned kPoolReserveKb = 7;
constexpr int kQueryAnswerSize = console::kShortAnswerSize;  // three characters


Stream& messages() { return console::message_stream(); }

// Also clears the stream pointer and the name, so a second call closes nothing and setup_answer
// gives 0 from here on.
void close_setup_file() {
  if (setup_file().stream) console::close_stream(setup_file().stream);
  setup_file() = SetupFile();
}

void open_setup_file() {
  console::ask("\nSetup file: [none] ", setup_file().name, sizeof setup_file().name);
  // With no name the stream stays null and the questions go to the console.
  if (setup_file().name[0] == '\0') return;
  setup_file().stream = console::ufopen(setup_file().name, "r");
  // The first line is the file's title.
  console::skip_rest_of_line(*setup_file().stream);
}

// A line of the setup file without its line feed; false at the end.  The
// buffer keeps console::characters_in(size) characters; the rest of a
// longer line is read and dropped, so that it cannot become the next line.
bool read_setup_line(char* buffer, int size, Stream& file) {
  if (!console::read_line(buffer, size, console::characters_in(size), file)) return false;
  size_t length = strlen(buffer);
  if (length > 0 && buffer[length - 1] == '\n') {
    buffer[length - 1] = '\0';
  } else {
    // A missing line feed means that the line was cut at the buffer's size, or that it ends the
    // file without one.
    console::skip_rest_of_line(file);
  }
  return true;
}

// A number line: empty means the default.
int number_or(const char* line, int empty_value) {
  return line[0] == '\0' ? empty_value : console::answer_number(line);
}

void setup_alphabet() {
  char line[kSetupLineSize];
  if (setup_answer(line))
    text::setup_alphabetics(line, text::alphabetics, text::non_alphabetics,
                            text::alphabet_capacity);
  else
    text::ask_alphabetics(text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();
}

void setup_trie() {
  char line[kSetupLineSize];
  if (setup_answer(line))
    messages().print("\nAllowing %s levels in the trie", line[0] ? line : "99");
  else
    console::ask("\nMaximum number of levels in the trie: [99] ", line, sizeof line);
  WordLists& lists = word_lists();
  lists.trie_levels = number_or(line, text::kDefaultTrieLevels);
  if (lists.trie_levels < 1) lists.trie_levels = 1;
  // setup_corrections loads its pairs into this root, so the root must exist before it runs.
  lists.trie_root = text::trie_make_node();
}

// The message shows the number as answered, while the setting is raised to at least 1: a setup
// line of 0 prints 0 and stores 1.
void setup_min_length() {
  char line[kSetupLineSize];
  int value;
  if (setup_answer(line)) {
    value = number_or(line, 1);
    messages().print("\nChecking words %d letters long or longer", value);
  } else {
    console::ask("\nMinimum length of words to check: [1] ", line, sizeof line);
    value = number_or(line, 1);
  }
  settings().min_length = value < 1 ? 1 : value;
}

// The query answer keeps three characters (ask drops the rest of its
// line, so that it cannot become the next answer).
void ask_query(char* answer) {
  console::ask("\nQuery before any auto-correction? [y] ", answer, kQueryAnswerSize);
}

void setup_corrections() {
  WordLists& lists = word_lists();
  char* name = lists.correction_file.name;
  if (setup_answer(name)) {
    if (name[0]) messages().print("\nUsing %s as auto-corrections file", name);
  } else {
    console::ask("\nAuto-corrections file: [none] ", name, console::kNameSize);
  }
  // Without a file there is no query question either, so a setup file has no line for it and its
  // next line is the first exceptions file.
  if (name[0] == '\0') {
    settings().query_flag = false;
    return;
  }
  Stream* in = console::ufopen(name, "r");
  in->skip_byte_order_mark();
  text::PoolLabel label("auto-correction file", name);
  int32_t count = text::load_pairs(*in, lists.trie_root, lists.trie_levels);
  // A list read in part is never taken for the whole.
  console::check_input(in, name);
  messages().print("\nLoaded %d corrections", static_cast<int>(count));
  console::close_stream(in);

  char answer[kSetupLineSize];
  if (setup_answer(answer)) {
    // This only words the message; the setting comes from answer_not_no below, where an empty
    // answer counts as yes.
    bool no = answer[0] == 'n' || answer[0] == 'N';
    messages().print("\nThe program will%squery before any auto-correction", no ? " not " : " ");
  } else {
    ask_query(answer);
  }
  settings().query_flag = console::answer_not_no(answer);
  text::pool_report();
}

// The next exceptions file name; false at the end of the list.  From a
// setup file the lines are read directly: its end ends the list without
// a report.
bool next_exceptions_name(int i, char* name) {
  if (setup_file().stream) {
    // The end of the file leaves the stream open here, so the next setup_answer meets the end
    // again, reports it and closes the file.
    if (!read_setup_line(name, console::kNameSize, *setup_file().stream) || name[0] == '\0') {
      name[0] = '\0';
      return false;
    }
    messages().print("\nUsing %s as an exceptions file %d", name, i + 1);
    return true;
  }
  char question[64];
  snprintf(question, sizeof question, "\nExceptions file %d: (<RETURN> if no more) ", i + 1);
  console::ask(question, name, console::kNameSize);
  return name[0] != '\0';
}

void setup_exceptions() {
  WordLists& lists = word_lists();
  // The list ends at an empty name or when the slots are full. In the second case no empty line is
  // read, so a setup file must go straight on with the answer to the next question.
  for (int i = 0; i < kExceptionFileSlots; ++i) {
    if (!next_exceptions_name(i, lists.exception_files[i].name)) break;
    lists.exception_file_count = i + 1;
    load_exceptions(i);
  }
}

syllable::ClassSeparator setup_separator() {
  char line[kSetupLineSize];
  if (setup_answer(line)) {
    const syllable::ClassSeparator separator = syllable::separator_from_answer(line);
    messages().print("\nUsing %s to separate ONC distribution classes", separator.bytes);
    return separator;
  }
  console::ask("\nCharacter which separate ONC distribution classes: [\\] ", line, sizeof line);
  return syllable::separator_from_answer(line);
}

void setup_onc(const syllable::ClassSeparator& separator) {
  // setup_answer needs room for kSetupLineSize bytes, which setup.h sets equal to kNameSize, so it
  // can fill a name buffer directly.
  char name[console::kNameSize];
  if (setup_answer(name))
    messages().print("\nUsing %s as ONC file", name);
  else
    console::ask("\nONC file: ", name, sizeof name);
  syllable::load_onc(onc(), name, separator);
}

void setup_changes() {
  char name[console::kNameSize];
  if (setup_answer(name)) {
    if (name[0]) messages().print("\nUsing %s as orthography change table file", name);
  } else {
    console::ask("\nOrthography change table file: [none] ", name, sizeof name);
  }
  // have_changes keeps the false that reset_settings gave it.
  if (name[0] == '\0') return;
  syllable::load_change_file(settings().changes, kVorbexChangeSpace, name);
  settings().have_changes = true;
}

// Without a setup line, load_marker_fields puts the question and reads the answer itself.
void setup_fields() {
  char line[kSetupLineSize];
  if (setup_answer(line))
    settings().markers = text::load_marker_fields_from_setup(line);
  else
    settings().markers = text::load_marker_fields(nullptr);
}

}  // namespace

int setup_answer(char* buffer) {
  buffer[0] = '\0';
  if (!setup_file().stream) return 0;
  if (read_setup_line(buffer, kSetupLineSize, *setup_file().stream)) return 1;
  messages().write_text("\nRead error on set-up");
  // The place must be shown before close_setup_file, which drops the stream it is taken from.
  console::show_file_place(*setup_file().stream);
  close_setup_file();
  return 0;
}

void setup_questions(Program program) {
  // A setup file still open from an earlier run is closed first, so that it cannot supply answers
  // to this one.
  close_setup_file();
  reset_settings(program);
  reset_word_lists();
  messages().print("\n%s\n", program == Program::vorbex ? kVorbexBanner : kQuimalBanner);
  text::setup_alloc(kPoolWanted, kPoolReserveKb);
  open_setup_file();
  setup_alphabet();
  setup_trie();
  setup_min_length();
  setup_corrections();
  setup_exceptions();
  if (program == Program::vorbex) {
    const syllable::ClassSeparator separator = setup_separator();
    setup_onc(separator);
    setup_changes();
  }
  setup_fields();
  close_setup_file();
  // Comes after the last question, when the lists have been loaded.
  CorrectionRun& run = correction_run();
  run.suggestions.prepare(run.settings, run.onc, run.lists);
}

CorrectionRun& setup_dialogue(Program program) {
  // Both handlers go in before the first question, so that a fatal end or a break during the
  // dialogue already finds them.
  console::install_fatal_end(fatal_exit_with_lists);
  console::install_break_end(break_dialogue);
  set_status_program(program == Program::quimal ? "QUIMAL" : "VORBEX");
  setup_questions(program);
  identify_terminal();
  draw_status_header();
  screen_in_use();
  return correction_run();
}

}  // namespace correct
