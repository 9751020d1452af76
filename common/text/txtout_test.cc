#include "common/text/txtout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "common/console/program_end.h"
#include "common/console/ufopen.h"
#include "common/text/alphabet.h"
#include "common/text/unicode.h"
#include "tests/support/text/test_streams.h"

namespace text {
namespace {

// The record and the count the tests read into.
WordRecord word_record;
int32_t words_read = 0;

void use_alphabet(const std::string& extra) {
  DialogueCapture quiet("");
  setup_alphabetics(extra.c_str(), alphabetics, non_alphabetics, alphabet_capacity);
  build_token_starts();
}

std::string show(const std::string& bytes) {
  std::string shown;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') shown += "\\n";
    else if (c == '\r') shown += "\\r";
    else if (c < 32 || c > 126) shown += "<" + std::to_string(c) + ">";
    else shown += ch;
  }
  return shown;
}

// Reads input record by record and writes every record back.  change,
// when given, replaces the word of each record whose word it names.
std::string copy_text(const std::string& input, const char* from = nullptr, const char* to = nullptr) {
  DialogueCapture quiet("");
  TestStream in, out;
  std::string written;
  in.attach_memory_input(input);
  out.attach_memory_output(&written);
  take_line_ends(out, in);
  char own[record_bytes];
  while (next_word(in, word_record, words_read)) {
    if (from && strcmp(word_record.word, from) == 0) {
      snprintf(own, sizeof own, "%s", to);
      word_record.word = own;
    }
    TXTOUT(out, word_record, "out.txt");
  }
  out.flush();
  return written;
}

TEST(TXTOUT, WritesRecordsBackWithTheirCapitals) {
  use_alphabet("~'");
  struct Case {
    std::string input, output;
  } cases[] = {
      // A UTF-8 text (pure ASCII included) comes back byte for byte.
      {"McDonald iPod USA I Dog\n", "McDonald iPod USA I Dog\n"},
      {"'Tis 'TIS\r\n", "'Tis 'TIS\r\n"},
      {"\\hw apple\r\n\\pt n\n\\gl Fruit\n", "\\hw apple\r\n\\pt n\n\\gl Fruit\n"},
      {"(a) 12/03/87\n\\dat\n", "(a) 12/03/87\n\\dat\n"},
      {"ab\x1a" "cd", "ab"},
      {"\\lx ph\xC3\xB4ne \xC5\x8B" "a caf\xC3\xA9\r\n", "\\lx ph\xC3\xB4ne \xC5\x8B" "a caf\xC3\xA9\r\n"},
      {"Cafe\xCC\x81 \xC9\x9A\xC9\x9A \xC2\xABx\xC2\xBB\n", "Cafe\xCC\x81 \xC9\x9A\xC9\x9A \xC2\xABx\xC2\xBB\n"},
      // An old 8-bit text: its bytes masked, its carriage returns dropped,
      // and every line end written as its first one.
      {"caf\xE9\r\nb\nc\n", "cafi\r\nb\r\nc\r\n"},
      {"caf\xE9\nb\r\n", "cafi\nb\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(copy_text(c.input)), show(c.output)) << "input '" << show(c.input) << "'";
}

TEST(TXTOUT, ReplacedWordsTakeTheCapitalsOfTheWordRead) {
  use_alphabet("~'");
  EXPECT_EQ(copy_text("Teh, TEH teh.", "teh", "the"), "The, THE the.");
  EXPECT_EQ(copy_text("'Tis", "'tis", "'twas"), "'Twas");
  EXPECT_EQ(copy_text("Colour", "colour", "-1x"), "-1X");
  EXPECT_EQ(copy_text("Ab", "ab", "12"), "12");
  // Only a word left alone keeps its inner capitals.
  EXPECT_EQ(copy_text("McDonald iPod", "mcdonald", "macdonald"), "Macdonald iPod");
  EXPECT_EQ(copy_text("iPod", "ipod", "ipad"), "ipad");
  // A replacement that spells the word again is the word left alone.
  EXPECT_EQ(copy_text("McDonald", "mcdonald", "mcdonald"), "McDonald");
}

TEST(TXTOUT, KeepsANulThatBeginsTheFile) {
  use_alphabet("~'");
  using namespace std::string_literals;
  EXPECT_EQ(show(copy_text("\0abc\n"s)), show("\0abc\n"s));
  EXPECT_EQ(show(copy_text("\0 (x) y\0z"s)), show("\0 (x) yz"s));
}

TEST(RestoreCapitals, PutsBackUnicodeCapitals) {
  struct Case {
    const char* word;
    CaseCode code;
    const char* restored;
  } cases[] = {
      {"dog", CaseCode::lower, "dog"},         {"dog", CaseCode::capitalised, "Dog"},
      {"dog", CaseCode::all_capitals, "DOG"},  {"'tis", CaseCode::capitalised, "'Tis"},
      {"~-~", CaseCode::capitalised, "~-~"},   {"a-b", CaseCode::all_capitals, "A-B"},
      {"Xy", CaseCode::capitalised, "Xy"},     {"", CaseCode::all_capitals, ""},
      {"\xC3\xA9t\xC3\xA9", CaseCode::capitalised, "\xC3\x89t\xC3\xA9"},        // été
      {"\xC5\x8B" "a", CaseCode::all_capitals, "\xC5\x8A" "A"},               // ŋa
      {"\xCA\x94\xC9\x9Bn", CaseCode::capitalised, "\xCA\x94\xC6\x90n"},  // ʔɛn: ʔ has no case
      {"\xC7\x86" "ak", CaseCode::capitalised, "\xC7\x85" "ak"},              // ǆ takes title case
      {"e\xCC\x81t\xC3\xA9", CaseCode::capitalised, "\xC3\x89t\xC3\xA9"},  // written back in NFC
      {"\xC9\x90\xC9\x90\xC9\x90\xC9\x90\xC9\x90\xC9\x90\xC9\x90", CaseCode::all_capitals,
       "\xE2\xB1\xAF\xE2\xB1\xAF\xE2\xB1\xAF\xE2\xB1\xAF\xE2\xB1\xAF"},  // cut whole
  };
  for (const Case& c : cases) {
    char word[16];
    snprintf(word, sizeof word, "%s", c.word);
    restore_capitals(word, sizeof word, c.code);
    EXPECT_STREQ(word, c.restored) << "word '" << c.word << "' code " << static_cast<int>(c.code);
  }
}

[[noreturn]] void throwing_end(const char* format, const char* argument) {
  char text[200];
  snprintf(text, sizeof text, format, argument);
  throw std::runtime_error(text);
}

TEST(TXTOUT, WriteErrorDeletesTheOutputAndEnds) {
  use_alphabet("~'");
  char name[] = "/tmp/txtout_test_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  // A handle opened for reading cannot be written: every write fails.
  TestStream out;
  out.attach_handle(platform::open_file(name, platform::OpenMode::kRead), true, true);
  TestStream in;
  in.attach_memory_input("one two");
  console::install_fatal_end(throwing_end);
  DialogueCapture capture("");
  ASSERT_EQ(next_word(in, word_record, words_read), 1);
  TXTOUT(out, word_record, name);  // nothing has reached the file yet
  ASSERT_EQ(next_word(in, word_record, words_read), 1);
  out.flush();
  std::string ending;
  try {
    TXTOUT(out, word_record, name);
  } catch (const std::runtime_error& e) {
    ending = e.what();
  }
  console::install_fatal_end(nullptr);
  EXPECT_EQ(ending, std::string(name) + " deleted\n");
  EXPECT_EQ(capture.message_text(), "\n?TXTOUT-F-Output file error (disk may be full) -- ");
  EXPECT_FALSE(out.is_open());
  EXPECT_NE(access(name, F_OK), 0) << "the output file was not deleted";
}

// ---- Round trip: every record written back gives the text again. ----

bool is_token_start(int c) { return in_set(token_starts, c); }

// What copying should write, worked out plainly: the first byte as it
// is unless it begins a word or a marker; then the text layer's reading
// (NUL bytes left out, the text ended at a Ctrl-Z).  A UTF-8 text keeps
// every other byte as it was; an old 8-bit text has its bytes masked to
// 7 bits, its carriage returns dropped, and its line ends written as its
// first one.
std::string expected_copy(const std::string& input) {
  const bool utf8 = unicode::is_valid_utf8(input);
  const size_t first_feed = input.find('\n');
  const bool crlf = first_feed != std::string::npos && first_feed > 0 && input[first_feed - 1] == '\r';
  std::string text;
  size_t from = 0;
  const unsigned char first = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  if (!input.empty() && !(first < 0x80 && is_token_start(first)) &&
      !(utf8 && first >= 0x80)) {
    text += input[0];
    from = 1;
  }
  for (size_t i = from; i < input.size(); ++i) {
    int c = static_cast<unsigned char>(input[i]);
    if (!utf8) c &= 0x7f;
    if (c == 0 || (c == '\r' && !utf8)) continue;
    if (c == 26) break;
    if (c == '\n' && !utf8 && crlf) text += '\r';
    text += static_cast<char>(c);
  }
  return text;
}

class TextMaker {
 public:
  explicit TextMaker(unsigned seed) : random_(seed) {}

  std::string alphabet() {
    switch (pick(6)) {
      case 0: return "~'";
      case 1: return "-";
      case 2: return "\\'";
      case 3: return " ";
      case 4: return "";
      default: {
        // Up to 80 characters of codes the dialogue can carry.
        std::string extra;
        int length = pick(81);
        while (static_cast<int>(extra.size()) < length) {
          int c = 1 + pick(127);
          if (c != '\n' && c != '\r' && c != 26) extra += static_cast<char>(c);
        }
        return extra;
      }
    }
  }

  std::string text() {
    utf8_ = pick(2) == 0;
    switch (pick(3)) {
      case 0: return standard_format();
      case 1: return random_bytes(pick(400));
      default: return runs();
    }
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::string letter() {
    const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Letters of more than one byte: IPA, a combining mark, capitals,
    // a letter holding the byte 0x9A, a wide one, « ».
    static const char* const kWide[] = {"\xC3\xA9", "\xC5\x8B", "\xC5\x8A", "\xC9\x9B", "\xCA\x83",
                                        "\xCC\x81", "\xC9\x9A", "\xC3\x9A", "\xE4\xB8\xAD",
                                        "\xCB\x90", "\xC2\xAB", "\xC2\xBB", "\xF0\x9F\x98\x80"};
    if (utf8_ && pick(4) == 0) return kWide[pick(13)];
    return std::string(1, letters[pick(52)]);
  }
  std::string odd_byte() {
    if (utf8_) {
      static const char kOddAscii[] = {'\0', '\r', '\x1a', '\t', '\'', '~', '`', '\\'};
      char c = kOddAscii[pick(sizeof kOddAscii)];
      if ((c == '\x1a') && pick(8) != 0) c = '\0';
      return std::string(1, c);
    }
    static const char kOddBytes[] = {'\0', '\r', '\x1a', '\xe1', '\xc1', '\xdc', '\xff',
                                    '\x80', '\t', '\'', '~', '`', '\\', '\x8d'};
    char c = kOddBytes[pick(sizeof kOddBytes)];
    // A Ctrl-Z ends the text: keep it rare.
    if ((c == '\x1a') && pick(8) != 0) c = '\0';
    return std::string(1, c);
  }

  std::string standard_format() {
    std::string text;
    if (pick(4) == 0) text += odd_byte();
    int fields = 1 + pick(12);
    for (int f = 0; f < fields; ++f) {
      if (pick(5) != 0) {
        text += '\\';
        for (int k = 1 + pick(6); k > 0; --k)
          text += pick(4) ? letter() : std::string(1, static_cast<char>('0' + pick(10)));
        text += pick(3) ? " " : (pick(2) ? "\n" : "\r\n");
      }
      for (int w = pick(8); w > 0; --w) {
        for (int k = 1 + pick(10); k > 0; --k) text += pick(12) ? letter() : odd_byte();
        static const char* const kBetween[] = {" ", ", ", ".\n", " - ", "\r\n", "\t", "'", " (1) "};
        text += kBetween[pick(8)];
      }
      if (pick(2)) text += "\n";
    }
    return text;
  }

  std::string random_bytes(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      if (utf8_) {
        text += pick(3) ? std::string(1, static_cast<char>(pick(128))) : letter();
        if (text.back() == '\x1a' && pick(8) != 0) text.back() = 'x';
        continue;
      }
      char c = static_cast<char>(pick(256));
      if ((c == '\x1a' || c == '\x9a') && pick(8) != 0) c = 'x';
      text += c;
    }
    return text;
  }

  // Long runs of letters, blanks and markers, to reach the record's limits.
  std::string runs() {
    std::string text;
    for (int r = 1 + pick(8); r > 0; --r) {
      int length = pick(5) == 0 ? 90 + pick(130) : pick(20);
      switch (pick(5)) {
        case 0: text += '\\'; [[fallthrough]];
        case 1: for (int k = 0; k < length; ++k) text += letter(); break;
        case 2: text += std::string(static_cast<size_t>(length), ' '); break;
        case 3: text += random_bytes(length); break;
        default: text += "\\m" + std::to_string(length) + "\n"; break;
      }
    }
    return text;
  }

  std::mt19937 random_;
  bool utf8_ = false;
};

TEST(TXTOUT, CopyingEveryRecordGivesTheTextAsRead) {
  TextMaker maker(2024);
  for (int round = 0; round < 6000; ++round) {
    use_alphabet(maker.alphabet());
    std::string input = maker.text();
    std::string written = copy_text(input);
    std::string expected = expected_copy(input);
    SCOPED_TRACE("round " + std::to_string(round) + ", alphabetics '" + show(alphabetics) +
                 "', input '" + show(input) + "'");
    ASSERT_EQ(show(written), show(expected));
  }
}

}  // namespace
}  // namespace text
