#include "correct/terminal.h"

#include <cstdarg>
#include <optional>

#include "common/console/console.h"
#include "common/console/format.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "correct/ansi_screen.h"
#include "correct/bios_screen.h"
#include "correct/live_screen.h"
#include "platform/platform.h"

namespace correct {
namespace {

// The terminal of the run.  The screen in use is one pointer, set when
// the terminal is identified (or by a test), so that the fatal end and
// the break end, which may come at any point, reach it too.
struct TerminalState {
  TermKind kind = TermKind::ansi;
  ScreenLayout layout = kAnsiLayout;
  Keyboard* keyboard = nullptr;
  Screen* screen = nullptr;      // the screen in use; ansi until set
  BiosScreen* bios = nullptr;    // the same, when it is the `bios` one
};

TerminalState g;
std::optional<AnsiScreen> g_ansi;
std::optional<BiosScreen> g_bios;

console::Stream& messages() { return console::message_stream(); }

Screen& screen() {
  if (!g.screen) {
    g_ansi.emplace(messages(), 0);
    g.screen = &*g_ansi;
  }
  return *g.screen;
}

// The message stream's bytes, on the `bios` video when it is in use.
class MessageSink : public console::ByteSink {
 public:
  void write_bytes(const char* bytes, size_t count) override {
    if (g.bios) g.bios->put_message_bytes(bytes, count);
  }
};

MessageSink g_message_sink;

// What the terminal echoes of a line read in its own line mode (a name
// asked again by the file opening, the overwrite answer), on the `bios`
// video when it is in use.
class EchoSink : public console::ByteSink {
 public:
  void write_bytes(const char* bytes, size_t count) override {
    if (g.bios) g.bios->put_echoed_bytes(bytes, count);
  }
};

EchoSink g_echo_sink;

void use_screen(TermKind kind, Video* video, LiveScreen* live, int columns,
                Keyboard* keyboard) {
  g.kind = kind;
  g.layout = kind == TermKind::bios ? kBiosLayout : kAnsiLayout;
  g.keyboard = keyboard;
  g.bios = nullptr;
  if (kind == TermKind::bios && video) {
    g_bios.emplace(*video, live);
    g.bios = &*g_bios;
    g.screen = g.bios;
  } else {
    g_ansi.emplace(messages(), columns);
    g.screen = &*g_ansi;
  }
}

}  // namespace

TermKind term_kind() { return g.kind; }
const ScreenLayout& screen_layout() { return g.layout; }
Keyboard* terminal_keyboard() { return g.keyboard; }

void use_terminal(TermKind kind, Video* video, Keyboard* keyboard) {
  use_screen(kind, video, nullptr, 0, keyboard);
}

console::ByteSink* screen_message_sink() { return &g_message_sink; }

void identify_terminal() {
  console::Stream& in = console::standard_input();
  if (!console::is_console(in)) console::reopen_standard_input_on_console();
  // The screen is drawn on the message stream: sent to a file or a pipe it
  // would show nothing while the run waits for keys.
  if (!console::is_console(console::standard_input()) ||
      !console::is_console(console::message_stream())) {
    messages().write_text("\nThere is no terminal to show the correction screen on.\n");
    messages().write_text("?Unknown terminal type, cannot execute.\n");
    console::end_run(true);
  }
  int keys = console::standard_input().handle();
  int columns = 0, rows = 0;
  if (!platform::terminal_size(platform::kStderr, &columns, &rows))
    platform::terminal_size(keys, &columns, &rows);
  static TerminalKeyboard keyboard(keys);
  bool large = columns >= kBiosColumns && rows >= kBiosRows;
  if (large) {
    static LiveScreen live(platform::kStderr);
    messages().flush();
    use_screen(TermKind::bios, &live.screen(), &live, 0, &keyboard);
    platform::set_exit_restore_sequence("\x1b[0m");
    live.draw();
    messages().set_sink(&g_message_sink);
    console::set_console_echo(&g_echo_sink);
    // The standard output on the same terminal would write behind the
    // screen's back too.
    if (console::standard_output().is_console()) console::standard_output().set_sink(&g_message_sink);
  } else {
    use_screen(TermKind::ansi, nullptr, nullptr, columns, &keyboard);
    // Line wrapping is turned off while fixed rows are drawn; an end in
    // the middle of one must not leave the terminal without it.
    platform::set_exit_restore_sequence(g_ansi->narrow() ? "\x1b[0m\x1b[?7h" : "\x1b[0m");
  }
}

void flush_screen() { screen().flush(); }

void move_cursor(int column, int row) { screen().move_cursor(column, row); }
void save_cursor() { screen().save_cursor(); }
void restore_cursor() { screen().restore_cursor(); }
void clear_to_eol() { screen().clear_to_eol(); }
void cursor_left(int n) { screen().cursor_left(n); }
void cursor_right(int n) { screen().cursor_right(n); }
void highlight(bool on) { screen().highlight(on); }
void cut_rows_at_edge(bool on) { screen().cut_rows_at_edge(on); }
int row_width() { return screen().row_width(); }
bool screen_wraps_after_last_column() { return screen().wraps_after_last_column(); }
void screen_putc(int c) { screen().put_char(c); }

void clear_screen() {
  move_cursor(0, 0);
  screen().clear_to_end_of_screen();
}

void clear_work_area() {
  move_cursor(0, g.layout.status_row + 1);
  screen().clear_to_end_of_screen();
}

void clear_context_area() {
  for (int row = 0; row < g.layout.status_row; ++row) {
    move_cursor(0, row);
    clear_to_eol();
  }
  move_cursor(0, 0);
}

void attr_putc(int c) {
  if (g.bios) g.bios->attr_putc(c);
}

void screen_puts(const char* text) {
  for (; *text; ++text) screen_putc(static_cast<unsigned char>(*text));
}

void screen_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  console::FormattedText formatted(format, args);
  va_end(args);
  if (const char* text = formatted.text()) screen_puts(text);
}

}  // namespace correct
