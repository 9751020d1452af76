// The word stream with field selection and text output.  The input holds
// the alphabetics answer, a marker field file and the text.  Every text
// must come back from the records written out again, every letter in its
// own case: a UTF-8 text byte for byte but for its NUL bytes and what
// follows a Ctrl-Z; an old 8-bit text as the text layer reads it, its
// line ends written as its first one.
#include <algorithm>
#include <bit>
#include <cstring>

#include "common/text/alphabet.h"
#include "common/text/ascii.h"
#include "common/text/fields.h"
#include "common/text/pool.h"
#include "common/text/txtout.h"
#include "common/text/unicode.h"
#include "common/text/wordstream.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/plain_markers.h"

namespace {

// The text as the reader takes it: the first byte as it is, every later
// one through the text layer, up to a Ctrl-Z.  Then as the writer puts it.
std::string expected_output(const std::string& in) {
  const bool utf8 = text::unicode::is_valid_utf8(in);
  const size_t feed = in.find('\n');
  const bool crlf = feed != std::string::npos && feed > 0 && in[feed - 1] == '\r';
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    int c = static_cast<unsigned char>(in[i]);
    if (i > 0) {
      if (!utf8) c &= 0x7f;
      if (c == 0 || (c == '\r' && !utf8)) continue;
      if (c == 26) break;
    }
    if (c == '\n' && !utf8 && crlf) out += '\r';
    out += static_cast<char>(c);
  }
  return out;
}

void check_record_bounds(const text::WordRecord& r) {
  const char* begin = r.buffer;
  const char* end = r.buffer + text::record_bytes;
  auto inside = [&](const char* p) { return p >= begin && p < end; };
  if (r.marker && !inside(r.marker)) fuzz::finding("marker outside the record");
  if (!inside(r.after)) fuzz::finding("piece outside the record");
  if (r.word != r.matching || strlen(r.word) >= sizeof r.matching)
    fuzz::finding("word outside its matching form");
  if (r.after + r.after_length >= end) fuzz::finding("after-text runs past the record");
}

bool same_record(const text::WordRecord& a, const text::WordRecord& b) {
  auto piece = [](const text::WordRecord& r) {
    return std::string(r.after, static_cast<size_t>(r.after_length));
  };
  return (a.marker == nullptr) == (b.marker == nullptr) &&
         (!a.marker || strcmp(a.marker, b.marker) == 0) && strcmp(a.word, b.word) == 0 &&
         strcmp(a.as_read, b.as_read) == 0 && strcmp(a.delivered, b.delivered) == 0 &&
         piece(a) == piece(b) && a.case_code == b.case_code &&
         a.pieces_as_read == b.pieces_as_read;
}

// Field selection done plainly: a record with markers selects by the
// name after its last backslash (up to a blank, tab or line feed, at most
// 99 characters whatever their bytes, in NFC); one without keeps the selection in force.
class PlainSelection {
 public:
  PlainSelection(std::vector<std::string> markers, bool selected)
      : markers_(std::move(markers)), selected_(selected) {}
  int next(const text::WordRecord& r) {
    if (markers_.empty()) return 1;
    if (!r.marker) return selected_;
    std::string text = r.marker;
    std::string in_force = text.substr(text.rfind('\\'));
    in_force = in_force.substr(0, in_force.find_first_of(" \t\n\r"));
    in_force = fuzz::kept_marker_name(in_force);
    selected_ = std::find(markers_.begin(), markers_.end(), in_force) != markers_.end();
    return selected_;
  }

 private:
  std::vector<std::string> markers_;
  int selected_;
};

// A record seen ahead against the record the plain reading made of the
// same bytes: its pieces, its word's matching form and case, and the
// marker in force that field selection names.
bool same_as_ahead(const text::RecordsAhead& records, const text::RecordAhead& r,
                   const text::WordRecord& plain) {
  char form[text::record_bytes];
  const size_t length = records.word_form(r, form);
  const text::CaseCode case_code = records.word_case(r);
  const std::string marker(r.start, r.marker_length);
  const std::string after(r.after(), r.length - r.marker_length - r.word_length);
  std::string in_force;
  if (plain.marker) {
    in_force = strrchr(plain.marker, '\\');
    in_force = in_force.substr(0, in_force.find_first_of(" \t\n\r"));
  }
  return (r.marker_length > 0) == (plain.marker != nullptr) &&
         (!plain.marker || marker == plain.marker) &&
         std::string(r.word(), r.word_length) == plain.as_read && strcmp(form, plain.word) == 0 && length == strlen(plain.word) &&
         case_code == plain.case_code &&
         after == std::string(plain.after, static_cast<size_t>(plain.after_length)) &&
         std::string(r.marker_in_force()) == in_force && plain.pieces_as_read;
}

// The records of a block against the records the plain reading makes of
// the same bytes: one word each, lying where the block's next word does,
// as read, whose letters of two bytes the block knows, and the records'
// bytes the block's own.
bool same_as_block(const text::RecordsBlock& block, fuzz::MemoryInput& plain_in,
                   text::WordRecord& plain, int32_t& plain_words_read) {
  uint64_t starts = block.word_starts;
  size_t at = 0;
  for (int i = 0; i < block.records; ++i) {
    if (!text::next_word_plain(plain_in, plain, plain_words_read) || starts == 0) return false;
    const std::string marker = plain.marker ? plain.marker : "";
    const std::string word = plain.as_read;
    const std::string after(plain.after, static_cast<size_t>(plain.after_length));
    const int start = std::countr_zero(starts);
    starts &= starts - 1;
    const int length = std::countr_one(block.letters >> start);
    const bool two_byte = ((block.two_byte >> start) & (~uint64_t{0} >> (64 - length))) != 0;
    const bool high = std::any_of(word.begin(), word.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (static_cast<size_t>(start) != at + marker.size() ||
        std::string(block.start + start, static_cast<size_t>(length)) != word ||
        two_byte != high ||
        std::string(block.start + at, marker.size() + word.size() + after.size()) !=
            marker + word + after)
      return false;
    at += marker.size() + word.size() + after.size();
  }
  return starts == 0 && at == block.length && block.length < 64;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  fuzz::Parts parts(data, size);
  std::string alphabet_answer = parts.next();
  std::string marker_file = parts.next();
  std::string input = parts.rest();

  try {
    text::setup_alloc(60000, 7);
    console::standard_input().attach_memory_input(alphabet_answer);
    text::ask_alphabetics(text::alphabetics, text::non_alphabetics, text::alphabet_capacity);
    text::build_token_starts();
    text::MarkerList markers = 0;
    if (!marker_file.empty()) {
      std::string name = h.write_file("markers", marker_file);
      markers = text::load_marker_fields(name.c_str());
    }

    // The selection carries over from one input to the next; a record
    // whose marker is a lone backslash puts it in a known state.
    std::vector<std::string> listed = fuzz::markers_plainly(marker_file);
    char reset_buffer[] = "\\ ";
    text::WordRecord reset;
    reset.marker = reset_buffer;
    reset.word = reset_buffer + 2;
    reset.after = reset_buffer + 2;
    text::field_selected(markers, reset);
    bool lone_backslash_listed =
        std::find(listed.begin(), listed.end(), "\\") != listed.end();
    PlainSelection plain(markers ? listed : std::vector<std::string>{}, lone_backslash_listed);

    fuzz::MemoryInput in(input);
    fuzz::MemoryInput plain_in(input);
    fuzz::MemoryOutput out;
    text::take_line_ends(out, in);
    text::WordRecord record;
    text::WordRecord plain_record;
    int32_t words_read = 0;
    int32_t plain_words_read = 0;
    size_t records = 0;
    int turn = 0;
    for (;;) {
      // Every other time, the records waiting in the buffer are walked
      // over, each held to the plain reading, selected by its marker in
      // force and written from where it waits, as a program does; every
      // fourth time seen a block at a time where they can be.
      const bool walk = turn % 2 == 0;
      const bool blocks = turn % 4 == 0;
      ++turn;
      if (walk) {
        text::RecordsAhead ahead(in);
        text::RecordAhead r;
        text::RecordsBlock block;
        bool seen = false;
        for (;;) {
          if (blocks && ahead.next_block(block)) {
            seen = true;
            records += static_cast<size_t>(block.records);
            if (records > input.size()) fuzz::finding("more records than bytes of input");
            if (!same_as_block(block, plain_in, plain_record, plain_words_read))
              fuzz::finding("records seen in a block differ from the plain reading",
                            std::string(block.start, block.length));
            text::put_text_bytes(out, block.start, block.length);
            continue;
          }
          if (!ahead.next(r)) break;
          seen = true;
          if (++records > input.size()) fuzz::finding("more records than bytes of input");
          if (!text::next_word_plain(plain_in, plain_record, plain_words_read))
            fuzz::finding("the plain reading ended before a record seen ahead");
          if (!same_as_ahead(ahead, r, plain_record))
            fuzz::finding("a record seen ahead differs from the plain reading",
                          std::string(r.start, r.length));
          if (text::field_selected_by_marker(markers, r.marker_in_force()) !=
              plain.next(plain_record))
            fuzz::finding("a record seen ahead selected otherwise than the plain rule says",
                          std::string(r.start, r.marker_length));
          text::put_text_bytes(out, r.start, r.length);
        }
        ahead.take(in, words_read);
        if (seen) continue;
      }
      // A record seen ahead, where it waits, is the record next_word
      // reads: no marker, its word as read and the text after it are
      // its bytes, the word in small letters its matching form.
      text::WordAhead ahead;
      const bool seen_ahead = text::word_ahead(in, ahead);
      const std::string ahead_bytes =
          seen_ahead ? std::string(ahead.word, ahead.record_length) : std::string();
      if (!text::next_word(in, record, words_read)) {
        if (seen_ahead) fuzz::finding("a record seen ahead was not read", ahead_bytes);
        break;
      }
      if (seen_ahead) {
        std::string small = ahead_bytes.substr(0, ahead.word_length);
        for (char& c : small) c = text::to_small(c);
        const std::string pieces =
            std::string(record.as_read) +
            std::string(record.after, static_cast<size_t>(record.after_length));
        if (record.marker != nullptr || small != record.word || pieces != ahead_bytes)
          fuzz::finding("a record seen ahead differs from the record read", ahead_bytes);
      }
      if (++records > input.size()) fuzz::finding("more records than bytes of input");
      check_record_bounds(record);
      // Records read from the buffer are those of the plain reading.
      if (!text::next_word_plain(plain_in, plain_record, plain_words_read))
        fuzz::finding("the plain reading ended first");
      if (!same_record(record, plain_record))
        fuzz::finding("a record read from the buffer differs from the plain reading",
                      record.as_read);
      int selected = text::field_selected(markers, record);
      if (selected != 0 && selected != 1) fuzz::finding("selection neither 0 nor 1");
      if (markers == 0 && selected != 1) fuzz::finding("no marker list, yet not selected");
      if (selected != plain.next(record))
        fuzz::finding("field selected otherwise than the plain rule says",
                      record.marker ? record.marker : "(no marker)");
      text::TXTOUT(out, record, "out");
    }
    if (words_read != static_cast<int32_t>(records)) fuzz::finding("words_read miscounted");
    if (text::next_word_plain(plain_in, plain_record, plain_words_read))
      fuzz::finding("the plain reading found a record more");
    std::string want = expected_output(input);
    if (out.written() != want)
      fuzz::finding("text lost or changed on its way through the records",
                    "written: " + out.written() + "\nwanted:  " + want);
  } catch (const fuzz::Ended&) {
    // A fatal end (the pool exhausted by a huge marker file) is a result.
  }
  return 0;
}
