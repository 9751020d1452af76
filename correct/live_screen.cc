/*
 * Sends the painter's difference bytes to the terminal handle and restarts the interval clock at
 * every drawing, even one that had nothing to write.
 */
#include "correct/live_screen.h"

#include <string>

#include "platform/platform.h"

namespace correct {

void LiveScreen::draw() {
  if (distrusted_) {
    painter_.invalidate();
    distrusted_ = false;
  }
  std::string bytes = painter_.draw(screen_);
  if (!bytes.empty()) platform::write_handle(handle_, bytes.data(), bytes.size());
  last_draw_ms_ = platform::monotonic_ms();
}

void LiveScreen::draw_if_due() {
  if (platform::monotonic_ms() - last_draw_ms_ >= kDrawIntervalMs) draw();
}

}  // namespace correct
