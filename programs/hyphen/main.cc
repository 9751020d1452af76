// HYPHEN: applies a table of string changes to every word of standard
// format texts and writes the changed texts.
#include <cstdint>
#include <cstdio>

#include "common/console/command_line.h"
#include "common/console/console.h"
#include "common/console/file_name.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/console/visible_text.h"
#include "common/text/alphabet.h"
#include "common/text/fields.h"
#include "common/text/pool.h"
#include "common/text/trie.h"
#include "common/text/txtout.h"
#include "common/text/wordstream.h"
#include "programs/hyphen/change_ahead.h"
#include "programs/hyphen/change_matcher.h"
#include "programs/hyphen/change_memo.h"
#include "programs/hyphen/change_table.h"
#include "programs/hyphen/change_word.h"

namespace {

using console::kNameSize;

const console::ProgramAbout kAbout = {
    "hyphen", "WORD CHANGE  Version 2.3 (16-Jan-87)",
    "hyphen applies a table of string changes to every word of standard format\n"
    "texts (anywhere in a word, at its end, at its beginning, or to whole words)\n"
    "and writes each text, changed, to a new file.\n",
    "Each text goes to the file named at \"Output file:\" (by default the input's\n"
    "name with .chg) or, named \"-\", to the standard output.\n"};

// Decides whether answers need repeating: a terminal shows what is typed, but answers read from a
// file would leave no trace after their questions.
bool answers_redirected() { return !console::is_console(console::standard_input()); }

// Repeats an answer that came from a file, as the question's own echo.
void echo(const char* answer) {
  if (answers_redirected()) console::put_visible(console::message_stream(), answer);
}

// An empty answer takes the default, and a number below 1 is raised to 1 without asking again. No
// upper limit is set here.
int ask_trie_levels() {
  char answer[console::kAnswerSize];
  console::ask("\nMaximum number of levels in the trie: [99] ", answer, sizeof answer);
  if (answer[0] == '\0') return text::kDefaultTrieLevels;
  int levels = console::answer_number(answer);
  return levels < 1 ? 1 : levels;
}

// Asks until the answer is 0 to 3, with an empty line counting as 0; after a 5 the whole menu
// appears again. The echo comes after the loop, so only the accepted answer is repeated.
int ask_match_type() {
  char answer[console::kShortAnswerSize];
  int type;
  do {
    console::message_stream().print("\n%s\n%s\n%s\n%s\n%s\n%s", "Changes should be made:",
                                    "    0) anywhere within a word",
                                    "    1) only at the end of a word",
                                    "    2) only at the beginning of a word",
                                    "    3) only when the entire word is matched",
                                    "Type 0, 1, 2, or 3: [0] ");
    console::read_answer_line(answer, sizeof answer, console::standard_input());
    console::strip_newline(answer);
    type = answer[0] == '\0' ? 0 : console::answer_number(answer);
  } while (type < 0 || type > 3);
  echo(answer);
  return type;
}

void load_change_table(text::PoolAddress root, int trie_levels, int match_type) {
  char name[kNameSize];
  console::ask_quietly("\nChange table file: ", name, kNameSize);
  // The name is echoed only after opening, because a retry at the keyboard can put another name in
  // the buffer.
  console::Stream* table = console::ufopen(name, "r");
  echo(name);
  // After the name, which the notice of an old 8-bit table follows.
  table->skip_byte_order_mark();
  // The label lives to the end of the function, so pool messages during the load and the report
  // name this table.
  text::PoolLabel label("change table file", name);
  int32_t count = hyphen::load_change_table(*table, root, trie_levels, match_type);
  console::check_input(table, name);
  console::message_stream().print("\n%d changes loaded.", static_cast<int>(count));
  text::pool_report();
  console::close_stream(table);
}

// Changes the words of one input file into the output file.  Gives
// false when the input could not be read to its end: the output is then
// not written.
bool change_file(console::Stream* input, const char* input_name, text::MarkerList markers,
                 hyphen::ChangeMemo& changes) {
  char output_name[kNameSize];
  console::default_output_name(input_name, ".chg", output_name);
  // The fixed text of the question and the terminator take 18 bytes, so the 32 extra leave room
  // for the longest name.
  char question[kNameSize + 32];
  snprintf(question, sizeof question, "\nOutput file: [%s] ", output_name);
  char answer[kNameSize];
  console::ask_quietly(question, answer, kNameSize);
  if (answer[0] != '\0') console::copy_to_end(output_name, answer);
  console::Stream* output = console::ufopen_output(output_name);
  echo(output_name);
  text::take_line_ends(*output, *input);

  text::WordRecord record;
  int32_t words_read = 0;
  int32_t altered = 0;
  char changed[hyphen::kChangedWordSize];
  // On the terminal every piece is shown in visible form by TXTOUT.
  const bool ahead = !output->is_console();
  for (;;) {
    // Each true result means that records were already changed, written and counted, so the loop
    // tries again. On false, a single record goes the ordinary way below, and then the faster way
    // gets another chance.
    if (ahead &&
        hyphen::change_records_ahead(*input, *output, markers, changes, words_read, altered)) {
      console::check_output(output, "TXTOUT", output_name);
      continue;
    }
    if (!text::next_word(*input, record, words_read)) break;
    if (text::field_selected_without_pool_copy(markers, record)) {
      const char* result = changes.change_word(record.word, changed);
      // An unequal pointer means that a change applied, even if the spelling came out the same,
      // and the new word is then taken from `changed`. That buffer is used again for the next
      // word, so the record must be written before the loop goes round.
      if (result != record.word) {
        // The count stops at its largest value, since going past it would overflow a signed
        // integer.
        if (altered < INT32_MAX) ++altered;
        record.word = changed;
      }
    }
    text::TXTOUT(*output, record, output_name);
  }
  // The error state is read before the stream is closed, and it decides whether the output is
  // finished or discarded.
  const bool read_whole = !input->has_error();
  console::close_stream(input);
  if (read_whole)
    console::finish_output(output, "HYPHEN", output_name);
  else
    console::discard_cut_output(output, "HYPHEN", output_name);
  console::message_stream().print("\n%d words read, %d altered.",
                                  static_cast<int>(words_read), static_cast<int>(altered));
  return read_whole;
}

}  // namespace

// The order of the questions matters to answer files: alphabet, trie levels, match type, table,
// fields, then input and output names. The pool is set up before the trie's root is made in it,
// and the table is loaded before the matcher is built on that root. One memo serves all the input
// files, as the table no longer changes.
int main(int argc, char** argv) {
  console::answer_command_line(argc, argv, kAbout);
  console::install_fatal_end(console::fatal_exit);
  console::message_stream().print("\n%s\n", kAbout.banner);
  text::setup_alloc(60000, 7);
  text::ask_alphabetics(text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();
  const int trie_levels = ask_trie_levels();
  const text::PoolAddress root = text::trie_make_node();
  const int match_type = ask_match_type();
  load_change_table(root, trie_levels, match_type);
  const hyphen::ChangeMatcher matcher(root);
  hyphen::ChangeMemo changes(matcher);
  const text::MarkerList markers = text::load_marker_fields(nullptr);

  char input_name[kNameSize];
  console::ask_quietly("\nInput file: ", input_name, kNameSize);
  bool all_read = true;
  for (;;) {
    console::Stream* input = console::ufopen(input_name, "r");
    echo(input_name);
    // A file that was not read to its end does not stop the run; the remaining files are still
    // handled, and the failure shows only in the exit code.
    if (!change_file(input, input_name, markers, changes)) all_read = false;
    console::ask("\nNext input file: (<RETURN> if no more) ", input_name, kNameSize);
    if (input_name[0] == '\0') break;
  }
  console::end_pause("CON");
  console::end_program(all_read ? 0 : console::kIncompleteRunExit);
}
