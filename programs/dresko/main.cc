// DRESKO: checks every word of standard format texts against the
// language's syllable structure and lists the words that do not fit.
#include <cstdint>
#include <cstdio>

#include "common/console/command_line.h"
#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/console/visible_text.h"
#include "common/text/alphabet.h"
#include "common/text/ascii.h"
#include "common/text/fields.h"
#include "common/text/pool.h"
#include "common/text/txtout.h"
#include "common/text/wordstream.h"
#include "programs/dresko/sizes.h"
#include "programs/dresko/verdict_cache.h"
#include "syllable/change_index.h"
#include "syllable/changes.h"
#include "syllable/check.h"
#include "syllable/onc.h"

namespace {

using console::kNameSize;

const console::ProgramAbout kAbout = {
    "dresko", "SYLLABLE BASED SPELLING CHECK  Version 3.0 (16-Jan-87)",
    "dresko lists every word of standard format texts that cannot be divided into\n"
    "syllables of the language, as an ONC description of its letter groups and\n"
    "syllable patterns defines them; an orthography change table may respell each\n"
    "word before its check.\n",
    "The report goes to the file named at \"Output file:\", to the messages (con,\n"
    "the default) or, named \"-\", to the standard output:\n"
    "  dresko < answers | sort | uniq -c\n"};

syllable::TokenStorage<dresko::kOncTextSpace, dresko::kOncTokenSlots> token_storage;
syllable::onc_description onc;
syllable::change_table changes;

// Every fatal error of the run: the filled message, exit code 8.
void dresko_fatal_end(const char* format, const char* argument) {
  char message[512];
  snprintf(message, sizeof message, format, argument);
  console::message_stream().print("\n?DRESKO-%s\n", message);
  console::end_program(8);
}

syllable::ClassSeparator ask_separator() {
  char answer[console::kShortAnswerSize];
  console::ask("\nCharacter which separates ONC distribution classes: [\\] ", answer,
               sizeof answer);
  return syllable::separator_from_answer(answer);
}

void load_description(const syllable::ClassSeparator& separator) {
  char name[kNameSize];
  console::ask("\nONC file: ", name, kNameSize);
  onc.tokens.attach(&token_storage);
  syllable::load_onc(onc, name, separator);
}

void load_change_table() {
  char name[kNameSize];
  console::ask("\nOrthography change table file: [None] ", name, kNameSize);
  if (name[0] == '\0') return;
  syllable::load_change_file(changes, dresko::kChangeSpace, name);
}

// The verdict on each word as read: respelt and checked the first time,
// remembered after that.  Holds 262,144 words of up to 14 characters,
// 65,536 of up to 30 and 16,384 longer ones, in 8 MB at most.
dresko::VerdictCache& verdicts() {
  static dresko::VerdictCache cache(1u << 16, 1u << 14, 1u << 12);
  return cache;
}

int divides(const dresko::VerdictCache::Key& key, const syllable::ChangeIndex& respelling) {
  dresko::VerdictCache& cache = verdicts();
  int verdict = cache.find(key);
  if (verdict < 0) {
    char respelt[syllable::kWordSize];
    verdict = syllable::check_syllables(onc, respelling.apply(key.word, respelt));
    cache.store(key, verdict);
  }
  return verdict;
}

// A word of the usual record waiting in the input, in a field that is
// checked, whose verdict is remembered, is judged as it waits, without
// being read into a record: divides when it fits, suspect when not and
// its first letter is small (its report line is the word in small
// letters, as for a record).  Anything else goes to next_word.
enum class Ahead { not_judged, divides, suspect };

Ahead judge_word_ahead(console::Stream& input, text::MarkerList markers, text::WordAhead& ahead,
                       char* word) {
  static const text::WordRecord no_marker;
  if (!text::word_ahead(input, ahead) ||
      !text::field_selected_without_pool_copy(markers, no_marker))
    return Ahead::not_judged;
  // The word's matching form: its small letters, as next_word makes it.
  size_t first_letter = ahead.word_length;
  for (size_t i = 0; i < ahead.word_length; ++i) {
    const char c = ahead.word[i];
    if (first_letter == ahead.word_length && text::is_ascii_letter(c)) first_letter = i;
    word[i] = text::to_small(c);
  }
  word[ahead.word_length] = '\0';
  const int verdict = verdicts().find(dresko::VerdictCache::key_of(word));
  if (verdict > 0) return Ahead::divides;
  if (verdict == 0 && (first_letter == ahead.word_length || !text::is_capital(ahead.word[first_letter])))
    return Ahead::suspect;
  return Ahead::not_judged;
}

// words_read counts the words of every file of the run.  Gives false
// when the input could not be read to its end.
bool check_file(console::Stream* input, const char* input_name, console::Stream* report,
                const char* report_name, text::MarkerList markers,
                const syllable::ChangeIndex& respelling, int32_t& words_read) {
  console::Stream& messages = console::message_stream();
  report->print("\nPossible misspelled words in %s:\n", input_name);
  int32_t suspects = 0;
  text::WordRecord record;
  text::WordAhead ahead;
  char word_ahead[text::record_capacity];
  for (;;) {
    const Ahead judged = judge_word_ahead(*input, markers, ahead, word_ahead);
    if (judged != Ahead::not_judged) {
      text::skip_word_ahead(*input, ahead, words_read);
      if (judged == Ahead::divides) {
        messages.put_text('.');
        continue;
      }
      if (suspects < INT32_MAX) ++suspects;
      console::put_visible(*report, word_ahead, ahead.word_length);
      report->put_text('\n');
      continue;
    }
    if (!text::next_word(*input, record, words_read)) break;
    if (!text::field_selected_without_pool_copy(markers, record)) {
      messages.put_text('-');
      continue;
    }
    const dresko::VerdictCache::Key key = dresko::VerdictCache::key_of(record.word);
    if (divides(key, respelling)) {
      messages.put_text('.');
      continue;
    }
    if (suspects < INT32_MAX) ++suspects;
    // Capitals put back can take more bytes than the small letters
    // (ɐ, Ɐ): the word is written whole, not into the record.
    // A word of the text, on the terminal in visible form.
    if (record.case_code == text::CaseCode::lower)
      console::put_visible(*report, key.word, key.length);
    else
      console::put_visible(*report,
                           text::with_capitals(record.word, record.case_code).c_str());
    report->put_text('\n');
  }
  const bool read_whole = !input->has_error();
  console::close_stream(input);
  report->flush();
  console::check_output(report, "DRESKO", report_name);
  messages.print("\n%d possible errors in %s.", static_cast<int>(suspects), input_name);
  return read_whole;
}

}  // namespace

int main(int argc, char** argv) {
  console::answer_command_line(argc, argv, kAbout);
  console::install_fatal_end(dresko_fatal_end);
  console::Stream& messages = console::message_stream();
  messages.print("\n%s\n", kAbout.banner);
  text::setup_alloc(15000, 4);
  text::ask_alphabetics(text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
  text::build_token_starts();
  load_description(ask_separator());
  load_change_table();
  const syllable::ChangeIndex respelling(changes);
  const text::MarkerList markers = text::load_marker_fields(nullptr);

  char report_name[kNameSize];
  console::ask("\nOutput file: [con] ", report_name, kNameSize);
  if (report_name[0] == '\0') console::copy_to_end(report_name, "con");
  console::Stream* report = console::ufopen_output(report_name);

  char input_name[kNameSize];
  console::ask("\nInput file: ", input_name, kNameSize);
  console::Stream* input = console::ufopen(input_name, "r");
  messages.write_text("\n");
  int32_t words_read = 0;
  // A report that covers an input read in part is not put in place.
  bool all_read = true;
  for (;;) {
    if (!check_file(input, input_name, report, report_name, markers, respelling, words_read))
      all_read = false;
    console::ask("\nNext input file: (<RETURN> if no more) ", input_name, kNameSize);
    if (input_name[0] == '\0') break;
    input = console::ufopen(input_name, "r");
  }
  if (all_read)
    console::finish_output(report, "DRESKO", report_name);
  else
    console::discard_cut_output(report, "DRESKO", report_name);
  console::end_pause("con");
  console::end_program(all_read ? 0 : console::kIncompleteRunExit);
}
