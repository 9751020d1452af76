// DRESKO: checks every word of standard format texts against the
// language's syllable structure and lists the words that do not fit.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/console/command_line.h"
#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/console/visible_text.h"
#include "common/text/alphabet.h"
#include "common/text/ascii.h"
#include "common/text/fields.h"
#include "common/text/letter_case.h"
#include "common/text/pool.h"
#include "common/text/txtout.h"
#include "common/text/wordstream.h"
#include "programs/dresko/report_line.h"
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

// A word the memory does not hold: respelt, checked and remembered.
[[gnu::noinline]] int judge_new(dresko::VerdictCache& cache, const dresko::VerdictCache::Key& key,
                                const syllable::ChangeIndex& respelling) {
  char respelt[syllable::kWordSize];
  const int verdict = syllable::check_syllables(onc, respelling.apply(key.word, respelt));
  cache.store(key, verdict);
  return verdict;
}

// Inline: most words are found in the memory.
inline int divides(dresko::VerdictCache& cache, const dresko::VerdictCache::Key& key,
                   const syllable::ChangeIndex& respelling) {
  const int verdict = cache.find(key);
  return verdict >= 0 ? verdict : judge_new(cache, key, respelling);
}

// The marks of progress, one a word ("." divides, "-" not checked), go
// to the messages in runs: the message stream looks at the clock with
// every byte it is given, once a run this way.  They are written before
// anything else goes to the messages and before the input is read again.
class ProgressMarks {
 public:
  explicit ProgressMarks(console::Stream& messages) : messages_(messages) {}
  ~ProgressMarks() { flush(); }
  void add(char mark) {
    if (count_ == sizeof marks_) flush();
    marks_[count_++] = mark;
  }
  void flush() {
    if (count_ > 0) messages_.put_raw_bytes(marks_, count_);
    count_ = 0;
  }

 private:
  console::Stream& messages_;
  char marks_[128];
  size_t count_ = 0;
};

// A record seen where it waits in the input (text::RecordsAhead): its
// word in its matching form and the key of its verdict, made a few
// records before it is judged, so that the verdict's places are on their
// way from the memory meanwhile.
struct SeenAhead {
  text::RecordAhead record;
  char form[text::record_bytes + 16];
  // A word of ASCII: whether it has a capital, its case code found only
  // when it is listed; any other: its case code.
  bool capitals = false;
  text::CaseCode case_code = text::CaseCode::lower;
  dresko::VerdictCache::Key key;
  // The verdict when the word was in its front place, else -1 (a verdict
  // once stored never changes, so it holds when the word is judged).
  int verdict = -1;
};

// waiting_end: the end of the bytes waiting in the input's buffer.
void see(const text::RecordsAhead& records, const char* waiting_end,
         const dresko::VerdictCache& cache, SeenAhead& seen) {
  const text::RecordAhead& record = seen.record;
  if (record.ascii_word) {
    dresko::VerdictCache::key_of_ascii(record.word(), record.word_length,
                                       static_cast<size_t>(waiting_end - record.word()),
                                       seen.form, &seen.capitals, &seen.key);
    seen.case_code = text::CaseCode::lower;  // unless it has a capital
  } else {
    records.word_form(record, seen.form);
    seen.case_code = records.word_case(record);
    seen.capitals = false;
    seen.key = dresko::VerdictCache::key_of(seen.form);
  }
  seen.verdict = cache.find_in_front(seen.key);
  if (seen.verdict < 0) cache.prefetch_set(seen.key);
}

// What one input file gives: its suspects, and whether it was read to
// its end.
struct FileCheck {
  console::Stream& messages;
  console::Stream& report;
  text::MarkerList markers;
  const syllable::ChangeIndex& respelling;
  dresko::VerdictCache& cache;
  ProgressMarks marks;
  // A report that takes the words' bytes as they are (a file of LF line
  // ends): put_visible and text writing would write them unchanged.
  const bool report_as_bytes = &report != &messages && !report.is_console() &&
                               report.line_end() == console::LineEnd::lf;
  int32_t suspects = 0;

  // A word of a selected field, in small letters with its key: "." when
  // it divides.
  bool fits(const dresko::VerdictCache::Key& key) { return fits(key, divides(cache, key, respelling)); }
  bool fits(const dresko::VerdictCache::Key&, int verdict) {
    if (!verdict) return false;
    marks.add('.');
    return true;
  }

  // A suspect: its report line, the word with the capitals that
  // case_code gives it.
  void list(const dresko::VerdictCache::Key& key, text::CaseCode case_code) {
    if (suspects < INT32_MAX) ++suspects;
    if (&report == &messages) marks.flush();
    if (case_code == text::CaseCode::lower) {
      console::put_visible_line(report, key.word, key.length);
      return;
    }
    // Capitals put back can take more bytes than the small letters
    // (ɐ, Ɐ): the word is written whole, not into the record.
    const std::string shown = text::with_capitals(key.word, case_code);
    console::put_visible_line(report, shown.data(), shown.size());
  }

  // A record seen ahead: selected by the marker in force it names, as
  // next_word's record would be.
  void judge_seen(const SeenAhead& seen) {
    const text::RecordAhead& record = seen.record;
    if (markers != 0 && !text::field_selected_by_marker(markers, record.marker_in_force())) {
      marks.add('-');
      return;
    }
    if (fits(seen.key, seen.verdict >= 0 ? seen.verdict : divides(cache, seen.key, respelling)))
      return;
    const text::CaseCode case_code =
        seen.capitals ? text::case_of(std::string_view(record.word(), record.word_length))
                      : seen.case_code;
    if (record.ascii_word && seen.key.length <= dresko::VerdictCache::kShortWord &&
        report_as_bytes) {
      // A short word of ASCII goes into the report's buffer as sixteen
      // bytes of its form (zeros after the word), its capitals put back
      // there and a line feed after it.
      if (char* room = report.direct_room(16)) {
        if (suspects < INT32_MAX) ++suspects;
        memcpy(room, seen.form, 16);
        dresko::put_ascii_capitals(room, seen.key.length, case_code);
        room[seen.key.length] = '\n';
        report.took_direct(seen.key.length + 1);
        return;
      }
    }
    list(seen.key, case_code);
  }

  void judge_record(const text::WordRecord& record) {
    if (!text::field_selected_without_pool_copy(markers, record)) {
      marks.add('-');
      return;
    }
    const dresko::VerdictCache::Key key = dresko::VerdictCache::key_of(record.word);
    if (!fits(key)) list(key, record.case_code);
  }
};

// words_read counts the words of every file of the run.  Gives false
// when the input could not be read to its end.  The records waiting in
// the input's buffer (text::RecordsAhead) are judged where they wait,
// without being read into a record, kSeenAhead at a time: all of them
// are seen, and the verdict's places of each asked for, before the first
// is judged, so that the memory is on its way meanwhile; nothing is read
// during the walk, so their bytes stay put.  The record that stops the
// walk is read by next_word once the records before it are judged and
// taken.
constexpr size_t kSeenAhead = 8;

bool check_file(console::Stream* input, const char* input_name, console::Stream* report,
                const char* report_name, text::MarkerList markers,
                const syllable::ChangeIndex& respelling, int32_t& words_read) {
  console::Stream& messages = console::message_stream();
  report->print("\nPossible misspelled words in %s:\n", input_name);
  dresko::VerdictCache& cache = verdicts();
  FileCheck check{messages, *report, markers, respelling, cache, ProgressMarks(messages)};
  text::WordRecord record;
  SeenAhead seen[kSeenAhead];
  for (;;) {
    text::RecordsAhead records(*input);
    const std::string_view waiting = input->waiting();
    const char* waiting_end = waiting.data() + waiting.size();
    size_t count;
    do {
      for (count = 0; count < kSeenAhead && records.next(seen[count].record); ++count)
        see(records, waiting_end, cache, seen[count]);
      for (size_t i = 0; i < count; ++i) check.judge_seen(seen[i]);
    } while (count == kSeenAhead);
    records.take(*input, words_read);
    check.marks.flush();
    if (!text::next_word(*input, record, words_read)) break;
    check.judge_record(record);
  }
  check.marks.flush();
  const bool read_whole = !input->has_error();
  console::close_stream(input);
  report->flush();
  console::check_output(report, "DRESKO", report_name);
  messages.print("\n%d possible errors in %s.", static_cast<int>(check.suspects), input_name);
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
