// The marker field file loader.  The list it builds must hold the markers
// that a plain scan of the same bytes finds, newest first.
#include <vector>

#include "common/text/fields.h"
#include "common/text/pool.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/plain_markers.h"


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
  std::vector<std::string> want = fuzz::markers_plainly(file);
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
