// QUIMAL: interactive spelling correction by word lists.
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "correct/driver.h"
#include "correct/setup.h"

int main() {
  correct::setup_dialogue(correct::Program::quimal);
  correct::correct_files();
  console::message_stream().put_raw('\n');
  console::end_run(false);
}
