#include "common/console/program_end.h"

#include <string>

#include "common/console/console.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "common/console/visible_text.h"
#include "platform/platform.h"

namespace console {
namespace {

FatalEnd g_fatal_end = nullptr;
BreakEnd g_break_end = nullptr;
ProgramEnd g_program_end = nullptr;

// Reads raw bytes up to and including a line feed; gives the last byte
// read, kEnd when the stream ended first.
int skip_raw_line(Stream& stream) {
  int c;
  do {
    c = stream.get_raw();
  } while (c != kEnd && c != '\n');
  return c;
}

// A pause whose question nobody can see (the messages go to a file or a
// pipe) would only hang the run.
bool pause_seen() { return message_stream().is_console(); }

}  // namespace

namespace {

[[noreturn]] void end_closing_streams(int code, bool outputs_complete) {
  if (g_program_end) g_program_end(code);
  close_all_streams(outputs_complete);
  // Every output is in place, but one of them may not outlive a crash.
  if (code == 0 && an_output_may_not_last()) code = kIncompleteRunExit;
  platform::exit_process(code);
}

}  // namespace

void end_program(int code) { end_closing_streams(code, code == 0); }

void end_program_keeping_outputs(int code) { end_closing_streams(code, true); }

void end_run(bool fatal) {
  Stream& messages = message_stream();
  messages.put_text(7);
  messages.print("\nReinsert system %s if necessary, then press <RETURN>: ", "disk");
  if (pause_seen() && skip_raw_line(standard_input()) == kEnd) {
    Stream* con = open_stream("CON", platform::OpenMode::kRead);
    if (con) {
      skip_raw_line(*con);
      close_stream(con);
    }
  }
  end_program(fatal ? 1 : 0);
}

void end_pause(const char* console_name) {
  message_stream().write_text("\nReinsert system disk, then press <RETURN>:");
  Stream* con = pause_seen() ? open_stream(console_name, platform::OpenMode::kRead) : nullptr;
  if (con) {
    skip_rest_of_line(*con);
    close_stream(con);
  }
  message_stream().write_text("\n");
}

void install_fatal_end(FatalEnd end) { g_fatal_end = end; }

void fatal_end(const char* format, const char* argument) {
  // The argument is a file's name or a text read from a file: on the
  // terminal its control characters are shown, never obeyed.
  const std::string shown = argument ? shown_on(message_stream(), argument) : std::string();
  if (argument) argument = shown.c_str();
  if (g_fatal_end) g_fatal_end(format, argument);
  // An installed end that returns, or none installed: end plainly.
  message_stream().print(format, argument);
  end_program(1);
}

void fatal_exit(const char* format, const char* argument) {
  message_stream().print(format, argument);
  end_run(true);
}

void install_break_end(BreakEnd end) { g_break_end = end; }

void break_end() {
  if (g_break_end) g_break_end();
  end_program(1);
}

void install_program_end(ProgramEnd end) { g_program_end = end; }

void break_guard(bool on) { platform::set_break_guard(on); }

}  // namespace console
