// The marker field file loader.  The list it builds must hold the markers
// that a plain scan of the same bytes finds, newest first.
#include <vector>

#include "common/text/fields.h"
#include "common/text/pool.h"
#include "fuzz/fuzz_support.h"

namespace {

// Bytes are scanned as they are outside a marker; a marker's characters
// after its backslash come through the text layer, where a Ctrl-Z ends
// the file.  The character that ends a marker is read again by the scan.
std::vector<std::string> markers_plainly(const std::string& file) {
  std::vector<std::string> found;
  size_t i = 0;
  int pending = -1;
  bool ended = false;
  auto text_char = [&]() -> int {
    while (i < file.size()) {
      int c = static_cast<unsigned char>(file[i++]) & 0x7f;
      if (c == 0 || c == '\r') continue;
      if (c == 26) {
        ended = true;
        return -1;
      }
      return c;
    }
    return -1;
  };
  while (!ended) {
    int c;
    if (pending >= 0) {
      c = pending;
      pending = -1;
    } else if (i < file.size()) {
      c = static_cast<unsigned char>(file[i++]);
    } else {
      break;
    }
    if (c != '\\') continue;
    std::string marker = "\\";
    for (;;) {
      int t = text_char();
      if (t < 0) break;
      if (t == ' ' || t == '\t' || t == '\n' || t == '\\') {
        pending = t;
        break;
      }
      if (marker.size() < text::marker_capacity - 1) marker += static_cast<char>(t);
    }
    found.insert(found.begin(), marker);
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  std::string file(reinterpret_cast<const char*>(data), size);
  std::string name = h.write_file("markers", file);
  text::setup_alloc(60000, 7);
  text::MarkerList list = 0;
  try {
    list = text::load_marker_fields(name.c_str());
  } catch (const fuzz::Ended&) {
    return 0;  // the pool ran out: a file of thousands of markers
  }
  std::vector<std::string> want = markers_plainly(file);
  std::vector<std::string> got;
  for (text::PoolAddress node = list; node != 0; node = text::next_marker(node)) {
    got.push_back(text::marker_text(node));
    if (got.size() > want.size()) break;
  }
  if (got != want) {
    std::string detail;
    for (const std::string& m : got) detail += "got  " + m + "\n";
    for (const std::string& m : want) detail += "want " + m + "\n";
    fuzz::finding("marker list differs from a plain scan", detail);
  }
  return 0;
}
