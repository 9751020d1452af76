#include "programs/hyphen/change_ahead.h"

#include <bit>
#include <cstring>
#include <string>

#include "common/text/letter_case.h"
#include "common/text/wordstream.h"
#include "programs/hyphen/change_word.h"

namespace hyphen {
namespace {

// The output from the first byte not yet written: the bytes up to a
// changed word go out as they are, then the word.
struct Writer {
  console::Stream& output;
  const char* unwritten;

  void replace(const char* word, size_t length, const char* result, text::CaseCode case_code) {
    output.put_raw_bytes(unwritten, static_cast<size_t>(word - unwritten));
    unwritten = word + length;
    if (case_code == text::CaseCode::lower) {
      output.put_raw_bytes(result, strlen(result));
      return;
    }
    const std::string with_capitals = text::with_capitals(result, case_code);
    output.put_raw_bytes(with_capitals.data(), with_capitals.size());
  }
};

// candidate: the word has a byte at least and is known to be one that
// may change (a word of ASCII that may_change_as_read let through).
void change_word_ahead(const text::RecordsAhead& records, const text::RecordAhead& record,
                       ChangeMemo& changes, Writer& writer, int32_t& altered,
                       bool candidate = false) {
  char form[text::record_bytes];
  char changed[kChangedWordSize];
  const size_t length = records.word_form(record, form);
  const char* result = candidate ? changes.change_candidate(form, length, changed)
                                 : changes.change_word(form, length, changed);
  if (result == form) return;
  if (altered < INT32_MAX) ++altered;
  // A change that gives the word back as it was leaves it as read.
  if (strcmp(result, form) == 0) return;
  writer.replace(record.word(), record.word_length, result, records.word_case(record));
}

// The words of a block: a word of ASCII that no change can touch, as
// its byte pairs in the text tell, is passed over without its matching
// form.
void change_block(const text::RecordsBlock& block, const text::RecordsAhead& records,
                  ChangeMemo& changes, Writer& writer, int32_t& altered) {
  const ChangeMatcher& matcher = changes.matcher();
  const uint64_t anywhere = matcher.anywhere_mask(block.start);
  text::RecordAhead word;  // each word as a record without a marker
  for (uint64_t starts = block.word_starts; starts != 0; starts &= starts - 1) {
    const int start = std::countr_zero(starts);
    const int length = std::countr_one(block.letters >> start);
    const uint64_t bits = (~uint64_t{0} >> (64 - length)) << start;
    word.start = block.start + start;
    word.word_length = static_cast<size_t>(length);
    word.ascii_word = (block.two_byte & bits) == 0;
    if (word.ascii_word &&
        !matcher.may_change_as_read(word.start, word.word_length, (anywhere & bits) != 0))
      continue;
    change_word_ahead(records, word, changes, writer, altered, word.ascii_word);
  }
}

}  // namespace

bool change_records_ahead(console::Stream& input, console::Stream& output,
                          text::MarkerList markers, ChangeMemo& changes, int32_t& words_read,
                          int32_t& altered, bool blocks) {
  text::RecordsAhead records(input);
  text::RecordAhead record;
  text::RecordsBlock block;
  Writer writer{output, records.here()};
  const bool use_blocks = blocks && markers == 0;
  bool seen = false;
  for (;;) {
    if (use_blocks && records.next_block(block)) {
      seen = true;
      change_block(block, records, changes, writer, altered);
      continue;
    }
    if (!records.next(record)) break;
    seen = true;
    if (markers != 0 && !text::field_selected_by_marker(markers, record.marker_in_force()))
      continue;
    change_word_ahead(records, record, changes, writer, altered);
  }
  if (!seen) return false;
  output.put_raw_bytes(writer.unwritten, static_cast<size_t>(records.here() - writer.unwritten));
  records.take(input, words_read);
  return true;
}

}  // namespace hyphen
