#include "correct/bios_screen.h"

#include "common/console/stream.h"

namespace correct {

// Bytes already written to the message stream reach the screen before
// anything written directly to the video.
void BiosScreen::sync() {
  console::message_stream().flush();
  if (live_ && console::standard_output().is_console()) console::standard_output().flush();
}

void BiosScreen::after() {
  if (live_) live_->draw_if_due();
}

void BiosScreen::expand_tab() {
  int row, column;
  do {
    attr_putc(' ');
    video_.read_cursor(&row, &column);
  } while (column % 8 != 0);
}

void BiosScreen::blanks(int count) { video_.write_char_attr(' ', attribute_, count); }

void BiosScreen::move_cursor(int column, int row) {
  sync();
  if (column > kScreenColumns - 1) column = kScreenColumns - 1;
  if (row > kScreenRows - 1) row = kScreenRows - 1;
  video_.set_cursor(row < 0 ? 0 : row, column < 0 ? 0 : column);
  after();
}

void BiosScreen::save_cursor() {
  sync();
  video_.read_cursor(&saved_row_, &saved_column_);
}

void BiosScreen::restore_cursor() {
  sync();
  video_.set_cursor(saved_row_, saved_column_);
  after();
}

void BiosScreen::clear_to_end_of_screen() {
  sync();
  int row, column;
  video_.read_cursor(&row, &column);
  blanks((kScreenRows - 1 - row) * kScreenColumns + (kScreenColumns - column));
  after();
}

void BiosScreen::clear_to_eol() {
  sync();
  int row, column;
  video_.read_cursor(&row, &column);
  blanks(kScreenColumns - column);
  after();
}

// Moves the cursor n columns along its row, right when step is 1 and
// left when it is -1, kept on the screen.
void BiosScreen::move_along_row(int n, int step) {
  sync();
  int row, column;
  video_.read_cursor(&row, &column);
  column += step * n;
  if (column < 0) column = 0;
  if (column > kScreenColumns - 1) column = kScreenColumns - 1;
  video_.set_cursor(row, column);
  after();
}

void BiosScreen::cursor_left(int n) { move_along_row(n, -1); }

void BiosScreen::cursor_right(int n) { move_along_row(n, 1); }

void BiosScreen::highlight(bool on) {
  sync();
  attribute_ = on ? kReverseAttribute : kNormalAttribute;
}

void BiosScreen::attr_putc(int c) {
  unsigned char byte = static_cast<unsigned char>(c);
  if (byte >= 0x20) video_.write_char_attr(byte, attribute_, 1);
  video_.teletype(byte);
}

// A character as the old console driver wrote it on the video: a line
// feed as a carriage return and a line feed, a tab as blanks.
void BiosScreen::put_on_video(int c) {
  if (c == '\n') {
    attr_putc('\r');
    attr_putc('\n');
  } else if (c == '\t') {
    expand_tab();
  } else {
    attr_putc(c);
  }
}

void BiosScreen::put_char(int c) {
  sync();
  put_on_video(c);
  after();
}

void BiosScreen::put_message_bytes(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\t')
      expand_tab();
    else
      attr_putc(c);
  }
  if (live_) {
    live_->draw();
    // A line may now be read in the terminal's own line mode, which
    // echoes what is typed behind the grid's back.
    live_->distrust_terminal();
    drew_messages_ = true;
  }
}

void BiosScreen::put_echoed_bytes(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) put_on_video(static_cast<unsigned char>(bytes[i]));
  if (live_) live_->distrust_terminal();
}

void BiosScreen::flush() {
  drew_messages_ = false;
  sync();
  if (!live_) return;
  // Message bytes drawn just now were not followed by any read.
  if (drew_messages_) live_->trust_terminal();
  live_->draw();
}

}  // namespace correct
