#include "common/text/wordstream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include <string>
#include <vector>

#include "common/text/alphabet.h"
#include "common/text/ascii.h"
#include "tests/support/text/test_streams.h"

namespace text {
namespace {

// The record and the count the tests read into.
WordRecord word_record;
int32_t words_read = 0;

constexpr CaseCode kLower = CaseCode::lower;
constexpr CaseCode kCap = CaseCode::capitalised;
constexpr CaseCode kAll = CaseCode::all_capitals;

struct Rec {
  const char* marker;  // nullptr: absent
  std::string word;
  std::string after;
  CaseCode code;
};

void use_alphabet(const char* extra) {
  DialogueCapture quiet("");
  setup_alphabetics(extra, alphabetics, non_alphabetics, alphabet_capacity);
  build_token_starts();
}

std::string show(const std::string& bytes) {
  std::string shown;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') shown += "\\n";
    else if (c < 32 || c > 126) shown += "<" + std::to_string(c) + ">";
    else shown += ch;
  }
  return shown;
}

struct Got {
  bool has_marker;
  std::string marker, word, after;
  CaseCode code;
};

std::vector<Got> read_all(const std::string& input, std::string* messages = nullptr) {
  DialogueCapture capture("");
  TestStream in;
  in.attach_memory_input(input);
  std::vector<Got> records;
  while (next_word(in, word_record, words_read)) {
    const WordRecord& r = word_record;
    records.push_back({r.marker != nullptr, r.marker ? r.marker : "", r.word,
                       std::string(r.after, static_cast<size_t>(r.after_length)), r.case_code});
    // The pieces lie in the record's own buffer and are terminated.
    EXPECT_EQ(r.after[r.after_length], '\0');
  }
  if (messages) *messages = capture.message_text();
  return records;
}

void expect_records(const std::string& input, const std::vector<Rec>& expected) {
  std::vector<Got> got = read_all(input);
  SCOPED_TRACE("input '" + show(input) + "'");
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    EXPECT_EQ(got[i].has_marker, expected[i].marker != nullptr);
    if (expected[i].marker) {
      EXPECT_EQ(show(got[i].marker), show(expected[i].marker));
    }
    EXPECT_EQ(show(got[i].word), show(expected[i].word));
    EXPECT_EQ(show(got[i].after), show(expected[i].after));
    EXPECT_EQ(static_cast<int>(got[i].code), static_cast<int>(expected[i].code));
  }
}

// A text of the pieces a record reader meets at its edges: markers, words
// of ASCII and of two- and three-byte letters, marks and signs, line ends
// with and without carriage returns, NUL, Ctrl-Z, bytes that break UTF-8,
// and runs longer than a record.
// Only the last pieces break UTF-8: a text of them is an old 8-bit one.
std::string random_text(std::mt19937& random, size_t length, bool broken) {
  static const char* const kPieces[] = {
      "\\lx ", "\\ge ", "\\", "\\a\\b\t", "dog", "Cat", "USA", "McDonald", "'tis", "i",
      " ", "  ", ", ", ".", "(", ")", "\n", "\r\n", "\r", "\t", "42", "-",
      "\xc5\x8b", "\xc4\x81", "\xc3\x89", "\xc9\x94", "\xcc\x81", "\xc2\xa1", "\xc2\xa0",
      "\xd7\x90", "\xe2\x80\x94", "\xe1\xb8\x80", "\xf0\x9f\x98\x80", "\xc5", "\x8b",
      "\xff", "\xc0\xaf", "\xe0\x80"};
  const size_t pieces = sizeof kPieces / sizeof *kPieces - (broken ? 0 : 5);
  std::string text;
  while (text.size() < length) {
    const size_t kind = random() % 100;
    if (kind == 0) {
      // Runs near a record's capacity, and longer.
      const size_t run = random() % 2 ? 85 + random() % 20 : 40 + random() % 120;
      text += std::string(run, "ab \\"[random() % 4]);
    } else if (kind == 1) {
      text += static_cast<char>(random() % 2 ? 0 : 26);
    } else {
      text += kPieces[random() % pieces];
    }
  }
  return text;
}

std::string record_text(const WordRecord& r) {
  std::string text = r.marker ? "marker '" + show(r.marker) + "' " : "no marker ";
  text += "word '" + show(r.word) + "' as read '" + show(r.as_read) + "' delivered '" +
          show(r.delivered) + "' after '" +
          show(std::string(r.after, static_cast<size_t>(r.after_length))) + "' case " +
          std::to_string(static_cast<int>(r.case_code)) + (r.pieces_as_read ? " as read" : "");
  return text;
}

// Records that word_ahead saw in the tests below; most usual records
// of a long text are.  And records that RecordsAhead saw, with markers
// and with letters of two bytes.
int records_seen_ahead = 0;
int marked_records_ahead = 0;
int two_byte_words_ahead = 0;

// The marker in force by the rule of field selection: from the last
// backslash of the marker text up to a blank, tab or line end.
std::string in_force_of(const char* marker) {
  if (!marker) return "";
  const std::string text = strrchr(marker, '\\');
  return text.substr(0, text.find_first_of(" \t\n\r"));
}

// A record seen ahead, as record_text shows a record read, and its
// marker in force.
std::string ahead_text(const RecordsAhead& records, const RecordAhead& r) {
  WordRecord record;
  char form[record_bytes];
  const size_t length = records.word_form(r, form);
  EXPECT_EQ(length, strlen(form));
  record.case_code = records.word_case(r);
  const std::string marker(r.start, r.marker_length);
  const std::string as_read(r.word(), r.word_length);
  const std::string after(r.after(), r.length - r.marker_length - r.word_length);
  record.marker = r.marker_length > 0 ? const_cast<char*>(marker.c_str()) : nullptr;
  record.word = form;
  strcpy(record.as_read, as_read.c_str());
  strcpy(record.delivered, form);
  record.after = const_cast<char*>(after.c_str());
  record.after_length = static_cast<int>(after.size());
  record.pieces_as_read = true;
  return record_text(record) + " in force '" + show(std::string(r.marker_in_force())) + "'" +
         (r.ascii_word ? " ascii" : "");
}

std::string in_force_text(const WordRecord& plain) {
  unsigned char high = 0;
  for (const char* p = plain.as_read; *p; ++p) high |= static_cast<unsigned char>(*p);
  return record_text(plain) + " in force '" + show(in_force_of(plain.marker)) + "'" +
         (high < 0x80 ? " ascii" : "");
}

int records_seen_in_blocks = 0;
int two_byte_words_in_blocks = 0;

// The records of a block, each held to the next record of the plain
// reading: its word lies where the block's next word does, as read, and
// the records' bytes add up to the block's.
void expect_block_as_plain(const RecordsBlock& block, TestStream& plain_in, WordRecord& plain,
                           int32_t& plain_count, const std::string& what) {
  const std::string bytes(block.start, block.length);
  ASSERT_GT(block.records, 0) << what;
  uint64_t starts = block.word_starts;
  size_t at = 0;
  for (int i = 0; i < block.records; ++i) {
    ASSERT_EQ(next_word_plain(plain_in, plain, plain_count), 1) << what;
    const std::string record = std::string(plain.marker ? plain.marker : "") + plain.as_read +
                               std::string(plain.after, static_cast<size_t>(plain.after_length));
    const std::string context = what + " block '" + show(bytes) + "' record " +
                                std::to_string(i + 1) + ", read as " + record_text(plain);
    ASSERT_NE(starts, 0u) << context;
    const int start = std::countr_zero(starts);
    starts &= starts - 1;
    const int length = std::countr_one(block.letters >> start);
    const uint64_t word_bits = (~uint64_t{0} >> (64 - length)) << start;
    EXPECT_EQ(bytes.substr(at, record.size()), record) << context;
    EXPECT_EQ(static_cast<size_t>(start), at + (plain.marker ? strlen(plain.marker) : 0))
        << context;
    EXPECT_EQ(bytes.substr(static_cast<size_t>(start), static_cast<size_t>(length)),
              plain.as_read) << context;
    const bool ascii = (block.two_byte & word_bits) == 0;
    const std::string as_read = plain.as_read;
    EXPECT_EQ(ascii, std::all_of(as_read.begin(), as_read.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << context;
    if (!ascii) ++two_byte_words_in_blocks;
    at += record.size();
  }
  EXPECT_EQ(starts, 0u) << what;
  EXPECT_EQ(at, block.length) << what << " block '" << show(bytes) << "'";
  records_seen_in_blocks += block.records;
}

// Walks the records waiting in fast_in, each held to the next record of
// the plain reading, then takes them; gives how many there were.
// blocks: records are seen a block at a time where they can be.
int walk_records_ahead(TestStream& fast_in, TestStream& plain_in, WordRecord& plain,
                       int32_t& fast_count, int32_t& plain_count, const std::string& what,
                       bool blocks) {
  // The usual record word_ahead sees is the first of the walk.
  WordAhead word;
  const bool word_seen = word_ahead(fast_in, word);
  RecordsAhead records(fast_in);
  RecordAhead r;
  RecordsBlock block;
  int seen = 0;
  for (;;) {
    if (blocks && seen > 0 && records.next_block(block)) {
      expect_block_as_plain(block, plain_in, plain, plain_count, what);
      EXPECT_EQ(records.here(), block.start + block.length) << what;
      seen += block.records;
      continue;
    }
    if (!records.next(r)) break;
    if (seen++ == 0 && word_seen) {
      ++records_seen_ahead;
      EXPECT_TRUE(r.marker_length == 0 && r.ascii_word && r.start == word.word &&
                  r.word_length == word.word_length && r.length == word.record_length)
          << what;
    }
    if (r.marker_length > 0) ++marked_records_ahead;
    if (!r.ascii_word) ++two_byte_words_ahead;
    EXPECT_EQ(records.here(), r.start + r.length) << what;
    EXPECT_EQ(next_word_plain(plain_in, plain, plain_count), 1) << what;
    EXPECT_EQ(ahead_text(records, r), in_force_text(plain)) << what << " record seen ahead";
  }
  EXPECT_TRUE(seen > 0 || !word_seen) << what << ": a word seen ahead, yet no record";
  records.take(fast_in, fast_count);
  return seen;
}

// A record read from the buffer is the record the character reader
// makes, on texts of every kind; every text is long enough to cross the
// buffer's end, so records that it cuts are read the plain way.
// Reads input both ways, record by record, and expects the same.
void expect_buffered_as_plain(const std::string& input, const std::string& what) {
  DialogueCapture capture("");
  TestStream fast_in, plain_in;
  fast_in.attach_memory_input(input);
  plain_in.attach_memory_input(input);
  WordRecord fast, plain;
  int32_t fast_count = 0, plain_count = 0;
  for (int n = 1;; ++n) {
    // Every other time, the records waiting are walked over and taken.
    if (n % 2 == 0 && walk_records_ahead(fast_in, plain_in, plain, fast_count, plain_count,
                                         what + " record " + std::to_string(n), n % 4 == 0) > 0) {
      ASSERT_EQ(fast_count, plain_count) << what << " record " << n;
      continue;
    }
    // A record seen ahead is the plain reading's record: no marker, the
    // word as read and the text after it are its bytes, the word in
    // small letters its matching form.
    WordAhead ahead;
    const bool seen_ahead = word_ahead(fast_in, ahead);
    const std::string ahead_bytes =
        seen_ahead ? std::string(ahead.word, ahead.record_length) : std::string();
    const int got = next_word(fast_in, fast, fast_count);
    const int want = next_word_plain(plain_in, plain, plain_count);
    ASSERT_EQ(got, want) << what << " record " << n;
    if (seen_ahead) {
      ++records_seen_ahead;
      ASSERT_TRUE(got) << what << " record " << n;
      std::string small = ahead_bytes.substr(0, ahead.word_length);
      for (char& c : small) c = to_small(c);
      const std::string pieces =
          std::string(plain.as_read) + std::string(plain.after, static_cast<size_t>(plain.after_length));
      EXPECT_TRUE(plain.marker == nullptr && small == plain.word && pieces == ahead_bytes)
          << what << " record " << n << " seen ahead as '" << show(ahead_bytes) << "' word "
          << ahead.word_length << ", read as " << record_text(plain);
    }
    if (!got) break;
    ASSERT_EQ(record_text(fast), record_text(plain))
        << what << " record " << n << " of input '" << show(input) << "'";
  }
  EXPECT_EQ(fast_count, plain_count) << what;
  EXPECT_EQ(fast_in.nuls_dropped(), plain_in.nuls_dropped()) << what;
}

// A record read from the buffer is the record the character reader
// makes, on texts of every kind; some texts are long enough to cross the
// buffer's end, so records that it cuts are read the plain way.
TEST(NextWord, ReadsFromTheBufferWhatThePlainReadingGives) {
  std::mt19937 random(19);
  const char* alphabets[] = {"~'", "", "-\xc9\x94"};
  for (int round = 0; round < 200; ++round) {
    use_alphabet(alphabets[round % 3]);
    expect_buffered_as_plain(
        random_text(random, round % 10 == 0 ? 150000 : 3000, round % 7 == 6),
        "round " + std::to_string(round));
  }
  EXPECT_GT(records_seen_ahead, 500);
  EXPECT_GT(marked_records_ahead, 500);
  EXPECT_GT(two_byte_words_ahead, 500);
  EXPECT_GT(records_seen_in_blocks, 500);
  EXPECT_GT(two_byte_words_in_blocks, 200);
  // Records at the capacity, one character either side, with and without
  // markers and letters of two bytes.  The first record of a stream
  // fills its buffer, so it is always read the plain way.
  use_alphabet("~'");
  for (const std::string marker : {"", "\\lx ", "\\a\\bb "})
    for (const std::string letter : {"a", "\xc5\x8b"})
      for (int word = 85; word <= 100; ++word)
        for (int after = 0; after <= 4; ++after) {
          std::string input = "x\n" + marker;
          for (int i = 0; i < word; ++i) input += letter;
          input += std::string(static_cast<size_t>(after), ' ') + "b\n";
          expect_buffered_as_plain(input, "word " + std::to_string(word) + " after " +
                                              std::to_string(after));
        }
}

// Every character of two bytes, in a word between letters of ASCII and
// alone, at the start of a word and after its capital: the walk's form
// of the word (small letters mapped character by character where NFC
// has nothing to do) is the plain reading's.
TEST(NextWord, EveryCharacterOfTwoBytesInAWordWalkedOver) {
  use_alphabet("~'");
  std::string text = "first\n";
  for (char32_t code = 0x80; code < 0x800; ++code) {
    char bytes[unicode::max_sequence];
    const std::string c(bytes, static_cast<size_t>(unicode::encode(code, bytes)));
    text += "a" + c + "B " + c + " " + c + "x\n\\lx Q" + c + c + ", ";
  }
  text += "last";
  const int walked = two_byte_words_ahead;
  expect_buffered_as_plain(text, "every character of two bytes");
  EXPECT_GT(two_byte_words_ahead - walked, 1000);
}

TEST(NextWord, CutsTextsIntoRecords) {
  use_alphabet("~'");
  struct Case {
    std::string input;
    std::vector<Rec> records;
  } cases[] = {
      {"Dog, cat.\n", {{nullptr, "dog", ", ", kCap}, {nullptr, "cat", ".\n", kLower}}},
      {"USA I McDonald", {{nullptr, "usa", " ", kAll}, {nullptr, "i", " ", kAll},
                          {nullptr, "mcdonald", "", kCap}}},
      {"'Tis iPod", {{nullptr, "'tis", " ", kCap}, {nullptr, "ipod", "", kLower}}},
      {"A. Ab AB A'b", {{nullptr, "a", ". ", kAll}, {nullptr, "ab", " ", kCap},
                        {nullptr, "ab", " ", kAll}, {nullptr, "a'b", "", kCap}}},
      {"\\hw apple\n\\gl fruit\n",
       {{"\\hw ", "apple", "\n", kLower}, {"\\gl ", "fruit", "\n", kLower}}},
      {"\\hw\n\\pt n\n", {{"\\hw\n\\pt ", "n", "\n", kLower}}},
      {"word\n\\dat 12/03/87\n", {{nullptr, "word", "\n", kLower}, {"\\dat 12/03/87\n", "", "", kLower}}},
      {"(a)", {{nullptr, "", "(", kLower}, {nullptr, "a", ")", kLower}}},
      {"word\\em x", {{nullptr, "word", "", kLower}, {"\\em ", "x", "", kLower}}},
      {"don't", {{nullptr, "don't", "", kLower}}},
      {"\\a\\b\tc", {{"\\a\\b\t", "c", "", kLower}}},
      // A UTF-8 text keeps its carriage returns; an 8-bit one drops them.
      {"a\r\nb\r\n", {{nullptr, "a", "\r\n", kLower}, {nullptr, "b", "\r\n", kLower}}},
      {"a\r\nb\xFF\r\n", {{nullptr, "a", "\n", kLower}, {nullptr, "b", "\x7f\n", kLower}}},
      {"\\hw\r\n\\pt n", {{"\\hw\r\n\\pt ", "n", "", kLower}}},
      {"ab\x1a cd", {{nullptr, "ab", "", kLower}}},
      {"x \xa1 y", {{nullptr, "x", " ! ", kLower}, {nullptr, "y", "", kLower}}},
      {"\\", {{"\\", "", "", kLower}}},
      {"42 ", {{nullptr, "", "42 ", kLower}}},
  };
  for (const Case& c : cases) expect_records(c.input, c.records);
}

// Letters and marks of any script make words; punctuation, symbols,
// spaces and digits end them.  The word is matched in its small letters
// and NFC; its case code is judged on Unicode's capitals.
TEST(NextWord, UnicodeLettersAndMarksMakeWords) {
  use_alphabet("~'");
  struct Case {
    std::string input;
    std::vector<Rec> records;
  } cases[] = {
      {"ph\xC3\xB4ne \xC5\x8B" "a caf\xC3\xA9",
       {{nullptr, "ph\xC3\xB4ne", " ", kLower}, {nullptr, "\xC5\x8B" "a", " ", kLower},
        {nullptr, "caf\xC3\xA9", "", kLower}}},
      {"\xC3\x89lan \xC5\x8A" "A \xCE\xA3\xCE\xB9",
       {{nullptr, "\xC3\xA9lan", " ", kCap}, {nullptr, "\xC5\x8B" "a", " ", kAll},
        {nullptr, "\xCF\x83\xCE\xB9", "", kCap}}},
      {"e\xCC\x81t\xC3\xA9!", {{nullptr, "\xC3\xA9t\xC3\xA9", "!", kLower}}},  // a combining mark
      {"\xC5\x8B\xCC\x81" "a", {{nullptr, "\xC5\x8B\xCC\x81" "a", "", kLower}}},
      {"\xC2\xABmot\xC2\xBB", {{nullptr, "", "\xC2\xAB", kLower}, {nullptr, "mot", "\xC2\xBB", kLower}}},
      {"\xCA\x94" "a\xCB\x88ka\xCB\x90 x", {{nullptr, "\xCA\x94" "a\xCB\x88ka\xCB\x90", " ", kLower},
                                          {nullptr, "x", "", kLower}}},
      {"\xC9\x9A\xC9\x9A end", {{nullptr, "\xC9\x9A\xC9\x9A", " ", kLower}, {nullptr, "end", "", kLower}}},
      {"\xC3\x9Ano", {{nullptr, "\xC3\xBAno", "", kCap}}},  // Ú holds the byte 0x9A
      {"x\xE2\x80\x99y a1b", {{nullptr, "x", "\xE2\x80\x99", kLower}, {nullptr, "y", " ", kLower},
                             {nullptr, "a", "1", kLower}, {nullptr, "b", "", kLower}}},
      {"\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82", {{nullptr, "\xE4\xB8\xAD\xE6\x96\x87", "\xE3\x80\x82", kLower}}},
      {"\\lx \xC5\x8B" "a\n", {{"\\lx ", "\xC5\x8B" "a", "\n", kLower}}},
  };
  for (const Case& c : cases) expect_records(c.input, c.records);
  // A character the alphabet names is a letter too.
  use_alphabet("\xE2\x80\x99");
  expect_records("x\xE2\x80\x99y", {{nullptr, "x\xE2\x80\x99y", "", kLower}});
  // The word as read is what a record written back holds.
  use_alphabet("~'");
  read_all("\xC3\x89" "cole");
  EXPECT_STREQ(word_record.as_read, "\xC3\x89" "cole");
}

std::string repeated(const std::string& character, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += character;
  return text;
}

std::string substituted(const std::string& text, const std::string& character) {
  std::string out;
  for (char c : text) out += c == 'a' ? character : std::string(1, c);
  return out;
}

// A record holds as many characters whatever their bytes: a text of any
// letters is cut where the same text in ASCII is cut, between two
// characters.
TEST(NextWord, ARecordCountsCharacters) {
  use_alphabet("~'");
  // The ASCII reference: a word after no marker keeps 98 letters.
  const std::string a98(98, 'a');
  expect_records(a98, {{nullptr, a98, "", kLower}});
  expect_records(a98 + "a x", {{nullptr, a98, "", kLower}, {nullptr, "a", " ", kLower},
                               {nullptr, "x", "", kLower}});
  const std::string layouts[] = {
      a98, a98 + "a", a98 + " x", std::string(97, 'a') + " x", std::string(200, 'a'),
      "\\hw " + std::string(93, 'a'), "\\hw " + std::string(94, 'a') + " x",
      "\\hw a\n\\gl " + std::string(90, 'a') + ".",
  };
  const char* kinds[] = {
      "\xC5\x8B",            // two bytes, U+014B
      "\xE1\xB8\x81",        // three bytes, U+1E01
      "\xF0\x90\x90\xA8",    // four bytes, U+10428
      "\xCC\x81",            // a combining mark, a character of its own
  };
  for (const std::string& layout : layouts) {
    const std::vector<Got> ascii = read_all(layout);
    for (const char* kind : kinds) {
      std::vector<Rec> expected;
      std::vector<std::string> markers;
      for (const Got& g : ascii) markers.push_back(substituted(g.marker, kind));
      for (size_t i = 0; i < ascii.size(); ++i)
        expected.push_back({ascii[i].has_marker ? markers[i].c_str() : nullptr,
                            substituted(ascii[i].word, kind), substituted(ascii[i].after, kind),
                            kLower});
      expect_records(substituted(layout, kind), expected);
    }
  }
  // Letters with their marks: two characters each, matched in NFC.
  const std::string accented = repeated("e\xCC\x81", 49);
  const std::string composed = repeated("\xC3\xA9", 49);
  expect_records(accented + accented,
                 {{nullptr, composed, "", kLower}, {nullptr, composed, "", kLower}});
  // The text after a word counts characters too.
  const std::string quotes = repeated("\xE2\x80\x9C", 97);
  expect_records("a" + quotes + "\xE2\x80\x9Cz",
                 {{nullptr, "a", quotes, kLower}, {nullptr, "", "\xE2\x80\x9C", kLower},
                  {nullptr, "z", "", kLower}});
}

// A word longer than its record is cut between grapheme clusters: a
// letter whose marks would not all fit begins the next record with them,
// and the input is read on from that letter (a reader that looks ahead
// and comes back, as VORBEX's context does, finds it there).
TEST(NextWord, ACutKeepsALetterWithItsMarks) {
  use_alphabet("~'");
  const std::string a97(97, 'a');
  const std::string acute = "\xCC\x81", dot = "\xCC\xA3";
  struct Case {
    std::string text;
    std::vector<std::string> words;  // as read
  } cases[] = {
      // The mark that did not fit takes its letter with it.
      {a97 + "e" + acute + " x", {a97, "e" + acute, "x"}},
      {std::string(96, 'a') + "e" + acute + dot, {std::string(96, 'a'), "e" + acute + dot}},
      {a97 + "\xC5\x8B" + acute, {a97, "\xC5\x8B" + acute}},
      // A Hangul syllable written in its letters (jamo) stays whole.
      {a97 + "\xE1\x84\x80\xE1\x85\xA1", {a97, "\xE1\x84\x80\xE1\x85\xA1"}},
      // After a marker the word holds 93 characters.
      {"\\hw " + std::string(92, 'a') + "o" + acute, {std::string(92, 'a'), "o" + acute}},
      {std::string(98, 'a') + acute, {a97, "a" + acute}},
      // Where a cluster ends at the cut, nothing moves.
      {std::string(98, 'a') + "\xC5\x8B", {std::string(98, 'a'), "\xC5\x8B"}},
      {std::string(96, 'a') + "e" + acute + "b", {std::string(96, 'a') + "e" + acute, "b"}},
      // A word that is all one cluster is cut between characters.
      {"e" + repeated(acute, 120), {"e" + repeated(acute, 97), repeated(acute, 23)}},
      // A NUL byte left out inside the word: its letters are not side by
      // side in the input, so the cut stays between characters.
      {a97 + "e" + std::string(1, '\0') + acute, {a97 + "e", acute}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input '" + show(c.text) + "'");
    DialogueCapture quiet("");
    TestStream in;
    in.attach_memory_input(c.text);
    std::vector<std::string> words;
    while (next_word(in, word_record, words_read)) {
      words.push_back(word_record.as_read);
      // Read on from where the input says it stands, as after a look
      // ahead: the same records follow.
      ASSERT_TRUE(in.seek(in.tell()));
    }
    EXPECT_EQ(words, c.words);
  }
  // The word is matched in NFC like any other.
  expect_records(a97 + "e" + acute, {{nullptr, a97, "", kLower}, {nullptr, "\xC3\xA9", "", kLower}});
}

TEST(NextWord, FirstByteOfTheInputIsTakenAsItIs) {
  use_alphabet("~'");
  using namespace std::string_literals;
  struct Case {
    std::string input;
    std::vector<Rec> records;
  } cases[] = {
      {"\0abc"s, {{nullptr, "", "\0"s, kLower}, {nullptr, "abc", "", kLower}}},
      {"\0\0 x\0y"s, {{nullptr, "", "\0 "s, kLower}, {nullptr, "xy", "", kLower}}},
      {"\r\nx", {{nullptr, "", "\r\n", kLower}, {nullptr, "x", "", kLower}}},
      {"\x1a" "ab\x1a" "cd", {{nullptr, "", "\x1a", kLower}, {nullptr, "ab", "", kLower}}},
      {"\xe1" "b", {{nullptr, "", "\xe1", kLower}, {nullptr, "b", "", kLower}}},
      {"\xdc" "hw x", {{nullptr, "", "\xdc", kLower}, {nullptr, "hw", " ", kLower},
                       {nullptr, "x", "", kLower}}},
      // Only the very first byte: later ones go through the text layer.
      {"a\0\xe2"s, {{nullptr, "ab", "", kLower}}},
  };
  for (const Case& c : cases) expect_records(c.input, c.records);
}

TEST(NextWord, AlphabetDecidesWhatAWordIs) {
  use_alphabet("-");
  expect_records("don't", {{nullptr, "don", "'", kLower}, {nullptr, "t", "", kLower}});
  expect_records("re-Do", {{nullptr, "re-do", "", kLower}});
  use_alphabet("\\");
  // A backslash still begins a marker, and now also continues a word.
  expect_records("x\\y z \\hw q", {{nullptr, "x\\y", " ", kLower}, {nullptr, "z", " ", kLower},
                                    {"\\hw ", "q", "", kLower}});
  use_alphabet(" ");
  // A blank declared alphabetic begins and continues words.
  expect_records("ab cd, e", {{nullptr, "ab cd", ",", kLower}, {nullptr, " e", "", kLower}});
}

// The reader keeps tables of the alphabet's sets; a new alphabet counts
// from the next record on, in the middle of a text as well.
TEST(NextWord, ANewAlphabetCountsFromTheNextRecord) {
  use_alphabet("~'");
  TestStream in;
  in.attach_memory_input("re-do re-do re-do");
  const char* const expected[][2] = {{"re", "-"}, {"do", " "}, {"re-do", " "}, {"re", "-"}};
  for (int i = 0; i < 4; ++i) {
    if (i == 2) use_alphabet("-");
    if (i == 3) use_alphabet("~'");
    ASSERT_EQ(next_word(in, word_record, words_read), 1) << "record " << i;
    EXPECT_STREQ(word_record.word, expected[i][0]) << "record " << i;
    EXPECT_STREQ(word_record.after, expected[i][1]) << "record " << i;
  }
}

TEST(NextWord, LongPiecesResumeInTheNextRecord) {
  use_alphabet("~'");
  std::string a(98, 'a'), b(22, 'b');
  // A word after no marker holds 98 characters.
  expect_records(a + b + " x", {{nullptr, a, "", kLower}, {nullptr, b, " ", kLower},
                                {nullptr, "x", "", kLower}});
  // A word of exactly 98 leaves no room for its after-text.
  expect_records(a + ", x", {{nullptr, a, "", kLower}, {nullptr, "", ", ", kLower},
                             {nullptr, "x", "", kLower}});
  // The cut is made on the word as read: the piece after it gets its own
  // case code.
  expect_records(std::string(97, 'a') + "Bc", {{nullptr, std::string(97, 'a') + "b", "", kLower},
                                               {nullptr, "c", "", kLower}});
  // After a marker: 4 characters of marker, 93 of word.
  expect_records("\\hw " + std::string(100, 'w'),
                 {{"\\hw ", std::string(93, 'w'), "", kLower},
                  {nullptr, std::string(7, 'w'), "", kLower}});
  // A marker holds 97 characters; the rest begins the next record.
  expect_records("\\" + std::string(120, 'm') + " word",
                 {{("\\" + std::string(96, 'm')).c_str(), "", "", kLower},
                  {nullptr, std::string(24, 'm'), " ", kLower},
                  {nullptr, "word", "", kLower}});
  // A marker that fills the record leaves the word for the next one.
  expect_records("\\" + std::string(94, 'm') + "  Word",
                 {{("\\" + std::string(94, 'm') + "  ").c_str(), "", "", kLower},
                  {nullptr, "word", "", kCap}});
  // After-texts hold 97 characters after a one-letter word.
  expect_records("a" + std::string(120, ' ') + "z",
                 {{nullptr, "a", std::string(97, ' '), kLower},
                  {nullptr, "", std::string(23, ' '), kLower},
                  {nullptr, "z", "", kLower}});
}

TEST(NextWord, CountsWordsAndReportsAtTheEnd) {
  use_alphabet("~'");
  words_read = 0;
  std::string messages;
  EXPECT_TRUE(read_all("", &messages).empty());
  EXPECT_EQ(messages, "\nINPUT: 0 words.\n");

  words_read = 5;
  EXPECT_EQ(read_all("(one) two", &messages).size(), 3u);
  EXPECT_EQ(messages, "\nINPUT: 8 words.\n");

  // The count never wraps.
  words_read = INT32_MAX - 1;
  EXPECT_EQ(read_all("a b c", &messages).size(), 3u);
  EXPECT_EQ(words_read, INT32_MAX);
  EXPECT_EQ(messages, "\nINPUT: 2147483647 words.\n");

  // A stream already at its end is not read again.
  words_read = 0;
  DialogueCapture capture("");
  TestStream in;
  in.attach_memory_input("x");
  EXPECT_EQ(next_word(in, word_record, words_read), 1);
  EXPECT_EQ(next_word(in, word_record, words_read), 0);
  EXPECT_EQ(next_word(in, word_record, words_read), 0);
  EXPECT_EQ(capture.message_text(), "\nINPUT: 1 words.\n\nINPUT: 1 words.\n");
}

// Every ASCII character a word can hold, in words of every length up to
// and past the sixteen bytes taken at once: the small letters of A-Z
// only, the word as read kept, in words that lie anywhere in the record.
TEST(NextWord, SmallLettersOfEveryAsciiCharacter) {
  std::string extra;
  for (int c = '!'; c <= '~'; ++c)
    if (!isalpha(c) && c != '\\') extra += static_cast<char>(c);
  use_alphabet(extra.c_str());
  std::mt19937 random(16);
  std::string alphabet = extra;
  for (int c = 'A'; c <= 'Z'; ++c) alphabet += static_cast<char>(c) + std::string(1, static_cast<char>(c + 32));
  std::string input = "x\n";
  std::vector<std::string> words;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    for (size_t n = 1 + random() % 20; n > 0; --n) word += alphabet[random() % alphabet.size()];
    words.push_back(word);
    input += (i % 7 == 0 ? "\\lx " : "") + word + std::string(1 + random() % 3, ' ');
  }
  DialogueCapture capture("");
  TestStream in;
  in.attach_memory_input(input);
  int32_t count = 0;
  ASSERT_TRUE(next_word(in, word_record, count));
  for (const std::string& word : words) {
    ASSERT_TRUE(next_word(in, word_record, count));
    std::string small = word;
    for (char& c : small) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    ASSERT_EQ(std::string(word_record.as_read), word);
    ASSERT_EQ(std::string(word_record.word), small) << word;
    ASSERT_EQ(std::string(word_record.delivered), small) << word;
  }
}

TEST(CaseOf, FollowsTheFirstTwoLetters) {
  struct Case {
    const char* word;
    CaseCode code;
  } cases[] = {
      {"", kLower},      {"-", kLower},      {"dog", kLower},   {"dOG", kLower},
      {"Dog", kCap},     {"DOG", kAll},      {"I", kAll},       {"I'", kCap},
      {"'Tis", kCap},    {"'TIS", kAll},     {"D-O", kAll},     {"D-o", kCap},
      {"McD", kCap},     {"A1", kCap},       {"~", kLower},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(case_of(c.word)), static_cast<int>(c.code)) << "word '" << c.word << "'";
}

TEST(NextWord, AReadErrorIsReportedAfterTheCount) {
  // The text lies at the end of a page whose next page is not mapped, read
  // through /proc/self/mem: the read gives the text, the next one fails.
  use_alphabet("~'");
  long page = sysconf(_SC_PAGESIZE);
  char* area = static_cast<char*>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(area, MAP_FAILED);
  ASSERT_EQ(munmap(area + page, page), 0);
  const char text[] = "one two";
  char* start = area + page - (sizeof text - 1);
  memcpy(start, text, sizeof text - 1);
  int fd = open("/proc/self/mem", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(lseek(fd, reinterpret_cast<off_t>(start), SEEK_SET), reinterpret_cast<off_t>(start));

  words_read = 0;
  DialogueCapture capture("");
  TestStream in;
  in.attach_handle(fd, false, true);
  std::vector<std::string> words;
  while (next_word(in, word_record, words_read)) words.push_back(word_record.word);
  EXPECT_TRUE(in.has_error());
  EXPECT_EQ(words, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(capture.message_text(),
            "\nINPUT: 2 words.\n"
            "\nINPUT-W-Read error: the input file could not be read to its end.\n");
  in.detach();
  munmap(area, page);
}

}  // namespace
}  // namespace text
