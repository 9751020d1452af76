#include "common/text/fields.h"

#include <cstring>

#include "common/console/console.h"
#include "common/console/ufopen.h"

namespace text {

namespace {

int g_selection = 0;

// Collects the marker whose backslash has just been read.  Its other
// characters come through the text layer; the one that ends it stays in
// the input, so a backslash there begins the next marker.
void read_marker(console::Stream& file, char* marker) {
  int length = 0;
  marker[length++] = '\\';
  for (;;) {
    int c = file.get_text();
    if (c == console::kEnd) break;
    if (ends_marker_name(c) || c == '\\') {
      file.unget(c);
      break;
    }
    if (length < marker_capacity - 1) marker[length++] = static_cast<char>(c);
  }
  marker[length] = '\0';
}

// Scans the file byte by byte: only a backslash begins a marker, every
// other byte outside a marker is skipped.  Each marker goes to the front.
MarkerList read_markers(console::Stream& file) {
  MarkerList list = 0;
  for (;;) {
    int c = file.get_raw();
    if (c == console::kEnd) break;
    if (c != '\\') continue;
    char marker[marker_capacity];
    read_marker(file, marker);
    PoolAddress text = pool_copy_text(marker);
    PoolAddress node = pool_alloc_record(marker_node_links);
    pool_set_link(node, 0, text);
    pool_set_link(node, 1, list);
    list = node;
  }
  return list;
}

// Opens name (an 80-character buffer) and loads its markers.  The name
// opened is repeated when the answers come from a redirected standard
// input, also when it was not asked for (a name from a setup file).
MarkerList load_named(char* name) {
  console::strip_newline(name);
  if (name[0] == '\0') return 0;
  console::Stream* file = console::ufopen(name, "r");
  if (!console::is_console(console::standard_input()))
    console::message_stream().print("%s", name);
  PoolLabel label("marker file", name);
  MarkerList list = read_markers(*file);
  console::check_input(file, name);
  console::close_stream(file);
  return list;
}

void copy_name(char* name, const char* given) {
  strncpy(name, given, console::kNameSize - 1);
  name[console::kNameSize - 1] = '\0';
}

}  // namespace

MarkerList load_marker_fields(const char* given) {
  char name[console::kNameSize];
  if (given) {
    copy_name(name, given);
    return load_named(name);
  }
  console::message_stream().write_text(
      "\nStandard format marker field file: (<RETURN> for all fields) ");
  console::read_answer_line(name, console::kNameSize, console::standard_input());
  return load_named(name);
}

MarkerList load_marker_fields_from_setup(const char* line) {
  if (line[0] == '\0') {
    console::message_stream().write_text("\nEvery field will be checked for spelling errors.");
    return 0;
  }
  console::message_stream().print("\nLoading standard format field markers from %s", line);
  char name[console::kNameSize];
  copy_name(name, line);
  return load_named(name);
}

int field_selected(MarkerList markers, const WordRecord& record) {
  if (markers == 0) return 1;
  if (!record.marker) return g_selection;

  // The marker in force: the last backslash of the marker text and its
  // name.
  const char* last = strrchr(record.marker, '\\');
  if (!last) last = record.marker;
  char in_force[marker_capacity];
  int length = 0;
  while (length < marker_capacity - 1 && last[length] && !ends_marker_name(last[length])) {
    in_force[length] = last[length];
    ++length;
  }
  in_force[length] = '\0';

  PoolAddress copy = pool_copy_text(in_force);
  g_selection = 0;
  for (PoolAddress node = markers; node != 0; node = next_marker(node)) {
    if (strcmp(marker_text(node), pool_text(copy)) == 0) {
      g_selection = 1;
      break;
    }
  }
  pool_free(copy, static_cast<unsigned>(length) + 1);
  return g_selection;
}

}  // namespace text
