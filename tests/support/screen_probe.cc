// A test-only program around the correction screen: identifies the
// terminal, draws the status line with some counters and runs one of the
// screen's readers, writing what it got to a result file so that a test
// driving it through a pseudo-terminal can check both the screen and the
// result.
//
//   screen_probe RESULT edit WORD     the word editor on WORD
//   screen_probe RESULT late-edit WORD  the same, each byte drawn shown at
//                                     once and every read readied late
//   screen_probe RESULT ask LOW HIGH  ask_number
//   screen_probe RESULT reply         read_reply after a question
//   screen_probe RESULT setup-reply   a line of the standard input first
//   screen_probe RESULT keys N        N codes from read_key
//   screen_probe RESULT message       a message through the message stream
//   screen_probe RESULT ops           screen operations, then a key
//   screen_probe RESULT retry         a name read in the terminal's line
//                                     mode, as the file opening asks it
//
// A Ctrl-C writes "break" as the result.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "correct/editor.h"
#include "correct/keyboard_input.h"
#include "correct/status_line.h"
#include "correct/terminal.h"

namespace {

const char* g_result_name = nullptr;

void write_result(const std::string& text) {
  FILE* f = fopen(g_result_name, "w");
  if (!f) return;
  fputs(text.c_str(), f);
  fclose(f);
}

void on_break() {
  write_result("break");
  console::end_program(0);
}

// A run slowed down after it has drawn: each read readies the keyboard
// only a while after the screen has shown.
class LateKeyboard : public correct::Keyboard {
 public:
  explicit LateKeyboard(correct::Keyboard* keyboard) : keyboard_(keyboard) {}
  int read_code() override { return keyboard_->read_code(); }
  void prepare() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    keyboard_->prepare();
  }
  void hold(bool on) override { keyboard_->hold(on); }

 private:
  correct::Keyboard* keyboard_;
};

void show_status() {
  using namespace correct;
  int row = screen_layout().status_row;
  show_file_names("B:\\LEX\\KIN", "KIN.spl", kNamesColumn, row);
  show_count(1234, kWordColumn, row);
  show_count(7, kErrorColumn, row);
  show_count(0, kAutocorColumn, row);
  show_count(56789, kExcColumn, row);
}

int run(int argc, char** argv) {
  using namespace correct;
  std::string command = argv[2];
  std::string setup_line;
  if (command == "setup-reply") {
    char line[console::kAnswerSize];
    console::read_line(line, sizeof line, console::standard_input());
    console::strip_newline(line);
    setup_line = line;
  }
  console::install_break_end(on_break);
  identify_terminal();
  LateKeyboard late(terminal_keyboard());
  if (command == "late-edit") {
    // As when the message stream's timed flush falls due while the
    // editor draws.
    console::message_stream().set_flush_interval(0);
    use_terminal(term_kind(), nullptr, &late);
    command = "edit";
  }
  draw_status_header();
  show_status();
  std::string result = term_kind() == TermKind::bios ? "bios " : "ansi ";
  if (command == "edit" && argc > 3) {
    // Room for the whole argument, which the editor cuts as it loads it.
    std::string word(argv[3]);
    word.resize(std::max(word.size() + 1, static_cast<size_t>(kEditSize)));
    edit_word(word.data());
    result += "[" + std::string(word.c_str()) + "]";
  } else if (command == "ask" && argc > 4) {
    move_cursor(0, screen_layout().status_row + 2);
    screen_puts("\tType 1, 2, or <RETURN>: ");
    int n = ask_number(atoi(argv[3]), atoi(argv[4]));
    result += std::to_string(n);
  } else if (command == "reply" || command == "setup-reply") {
    move_cursor(0, screen_layout().status_row + 2);
    screen_puts("\nOutput file: [KIN.spl] ");
    read_reply(reply_buffer(), kReplySize);
    result += "[" + setup_line + "][" + std::string(reply_buffer()) + "]";
  } else if (command == "keys" && argc > 3) {
    int n = atoi(argv[3]);
    for (int i = 0; i < n; ++i) result += std::to_string(read_key()) + " ";
  } else if (command == "message") {
    move_cursor(0, screen_layout().status_row + 2);
    console::message_stream().print("\n\tCan't open %s file, %s\n", "input", "x.txt");
    read_key();
    result += "done";
  } else if (command == "retry") {
    move_cursor(0, screen_layout().status_row + 2);
    console::message_stream().print("\nCan't open input file, %s\n\t\tRetry: ", "x.txt");
    console::Stream* con = console::open_stream("CON", platform::OpenMode::kRead);
    char name[console::kAnswerSize] = "";
    if (con) {
      console::read_line(name, sizeof name, *con);
      console::strip_newline(name);
      console::close_stream(con);
    }
    clear_work_area();
    screen_puts("Next input file: ");
    read_key();
    result += std::string("[") + name + "]";
  } else if (command == "ops") {
    move_cursor(0, screen_layout().status_row + 2);
    screen_puts("12345\tTab\n12345678\tTab");
    read_key();
    result += "done";
  } else {
    return 2;
  }
  write_result(result);
  console::end_program(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_result_name = argv[1];
  return run(argc, argv);
}
