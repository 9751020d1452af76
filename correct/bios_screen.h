// The `bios` screen: every operation calls the video services of a Video
// device, with one current attribute (normal at start) for every cell
// written and one saved cursor.  With a LiveScreen the device is the grid
// it draws on a real terminal: the bytes already written to the message
// stream reach the grid before anything written directly, and the grid is
// drawn on the terminal by difference as it changes.
#ifndef SUITE_CORRECT_BIOS_SCREEN_H_
#define SUITE_CORRECT_BIOS_SCREEN_H_

#include <cstddef>

#include "correct/live_screen.h"
#include "correct/screen.h"
#include "correct/virtual_screen.h"

namespace correct {

class BiosScreen : public Screen {
 public:
  // live, when given, shows video (its own grid) on the terminal.
  BiosScreen(Video& video, LiveScreen* live) : video_(video), live_(live) {}

  // A column above 79 becomes 79, a row above 24 becomes 24.
  void move_cursor(int column, int row) override;
  void save_cursor() override;
  void restore_cursor() override;
  void clear_to_end_of_screen() override;
  void clear_to_eol() override;
  // Not below column 0, not above column 79.
  void cursor_left(int n) override;
  void cursor_right(int n) override;
  void highlight(bool on) override;
  // A line feed as CR then LF, a tab as blanks up to the next column that
  // is a multiple of 8 (at least one), anything else through attr_putc.
  void put_char(int c) override;
  void cut_rows_at_edge(bool) override {}
  int row_width() const override { return kScreenColumns; }
  bool wraps_after_last_column() const override { return true; }
  void flush() override;

  // A byte of 0x20 or more is first written at the cursor with the
  // current attribute; then every byte goes to the teletype service.
  void attr_putc(int c);

  // The message stream's bytes, as the old console driver put them on
  // the video: a tab as blanks, every other byte through attr_putc.
  void put_message_bytes(const char* bytes, size_t count);
  // What the terminal echoed of a line read in its own line mode, put on
  // the video as the old console echoed it (put_char's forms).
  void put_echoed_bytes(const char* bytes, size_t count);

 private:
  void sync();
  void after();
  void expand_tab();
  void put_on_video(int c);
  void blanks(int count);
  void move_along_row(int n, int step);

  Video& video_;
  LiveScreen* live_;
  unsigned char attribute_ = kNormalAttribute;
  int saved_row_ = 0;
  int saved_column_ = 0;
  bool drew_messages_ = false;  // set by every drawing of message bytes
};

}  // namespace correct

#endif  // SUITE_CORRECT_BIOS_SCREEN_H_
