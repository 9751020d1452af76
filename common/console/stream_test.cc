#include "common/console/stream.h"

#include <gtest/gtest.h>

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
