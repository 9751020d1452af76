// A test tool: writes progress marks on the message stream the way the
// batch programs do, one byte at a time with a pause between them.
//
//   marks_probe COUNT PAUSE_MICROSECONDS [FILE]
//     writes "[start]" (at once), COUNT marks "." and then "\n[writes N]", where N
//     is the number of write calls the process had made by then.  With
//     FILE, it then reads FILE to its end and writes "\n[read]".
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"

namespace {

// The process's own count of write calls, from the kernel's accounting.
long write_calls() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long value;
  while (io >> name >> value)
    if (name == "syscw:") return value;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const long count = atol(argv[1]);
  const auto pause = std::chrono::microseconds(atol(argv[2]));
  console::Stream& messages = console::message_stream();
  messages.write_text("[start]");
  messages.flush();  // the test's starting point
  for (long i = 0; i < count; ++i) {
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    messages.put_raw('.');
  }
  messages.print("\n[writes %ld]", write_calls());
  if (argc > 3) {
    console::Stream* file = console::open_stream(argv[3], platform::OpenMode::kRead);
    if (!file) return 3;
    while (file->get_raw() != console::kEnd) {
    }
    console::close_stream(file);
    messages.write_text("\n[read]");
  }
  console::end_program(0);
}
