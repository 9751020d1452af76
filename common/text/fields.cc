#include "common/text/fields.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/console/console.h"
#include "common/console/ufopen.h"
#include "common/console/visible_text.h"
#include "common/text/unicode.h"

namespace text {

namespace {

int g_selection = 0;

// The markers of each list loaded, in a hash set, so that a field's
// marker is found at the same cost however long the list is.  A list is
// never changed once loaded; one loaded again at the same address
// replaces the old index.  A list made otherwise is scanned.
class MarkerIndexes {
 public:
  void add(MarkerList list) {
    Index& index = index_of(list);
    index.texts.clear();
    index.markers.clear();
    for (PoolAddress node = list; node != 0; node = next_marker(node)) {
      index.texts.emplace_back(marker_text(node));
      index.markers.insert(index.texts.back());
    }
  }
  // 1 or 0 when the list has an index, -1 when it has none.
  int holds(MarkerList list, std::string_view marker) {
    if (last_ == nullptr || last_->list != list) {
      last_ = nullptr;
      for (Index& index : indexes_)
        if (index.list == list) last_ = &index;
      if (last_ == nullptr) return -1;
    }
    // A list made at the address of one indexed before (a pool set up
    // again) is known by its first marker; it is scanned instead.
    if (last_->texts.empty() || last_->texts.front() != marker_text(list)) return -1;
    return last_->markers.count(marker) != 0;
  }

 private:
  struct Index {
    MarkerList list;
    std::deque<std::string> texts;  // the set's views point here
    std::unordered_set<std::string_view> markers;
  };
  Index& index_of(MarkerList list) {
    for (Index& index : indexes_)
      if (index.list == list) return index;
    indexes_.emplace_back();
    indexes_.back().list = list;
    last_ = nullptr;
    return indexes_.back();
  }
  std::deque<Index> indexes_;
  Index* last_ = nullptr;
};

MarkerIndexes g_indexes;

// The bytes of a marker's first marker_capacity - 1 characters, of the
// length bytes held.  The bytes kept for a longer name hold more than
// that many characters, so the cut falls between two of them.
int kept_characters(const char* marker, int length) {
  return static_cast<int>(unicode::characters_prefix(
      std::string_view(marker, static_cast<size_t>(length)), marker_capacity - 1));
}

// Ends the marker (a marker_bytes buffer holding length bytes) after its
// kept characters, in NFC, so that a name written with combining marks
// is the same marker as the name written precomposed, in a list file and
// in a text alike.  Gives its length.
int kept_marker(char* marker, int length) {
  length = kept_characters(marker, length);
  marker[length] = '\0';
  if (!unicode::may_need_nfc(std::string_view(marker, static_cast<size_t>(length)))) return length;
  unicode::nfc_in_place(marker, marker_bytes);
  length = kept_characters(marker, static_cast<int>(strlen(marker)));
  marker[length] = '\0';
  return length;
}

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
    if (length < marker_bytes - 1) marker[length++] = static_cast<char>(c);
  }
  kept_marker(marker, length);
}

// Scans the file byte by byte: only a backslash begins a marker, every
// other byte outside a marker is skipped.  Each marker goes to the front.
MarkerList read_markers(console::Stream& file) {
  MarkerList list = 0;
  for (;;) {
    int c = file.get_raw();
    if (c == console::kEnd) break;
    if (c != '\\') continue;
    char marker[marker_bytes];
    read_marker(file, marker);
    PoolAddress text = pool_copy_text(marker);
    PoolAddress node = pool_alloc_record(marker_node_links);
    pool_set_link(node, 0, text);
    pool_set_link(node, 1, list);
    list = node;
  }
  if (list != 0) g_indexes.add(list);
  return list;
}

// Opens name (a kNameSize buffer) and loads its markers.  The name
// opened is repeated when the answers come from a redirected standard
// input and the name was one of them (echo); a name from a setup file has
// just been reported and is not repeated.
MarkerList load_named(char* name, bool echo) {
  console::strip_newline(name);
  if (name[0] == '\0') return 0;
  console::Stream* file = console::ufopen(name, "r");
  if (echo && !console::is_console(console::standard_input()))
    console::put_visible(console::message_stream(), name);
  PoolLabel label("marker file", name);
  MarkerList list = read_markers(*file);
  console::check_input(file, name);
  console::close_stream(file);
  return list;
}

void copy_name(char* name, const char* given) { console::copy_answer(name, console::kNameSize, given); }

}  // namespace

MarkerList load_marker_fields(const char* given) {
  char name[console::kNameSize];
  if (given) {
    copy_name(name, given);
    return load_named(name, true);
  }
  console::message_stream().write_text(
      "\nStandard format marker field file: (<RETURN> for all fields) ");
  console::read_answer_line(name, console::kNameSize, console::standard_input());
  return load_named(name, true);
}

MarkerList load_marker_fields_from_setup(const char* line) {
  if (line[0] == '\0') {
    console::message_stream().write_text("\nEvery field will be checked for spelling errors.");
    return 0;
  }
  console::message_stream().print("\nLoading standard format field markers from %s", line);
  char name[console::kNameSize];
  copy_name(name, line);
  return load_named(name, false);
}

namespace {

// The marker in force of a record that carries markers: the last
// backslash of the marker text and its name.  Gives its length.
int marker_in_force(const WordRecord& record, char* in_force) {
  const char* last = strrchr(record.marker, '\\');
  if (!last) last = record.marker;
  int length = 0;
  while (length < marker_bytes - 1 && last[length] && !ends_marker_name(last[length])) {
    in_force[length] = last[length];
    ++length;
  }
  return kept_marker(in_force, length);
}

int listed(MarkerList markers, const char* marker, int length) {
  const int held = g_indexes.holds(markers, std::string_view(marker, static_cast<size_t>(length)));
  if (held >= 0) return held;
  for (PoolAddress node = markers; node != 0; node = next_marker(node))
    if (strcmp(marker_text(node), marker) == 0) return 1;
  return 0;
}

}  // namespace

int field_selected(MarkerList markers, const WordRecord& record) {
  if (markers == 0) return 1;
  if (!record.marker) return g_selection;
  char in_force[marker_bytes];
  const int length = marker_in_force(record, in_force);
  PoolAddress copy = pool_copy_text(in_force);
  g_selection = listed(markers, pool_text(copy), length);
  pool_free(copy, static_cast<unsigned>(length) + 1);
  return g_selection;
}

int field_selected_without_pool_copy(MarkerList markers, const WordRecord& record) {
  if (markers == 0) return 1;
  if (!record.marker) return g_selection;
  char in_force[marker_bytes];
  const int length = marker_in_force(record, in_force);
  g_selection = listed(markers, in_force, length);
  return g_selection;
}

int field_selected_by_marker(MarkerList markers, std::string_view in_force) {
  if (markers == 0) return 1;
  if (in_force.empty()) return g_selection;
  char name[marker_bytes];
  int length = static_cast<int>(std::min(in_force.size(), static_cast<size_t>(marker_bytes - 1)));
  memcpy(name, in_force.data(), static_cast<size_t>(length));
  length = kept_marker(name, length);
  g_selection = listed(markers, name, length);
  return g_selection;
}

}  // namespace text
