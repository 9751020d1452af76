/*
 * Turns a stream's position into a line number by opening the named file a second time and
 * counting line feeds, then wraps the result as text for messages. The stream is only asked for
 * its name and position.
 */
#include "common/console/file_place.h"

#include <cstdio>

#include "platform/platform.h"

namespace console {
namespace {

// Line feeds among the first count bytes of the file; -1 when it cannot
// be read again.
long line_feeds_before(const char* name, long count) {
  int handle = platform::open_file(name, platform::OpenMode::kRead);
  if (handle == platform::kNoHandle) return -1;
  long feeds = 0;
  char buffer[8192];
  while (count > 0) {
    long want = count < static_cast<long>(sizeof buffer) ? count : static_cast<long>(sizeof buffer);
    long got = platform::read_handle(handle, buffer, static_cast<size_t>(want));
    // A file that ends or fails early gives the count reached so far.
    if (got <= 0) break;
    for (long i = 0; i < got; ++i)
      if (buffer[i] == '\n') ++feeds;
    count -= got;
  }
  platform::close_handle(handle);
  return feeds;
}

}  // namespace

std::string file_place(Stream& stream) {
  const std::string& name = stream.name();
  if (name.empty()) return "";
  const long next = stream.tell();
  const long feeds = next < 0 ? -1 : line_feeds_before(name.c_str(), next > 0 ? next - 1 : 0);
  if (feeds < 0) return "(in " + name + ")";
  char line[32];
  snprintf(line, sizeof line, "%ld", feeds + 1);
  return std::string("(at line ") + line + " of " + name + ")";
}

void show_file_place(Stream& stream) {
  const std::string place = file_place(stream);
  if (!place.empty()) message_stream().print("\n%s", place.c_str());
}

std::string with_file_place(const char* message, Stream& stream) {
  const std::string place = file_place(stream);
  return place.empty() ? std::string(message) : std::string(message) + "\n" + place;
}

}  // namespace console
