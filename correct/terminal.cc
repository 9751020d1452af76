#include "correct/terminal.h"

#include <cstdarg>

#include "common/console/console.h"
#include "common/console/format.h"
#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "correct/live_screen.h"
#include "platform/platform.h"

namespace correct {
namespace {

struct TerminalState {
  TermKind kind = TermKind::ansi;
  ScreenLayout layout = kAnsiLayout;
  Video* video = nullptr;
  Keyboard* keyboard = nullptr;
  LiveScreen* live = nullptr;  // set when the video is drawn on a terminal
  unsigned char attribute = kNormalAttribute;
  int saved_row = 0;
  int saved_column = 0;
  bool narrow = false;  // an `ansi` terminal of fewer than 80 columns
  int columns = 0;      // its width
};

TerminalState g;

bool bios() { return g.kind == TermKind::bios && g.video; }

console::Stream& messages() { return console::message_stream(); }

// Bytes already written to the message stream reach the screen before
// anything written directly to the video.
void sync() {
  messages().flush();
  if (g.live && console::standard_output().is_console()) console::standard_output().flush();
}
void after() {
  if (g.live) g.live->draw_if_due();
}

void expand_tab() {
  int row, column;
  do {
    attr_putc(' ');
    g.video->read_cursor(&row, &column);
  } while (column % 8 != 0);
}

// A character as the old console driver wrote it on the video: a line
// feed as a carriage return and a line feed, a tab as blanks.
void put_on_video(int c) {
  if (c == '\n') {
    attr_putc('\r');
    attr_putc('\n');
  } else if (c == '\t') {
    expand_tab();
  } else {
    attr_putc(c);
  }
}

// The message stream's bytes on the video, as the old console driver put
// them there.
class MessageSink : public console::ByteSink {
 public:
  void write_bytes(const char* bytes, size_t count) override {
    if (!bios()) return;
    for (size_t i = 0; i < count; ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == '\t')
        expand_tab();
      else
        attr_putc(c);
    }
    if (g.live) {
      g.live->draw();
      // A line may now be read in the terminal's own line mode, which
      // echoes what is typed behind the grid's back.
      g.live->distrust_terminal();
      drew = true;
    }
  }
  bool drew = false;  // set by every drawing of message bytes
};

MessageSink g_message_sink;

// What the terminal echoes of a line read in its own line mode (a name
// asked again by the file opening, the overwrite answer), put on the
// video as the old console echoed it: the characters, and the line end
// as a carriage return and a line feed.
class EchoSink : public console::ByteSink {
 public:
  void write_bytes(const char* bytes, size_t count) override {
    if (!bios()) return;
    for (size_t i = 0; i < count; ++i) put_on_video(static_cast<unsigned char>(bytes[i]));
    if (g.live) g.live->distrust_terminal();
  }
};

EchoSink g_echo_sink;

void bios_blanks(int count) { g.video->write_char_attr(' ', g.attribute, count); }

}  // namespace

TermKind term_kind() { return g.kind; }
const ScreenLayout& screen_layout() { return g.layout; }
Keyboard* terminal_keyboard() { return g.keyboard; }

void use_terminal(TermKind kind, Video* video, Keyboard* keyboard) {
  g.kind = kind;
  g.layout = kind == TermKind::bios ? kBiosLayout : kAnsiLayout;
  g.video = video;
  g.keyboard = keyboard;
  g.live = nullptr;
  g.attribute = kNormalAttribute;
  g.saved_row = g.saved_column = 0;
  g.narrow = false;
  g.columns = 0;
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
    sync();
    use_terminal(TermKind::bios, &live.screen(), &keyboard);
    g.live = &live;
    platform::set_exit_restore_sequence("\x1b[0m");
    live.draw();
    messages().set_sink(&g_message_sink);
    console::set_console_echo(&g_echo_sink);
    // The standard output on the same terminal would write behind the
    // screen's back too.
    if (console::standard_output().is_console()) console::standard_output().set_sink(&g_message_sink);
  } else {
    use_terminal(TermKind::ansi, nullptr, &keyboard);
    g.narrow = columns > 0 && columns < kBiosColumns;
    g.columns = columns;
    // Line wrapping is turned off while fixed rows are drawn; an end in
    // the middle of one must not leave the terminal without it.
    platform::set_exit_restore_sequence(g.narrow ? "\x1b[0m\x1b[?7h" : "\x1b[0m");
  }
}

void flush_screen() {
  g_message_sink.drew = false;
  sync();
  if (!g.live) return;
  // Message bytes drawn just now were not followed by any read.
  if (g_message_sink.drew) g.live->trust_terminal();
  g.live->draw();
}

void move_cursor(int column, int row) {
  if (!bios()) {
    messages().print("\x1b[%d;%df", row + 1, column + 1);
    return;
  }
  sync();
  if (column > kScreenColumns - 1) column = kScreenColumns - 1;
  if (row > kScreenRows - 1) row = kScreenRows - 1;
  g.video->set_cursor(row < 0 ? 0 : row, column < 0 ? 0 : column);
  after();
}

void save_cursor() {
  if (!bios()) {
    messages().write_text("\x1b[s");
    return;
  }
  sync();
  g.video->read_cursor(&g.saved_row, &g.saved_column);
}

void restore_cursor() {
  if (!bios()) {
    messages().write_text("\x1b[u");
    return;
  }
  sync();
  g.video->set_cursor(g.saved_row, g.saved_column);
  after();
}

void clear_screen() {
  move_cursor(0, 0);
  if (!bios()) {
    messages().write_text("\x1b[J");
    return;
  }
  bios_blanks(kScreenCells);
  after();
}

void clear_work_area() {
  move_cursor(0, g.layout.status_row + 1);
  if (!bios()) {
    messages().write_text("\x1b[J");
    return;
  }
  int row, column;
  g.video->read_cursor(&row, &column);
  bios_blanks((kScreenRows - 1 - row) * kScreenColumns + (kScreenColumns - column));
  after();
}

void clear_to_eol() {
  if (!bios()) {
    messages().write_text("\x1b[K");
    return;
  }
  sync();
  int row, column;
  g.video->read_cursor(&row, &column);
  bios_blanks(kScreenColumns - column);
  after();
}

// Moves the cursor `n` columns along its row, right when `step` is 1 and
// left when it is -1, kept on the screen.
static void move_along_row(int n, int step, char ansi_final) {
  if (!bios()) {
    if (n == 1)
      messages().print("\x1b[%c", ansi_final);
    else
      messages().print("\x1b[%d%c", n, ansi_final);
    return;
  }
  sync();
  int row, column;
  g.video->read_cursor(&row, &column);
  column += step * n;
  if (column < 0) column = 0;
  if (column > kScreenColumns - 1) column = kScreenColumns - 1;
  g.video->set_cursor(row, column);
  after();
}

void cursor_left(int n) { move_along_row(n, -1, 'D'); }

void cursor_right(int n) { move_along_row(n, 1, 'C'); }

void highlight(bool on) {
  if (!bios()) {
    messages().write_text(on ? "\x1b[1m\x1b[7m" : "\x1b[0m");
    return;
  }
  sync();
  g.attribute = on ? kReverseAttribute : kNormalAttribute;
}

void cut_rows_at_edge(bool on) {
  if (g.kind == TermKind::ansi && g.narrow) messages().write_text(on ? "\x1b[?7l" : "\x1b[?7h");
}

int row_width() { return g.kind == TermKind::ansi && g.narrow ? g.columns : kBiosColumns; }

void clear_context_area() {
  for (int row = 0; row < g.layout.status_row; ++row) {
    move_cursor(0, row);
    clear_to_eol();
  }
  move_cursor(0, 0);
}

void attr_putc(int c) {
  if (!g.video) return;
  unsigned char byte = static_cast<unsigned char>(c);
  if (byte >= 0x20) g.video->write_char_attr(byte, g.attribute, 1);
  g.video->teletype(byte);
}

void screen_putc(int c) {
  if (!bios()) {
    messages().put_text(c);
    return;
  }
  sync();
  put_on_video(c);
  after();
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
