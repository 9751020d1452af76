// A test tool: opens files through ufopen as its arguments say and tells
// on the message stream what it opened.
//
//   ufopen_probe MODE NAME [MODE NAME ...]
//     NAME "-" gives ufopen no name buffer at all.  A stream opened for
//     reading shows its first line; one opened for writing gets "probe\n".
//   ufopen_probe fill NAME COUNT
//     writes COUNT bytes to NAME, then checks the output as TXTOUT does.
#include <cstdlib>
#include <cstring>

#include "common/console/console.h"
#include "common/console/program_end.h"
#include "common/console/ufopen.h"

namespace {

void open_and_show(const char* mode, const char* given) {
  char name[console::kNameSize];
  bool absent = strcmp(given, "-") == 0;
  if (!absent) {
    strncpy(name, given, sizeof name - 1);
    name[sizeof name - 1] = '\0';
  }
  console::Stream* stream = console::ufopen(absent ? nullptr : name, mode);
  console::Stream& messages = console::message_stream();
  messages.print("\n[opened %s]", absent ? "-" : name);
  if (mode[0] == 'w' || mode[0] == 'a') {
    stream->write_text("probe\n");
  } else {
    char line[console::kAnswerSize];
    console::read_line(line, sizeof line, *stream);
    messages.print("\n[read %s]", console::strip_newline(line));
  }
  console::close_stream(stream);
}

void fill(const char* given, long count) {
  char name[console::kNameSize];
  strncpy(name, given, sizeof name - 1);
  name[sizeof name - 1] = '\0';
  console::Stream* stream = console::ufopen(name, "w");
  for (long i = 0; i < count; ++i) stream->put_raw('x');
  stream->flush();
  console::check_output(stream, "TXTOUT", name);
  console::close_stream(stream);
  console::message_stream().print("\n[filled %s]", name);
}

}  // namespace

int main(int argc, char** argv) {
  console::install_fatal_end(console::fatal_exit);
  if (argc == 4 && strcmp(argv[1], "fill") == 0) {
    fill(argv[2], atol(argv[3]));
  } else {
    for (int i = 1; i + 1 < argc; i += 2) open_and_show(argv[i], argv[i + 1]);
  }
  console::message_stream().write_text("\n[done]\n");
  console::end_program(0);
}
