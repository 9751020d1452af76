// Test helpers for the correction screen: the message stream captured,
// a video device that records its calls, and the screen a person would
// see on either terminal kind.
#ifndef SUITE_TESTS_SUPPORT_CORRECT_SCREEN_TEST_SUPPORT_H_
#define SUITE_TESTS_SUPPORT_CORRECT_SCREEN_TEST_SUPPORT_H_

#include <string>
#include <vector>

#include "common/console/stream.h"
#include "correct/terminal.h"
#include "correct/virtual_screen.h"
#include "tests/support/vt_screen.h"

namespace correct {
namespace testing {

// Collects what is written to the message stream while it lives.
class CapturedMessages : public console::ByteSink {
 public:
  CapturedMessages() {
    console::message_stream().flush();
    console::message_stream().set_sink(this);
  }
  ~CapturedMessages() override {
    console::message_stream().flush();
    console::message_stream().set_sink(nullptr);
  }
  void write_bytes(const char* bytes, size_t count) override { bytes_.append(bytes, count); }
  // Everything written so far, and forgets it.
  std::string take() {
    console::message_stream().flush();
    std::string out;
    out.swap(bytes_);
    return out;
  }
  const std::string& so_far() {
    console::message_stream().flush();
    return bytes_;
  }

 private:
  std::string bytes_;
};

// A VirtualScreen that also counts the blanks written by service 09h and
// the bytes sent to the teletype.
class RecordingVideo : public Video {
 public:
  void set_cursor(int row, int column) override { screen.set_cursor(row, column); }
  void read_cursor(int* row, int* column) const override { screen.read_cursor(row, column); }
  void write_char_attr(unsigned char c, unsigned char attribute, int count) override {
    if (c == ' ') blanks += count;
    screen.write_char_attr(c, attribute, count);
  }
  void teletype(unsigned char c) override {
    teletyped += static_cast<char>(c);
    screen.teletype(c);
  }
  VirtualScreen screen;
  long blanks = 0;
  std::string teletyped;
};

// The screen of either kind as a list of row texts, with the cursor.
struct SeenScreen {
  std::vector<std::string> rows;
  int cursor_row = 0;
  int cursor_column = 0;
  std::string dump() const {
    std::string out;
    for (const std::string& r : rows) out += "|" + r + "\n";
    return out;
  }
};

inline SeenScreen seen_on(const VirtualScreen& s) {
  SeenScreen seen;
  for (int r = 0; r < kScreenRows; ++r) seen.rows.push_back(s.row_text(r));
  seen.cursor_row = s.cursor_row();
  seen.cursor_column = s.cursor_column();
  return seen;
}

inline SeenScreen seen_on_terminal(const std::string& bytes, int rows = 24) {
  testing_support::VtScreen vt(80, rows);
  vt.feed(bytes);
  SeenScreen seen;
  for (int r = 0; r < rows; ++r) seen.rows.push_back(vt.row_text(r));
  seen.cursor_row = vt.cursor_row();
  seen.cursor_column = vt.cursor_column();
  return seen;
}

}  // namespace testing
}  // namespace correct

#endif  // SUITE_TESTS_SUPPORT_CORRECT_SCREEN_TEST_SUPPORT_H_
