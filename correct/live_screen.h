// A VirtualScreen shown on a real terminal: the grid is drawn by
// difference at every draw(), and by draw_if_due() when a tenth of a
// second has passed since the last drawing, so that a person sees the
// screen change without a system call for every cell.
#ifndef SUITE_CORRECT_LIVE_SCREEN_H_
#define SUITE_CORRECT_LIVE_SCREEN_H_

#include "correct/screen_painter.h"
#include "correct/virtual_screen.h"

namespace correct {

class LiveScreen {
 public:
  static constexpr int kDrawIntervalMs = 100;
  explicit LiveScreen(int handle) : handle_(handle) {}

  VirtualScreen& screen() { return screen_; }
  void draw();
  void draw_if_due();
  // The terminal may have written on its own since the last drawing
  // (the echo of a line read in the terminal's line mode): the next
  // drawing starts afresh.
  void distrust_terminal() { distrusted_ = true; }
  // Nothing has been read in that line mode since the last drawing.
  void trust_terminal() { distrusted_ = false; }

 private:
  int handle_;
  VirtualScreen screen_;
  ScreenPainter painter_;
  bool distrusted_ = false;
  long long last_draw_ms_ = 0;
};

}  // namespace correct

#endif  // SUITE_CORRECT_LIVE_SCREEN_H_
