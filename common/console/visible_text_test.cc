#include "common/console/visible_text.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string bytes;
  std::string shown;  // on a terminal
};

const Case kCases[] = {
    {"plain text", "plain text"},
    {"tab\tstays", "tab\tstays"},
    {"\x1b]0;title\x07", "^[]0;title^G"},
    {"\x1b[2J", "^[[2J"},
    {std::string("nul\0byte", 8), "nul^@byte"},
    {"del\x7f", "del^?"},
    {"cr\r", "cr^M"},
    {"\x9b" "2J", "M-^[2J"},                // a C1 control as a single byte
    {"\xc2\x9b" "2J", "M-^[2J"},            // the same in UTF-8
    {"caf\xc3\xa9 \xc5\x9b", "caf\xc3\xa9 \xc5\x9b"},  // letters whose bytes look like C1
    {"\xe2\x82\xac euro", "\xe2\x82\xac euro"},
    {"\xc3", "\xc3"},                       // a sequence cut short stays as it is
};

// What the terminal receives when the bytes are written to a stream on it
// (its line feeds as CR LF are not part of these cases).
std::string through_terminal(const std::string& bytes) {
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "(no terminal)";
  struct termios modes;
  tcgetattr(slave, &modes);
  cfmakeraw(&modes);
  tcsetattr(slave, TCSANOW, &modes);
  std::string received;
  {
    console::Stream out;
    out.attach_handle(slave, true, false);
    console::put_visible(out, bytes.data(), bytes.size());
    out.flush();
  }
  char buffer[256];
  struct pollfd p = {master, POLLIN, 0};
  while (poll(&p, 1, 50) > 0) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  close(slave);
  close(master);
  return received;
}

TEST(VisibleText, ControlCharactersReachATerminalOnlyInCaretForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(through_terminal(c.bytes), c.shown);
    EXPECT_EQ(console::visible_extra(c.bytes.data(), c.bytes.size()),
              static_cast<long>(c.shown.size()) - static_cast<long>(c.bytes.size()));
  }
}

TEST(VisibleText, ANameInAMessageIsShownAsPutVisibleShowsIt) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  console::Stream terminal, file;
  terminal.attach_handle(slave, true, false);
  std::string unused;
  file.attach_memory_output(&unused);
  for (const Case& c : kCases) {
    if (c.bytes.find('\0') != std::string::npos) continue;  // no name holds a NUL
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(console::shown_on(terminal, c.bytes.c_str()), c.shown);
    EXPECT_EQ(console::shown_on(file, c.bytes.c_str()), c.bytes);
  }
  terminal.detach();
  close(slave);
  close(master);
}

struct Collected : console::ByteSink {
  std::string bytes;
  void write_bytes(const char* data, size_t count) override { bytes.append(data, count); }
};

// A report line is what put_visible writes followed by a line end, on a
// file of LF line ends, on one of CR LF and on the terminal.
TEST(VisibleText, ALineIsItsVisibleBytesAndALineEnd) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  for (console::LineEnd line_end : {console::LineEnd::lf, console::LineEnd::crlf}) {
    for (bool terminal : {false, true}) {
      for (const Case& c : kCases) {
        SCOPED_TRACE(c.bytes + (terminal ? " on the terminal" : " to a file"));
        Collected line, plain;
        {
          console::Stream a, b;
          if (terminal) {
            a.attach_handle(slave, true, false);
            b.attach_handle(slave, true, false);
            ASSERT_TRUE(a.is_console());
          } else {
            a.attach_memory_output(&line.bytes);
            b.attach_memory_output(&plain.bytes);
          }
          a.set_sink(&line);
          b.set_sink(&plain);
          a.set_line_end(line_end);
          b.set_line_end(line_end);
          console::put_visible_line(a, c.bytes.data(), c.bytes.size());
          console::put_visible(b, c.bytes.data(), c.bytes.size());
          b.put_text('\n');
        }
        EXPECT_EQ(line.bytes, plain.bytes);
        EXPECT_NE(line.bytes.find('\n'), std::string::npos);
      }
    }
  }
  close(slave);
  close(master);
}

TEST(VisibleText, AFileKeepsEveryByte) {
  for (const Case& c : kCases) {
    std::string written;
    {
      console::Stream out;
      out.attach_memory_output(&written);
      console::put_visible(out, c.bytes.data(), c.bytes.size());
    }
    EXPECT_EQ(written, c.bytes);
  }
}

}  // namespace
