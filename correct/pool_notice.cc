#include "correct/pool_notice.h"

#include <cstdio>

#include "common/text/pool.h"
#include "correct/terminal.h"

namespace correct {
namespace {

// The pool grows once in a run, so one notice is all there is to keep.
char g_notice[400];
bool g_kept = false;

void keep(const char* notice) {
  snprintf(g_notice, sizeof g_notice, "%s", notice);
  g_kept = true;
}

}  // namespace

void keep_pool_notice() { text::install_growth_notice(keep); }

void show_pool_notice() {
  if (!g_kept) return;
  g_kept = false;
  move_cursor(0, screen_layout().status_row + 2);
  screen_puts(g_notice);
}

}  // namespace correct
