#include "common/console/stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace console {
namespace {

std::string read_all_text(const std::string& input) {
  Stream s;
  s.attach_memory_input(input);
  std::string out;
  for (int c; (c = s.get_text()) != kEnd;) out += static_cast<char>(c);
  return out;
}

TEST(TextLayer, ReadingFiltersBytes) {
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {std::string("a\0b", 3), "ab"},
      {"ab\x1a" "cd", "ab"},
      {"\xe9", "i"},  // 233 reads as 105
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all_text(c.input), c.expected) << "input '" << c.input << "'";
}

TEST(TextLayer, CtrlZEndStaysSet) {
  Stream s;
  s.attach_memory_input("a\x1a" "b");
  EXPECT_EQ(s.get_text(), 'a');
  EXPECT_EQ(s.get_text(), kEnd);
  EXPECT_TRUE(s.at_end());
  EXPECT_EQ(s.get_raw(), kEnd);
}

TEST(RawLayer, KeepsEveryByte) {
  std::string input("\r\n\x1a\xe9", 4);
  Stream s;
  s.attach_memory_input(input);
  std::string out;
  for (int c; (c = s.get_raw()) != kEnd;) out += static_cast<char>(c);
  EXPECT_EQ(out, input);
}

TEST(Pushback, GivesTheFilteredCharacterAgainAndKeepsItsPosition) {
  Stream s;
  s.attach_memory_input("\r\r\xe9x");
  int c = s.get_text();
  EXPECT_EQ(c, 'i');
  s.unget(c);
  EXPECT_EQ(s.tell(), 2);
  EXPECT_EQ(s.get_raw(), 'i');
  EXPECT_EQ(s.tell(), 3);
  EXPECT_EQ(s.get_raw(), 'x');
  ASSERT_TRUE(s.seek(2));
  EXPECT_EQ(s.get_raw(), 0xe9);
}

TEST(RawLayer, ReadsInBulkAfterThePushedBackCharacter) {
  Stream s;
  s.attach_memory_input("abcdef");
  EXPECT_EQ(s.get_raw(), 'a');
  s.unget('a');
  char bytes[4];
  ASSERT_EQ(s.read_raw(bytes, sizeof bytes), 4u);
  EXPECT_EQ(std::string(bytes, 4), "abcd");
  EXPECT_EQ(s.tell(), 4);
  EXPECT_EQ(s.get_raw(), 'e');
  ASSERT_EQ(s.read_raw(bytes, sizeof bytes), 1u);
  EXPECT_EQ(bytes[0], 'f');
  EXPECT_EQ(s.read_raw(bytes, sizeof bytes), 0u);
  EXPECT_TRUE(s.at_end());

  // Ctrl-Z read through the text layer ends raw reading as well.
  s.attach_memory_input("a\x1a" "bc");
  EXPECT_EQ(s.get_text(), 'a');
  EXPECT_EQ(s.get_text(), kEnd);
  EXPECT_EQ(s.read_raw(bytes, sizeof bytes), 0u);
  EXPECT_EQ(s.get_raw(), kEnd);
}

TEST(TextWriting, LineFeedBecomesTheStreamsLineEnd) {
  std::string plain;
  {
    Stream s;
    s.attach_memory_output(&plain);
    s.write_text("a\nb\n");
    s.put_raw('\n');
  }
  EXPECT_EQ(plain, "a\nb\n\n");  // a new file ends its lines with a line feed
  std::string out;
  {
    Stream s;
    s.attach_memory_output(&out);
    s.set_line_end(LineEnd::crlf);
    s.write_text("a\nb");
    s.put_raw('\n');
    s.print("%d\n", 42);
    s.flush();
  }
  EXPECT_EQ(out, "a\r\nb\n42\r\n");
}

// A text longer than the formatting's own buffer comes out whole, and a
// NUL that "%c" puts inside a text is written like any other byte.
TEST(TextWriting, PrintWritesLongTextsAndInnerNulWhole) {
  std::string out;
  {
    Stream s;
    s.attach_memory_output(&out);
    s.set_line_end(LineEnd::crlf);
    const std::string long_text(1500, 'x');
    s.print("<%s>\n", long_text.c_str());
    s.print("a%cb", 0);
    s.flush();
  }
  EXPECT_EQ(out, "<" + std::string(1500, 'x') + ">\r\n" + std::string("a\0b", 3));
}

// Several buffers' worth, with line ends falling on the buffer's edges,
// against the same bytes built by hand; and the pieces handed on only when
// a buffer is full or flushed.
TEST(TextWriting, LongOutputGoesOutWholeInBufferLoads) {
  struct Counting : ByteSink {
    std::string bytes;
    int writes = 0;
    void write_bytes(const char* b, size_t n) override {
      bytes.append(b, n);
      ++writes;
    }
  };
  for (size_t line_length : {1u, 2u, 7u, 4096u, 65535u}) {
    Counting sink;
    std::string expected;
    {
      Stream s;
      std::string unused;
      s.attach_memory_output(&unused);
      s.set_line_end(LineEnd::crlf);
      s.set_sink(&sink);
      for (size_t i = 0; expected.size() < 200000; ++i) {
        const int c = i % (line_length + 1) == line_length ? '\n' : 'a' + static_cast<int>(i % 26);
        if (c == '\n') expected += '\r';
        expected += static_cast<char>(c);
        if (i % 3 == 0) {  // raw writing, the line end written out in full
          if (c == '\n') s.put_raw('\r');
          s.put_raw(c);
        } else {
          s.put_text(c);
        }
      }
      EXPECT_EQ(sink.writes, static_cast<int>(expected.size() / (64 * 1024))) << line_length;
      s.flush();
    }
    EXPECT_EQ(sink.bytes, expected) << "line length " << line_length;
  }
}

// Pieces of every size written raw at once, across the buffer's edges,
// come out as the same bytes written one by one, on a stream written
// directly and on one with a flush interval (every byte through put_byte).
TEST(RawWriting, PiecesGoOutAsTheirBytesOneByOne) {
  for (int interval : {-1, 0}) {
    std::string one_by_one, at_once, piece;
    Stream single, whole;
    single.attach_memory_output(&one_by_one);
    whole.attach_memory_output(&at_once);
    if (interval >= 0) {
      single.set_flush_interval(interval);
      whole.set_flush_interval(interval);
    }
    for (size_t n = 0; at_once.size() + piece.size() < 300000; n = (n * 7 + 3) % 5001) {
      piece.assign(n, static_cast<char>('a' + n % 26));
      if (n % 5 == 0 && n > 0) piece[n / 2] = '\n';
      for (char c : piece) single.put_raw(c);
      whole.put_raw_bytes(piece.data(), piece.size());
    }
    single.flush();
    whole.flush();
    EXPECT_EQ(at_once.size(), one_by_one.size()) << "interval " << interval;
    EXPECT_TRUE(at_once == one_by_one) << "interval " << interval;
  }
}

// Bytes written into the direct room and taken come out as the same
// bytes written raw; where put_raw would not write directly (a stream
// with a flush interval) there is no room.
TEST(RawWriting, TheDirectRoomTakesWhatIsWrittenThere) {
  std::string direct, raw;
  Stream a, b;
  a.attach_memory_output(&direct);
  b.attach_memory_output(&raw);
  for (size_t n = 0; raw.size() < 200000; n = (n * 5 + 1) % 17) {
    const std::string piece(n, static_cast<char>('a' + n));
    b.put_raw_bytes(piece.data(), piece.size());
    char* room = a.direct_room(16);
    if (room == nullptr) {
      a.flush();
      room = a.direct_room(16);
    }
    ASSERT_NE(room, nullptr);
    memcpy(room, "0123456789abcdef", 16);
    memcpy(room, piece.data(), std::min<size_t>(n, 16));
    a.took_direct(std::min<size_t>(n, 16));
  }
  a.flush();
  b.flush();
  EXPECT_TRUE(direct == raw);
  Stream paced;
  std::string unused;
  paced.attach_memory_output(&unused);
  paced.set_flush_interval(0);
  EXPECT_EQ(paced.direct_room(1), nullptr);
}

TEST(OpenStream, RefusesDirectoriesMissingDevicesAndMissingFiles) {
  EXPECT_EQ(open_stream("/tmp", platform::OpenMode::kRead), nullptr);
  EXPECT_EQ(open_stream("prn", platform::OpenMode::kWrite), nullptr);
  EXPECT_EQ(open_stream("Com3", platform::OpenMode::kWrite), nullptr);
  EXPECT_EQ(open_stream("/nonexistent/x", platform::OpenMode::kRead), nullptr);
  Stream* null = open_stream("Nul", platform::OpenMode::kWrite);
  ASSERT_NE(null, nullptr);
  null->write_text("gone");
  close_stream(null);
  EXPECT_EQ(open_stream("CON", platform::OpenMode::kWrite), &message_stream());
}

TEST(OpenStream, AtMostTwentyAtOnce) {
  Stream* opened[kMaxStreams];
  int count = 0;
  while (count < kMaxStreams) {
    Stream* s = open_stream("nul", platform::OpenMode::kRead);
    if (!s) break;
    opened[count++] = s;
  }
  EXPECT_EQ(count, kMaxStreams - 3);
  for (int i = 0; i < count; ++i) close_stream(opened[i]);
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// The message stream gathered while a test reads.
class Messages {
 public:
  Messages() {
    message_stream().flush();
    message_stream().attach_memory_output(&text_);
  }
  ~Messages() {
    message_stream().attach_handle(platform::kStderr, true, false);
    message_stream().set_flush_interval(100);
  }
  const std::string& text() {
    message_stream().flush();
    return text_;
  }

 private:
  std::string text_;
};

std::string read_text(Stream& s) {
  std::string out;
  for (int c; (c = s.get_text()) != kEnd;) out += static_cast<char>(c);
  return out;
}

// The reading is decided by the whole text before its first byte is used.
TEST(Reading, UTF8IsKeptAnOld8BitTextIsMaskedWithOneNotice) {
  struct Case {
    std::string input, read;
    Reading reading;
    LineEnd first_line_end;
  } cases[] = {
      {"caf\xC3\xA9\r\nx\n", "caf\xC3\xA9\nx\n", Reading::utf8, LineEnd::crlf},
      {"plain\nascii\r\n", "plain\nascii\n", Reading::utf8, LineEnd::lf},
      {"no line end", "no line end", Reading::utf8, LineEnd::lf},
      {"ok\n" + std::string(70000, 'a') + "\xE9", "ok\n" + std::string(70000, 'a') + "i",
       Reading::seven_bit, LineEnd::lf},  // the breaking byte far from the start
      {"\xC9\x9A\x1a" "rest", "\xC9\x9A", Reading::utf8, LineEnd::lf},  // ɚ holds 0x9A
  };
  for (const Case& c : cases) {
    Messages messages;
    Stream s;
    s.attach_memory_input(c.input);
    EXPECT_EQ(read_text(s), c.read) << c.input.substr(0, 20);
    EXPECT_EQ(s.reading(), c.reading) << c.input.substr(0, 20);
    EXPECT_EQ(s.first_line_end(), c.first_line_end) << c.input.substr(0, 20);
    const size_t notices = messages.text().find("is not UTF-8") == std::string::npos ? 0 : 1;
    EXPECT_EQ(notices, c.reading == Reading::seven_bit ? 1u : 0u) << messages.text();
    EXPECT_EQ(messages.text().find("is not UTF-8", messages.text().find("is not UTF-8") + 1),
              std::string::npos);
  }
}

// A pipe cannot be looked through first: it is read as UTF-8, and the byte
// that breaks it is kept, with the notice.
TEST(Reading, APipeIsTakenAsUTF8AndABreakingByteIsKept) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = "\xC5\x8B" "a\n\xE9t\xE9\n";
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  Messages messages;
  Stream s;
  s.attach_handle(fds[0], false, true);
  EXPECT_EQ(read_text(s), bytes);
  EXPECT_EQ(s.reading(), Reading::utf8);
  EXPECT_NE(messages.text().find("is not UTF-8: the bytes that break UTF-8 are kept as they are"),
            std::string::npos)
      << messages.text();
}

// A byte order mark that begins a UTF-8 file (some editors write one)
// is passed over for a reader that asks, so a table's first line begins
// with its own first character; anywhere else, or in an old 8-bit file,
// the bytes stay.
TEST(Reading, AByteOrderMarkAtTheStartIsPassedOverOnRequest) {
  struct Case {
    std::string input, read;
  } cases[] = {
      {"\xEF\xBB\xBF\"ph\" \"f\"\n", "\"ph\" \"f\"\n"},
      {"\xEF\xBB\xBF", ""},
      {"", ""},
      {"ab\n", "ab\n"},
      {"\xC5\x8B\n", "\xC5\x8B\n"},
      {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFy", "\xEF\xBB\xBFy"},
      {"\xEF\xBB" "x", "o;x"},               // not UTF-8: read in seven bits
      {"\xEF\xBB\xBF\xE9", "o;?i"},
  };
  for (const Case& c : cases) {
    Messages messages;
    Stream s;
    s.attach_memory_input(c.input);
    s.skip_byte_order_mark();
    EXPECT_EQ(read_text(s), c.read) << "input '" << c.input << "'";
  }
  // A text that begins otherwise is read exactly as without the request,
  // whatever its first byte: a NUL still dropped, Ctrl-Z still its end.
  for (std::string input : {std::string("\0ab\n", 4), std::string("\x1A" "ab"),
                            std::string("\r\nab"), std::string("\xEF\0\xBB\xBF", 4)}) {
    Messages messages;
    Stream plain, asked;
    plain.attach_memory_input(input);
    asked.attach_memory_input(input);
    asked.skip_byte_order_mark();
    EXPECT_EQ(read_text(asked), read_text(plain)) << "input of " << input.size() << " bytes";
  }
}

TEST(Pushback, ACharacterOfSeveralBytesComesBackInItsOrder) {
  Stream s;
  s.attach_memory_input("x\xE2\x80\x9Cy");
  EXPECT_EQ(s.get_raw(), 'x');
  char got[3];
  for (char& b : got) b = static_cast<char>(s.get_raw());
  s.unget_bytes(got, 3);
  EXPECT_EQ(s.tell(), 1);
  std::string again;
  for (int i = 0; i < 4; ++i) again += static_cast<char>(s.get_raw());
  EXPECT_EQ(again, "\xE2\x80\x9Cy");
  EXPECT_EQ(s.get_raw(), kEnd);
}

}  // namespace
}  // namespace console
