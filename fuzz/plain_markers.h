// The markers of a marker field file as a plain scan of its bytes finds
// them, newest first: the yardstick of the loader.
#ifndef SUITE_FUZZ_PLAIN_MARKERS_H_
#define SUITE_FUZZ_PLAIN_MARKERS_H_

#include <string>
#include <vector>

#include "common/text/fields.h"
#include "common/text/unicode.h"

namespace fuzz {

// A name keeps its first 99 characters, whatever their bytes, in NFC (as
// many of them as its buffer holds): in a marker file and in a text alike.
inline std::string kept_marker_name(std::string marker) {
  marker.resize(text::unicode::characters_prefix(marker, text::marker_capacity - 1));
  marker = text::unicode::nfc(marker);
  marker.resize(text::unicode::characters_prefix(marker, text::marker_capacity - 1));
  marker.resize(text::unicode::cut_point(marker, text::marker_bytes - 1));
  return marker;
}

// Bytes are scanned as they are outside a marker; a marker's characters
// after its backslash come through the text layer, where a Ctrl-Z ends
// the file.  The character that ends a marker is read again by the scan.
inline std::vector<std::string> markers_plainly(const std::string& file) {
  std::vector<std::string> found;
  size_t i = 0;
  int pending = -1;
  bool ended = false;
  // A UTF-8 file's bytes are read as they are, an old 8-bit one's in 7 bits.
  const int mask = text::unicode::is_valid_utf8(file) ? 0xff : 0x7f;
  auto text_char = [&]() -> int {
    while (i < file.size()) {
      int c = static_cast<unsigned char>(file[i++]) & mask;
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
      if (t == ' ' || t == '\t' || t == '\n' || t == '\r' || t == '\\') {
        pending = t;
        break;
      }
      marker += static_cast<char>(t);
    }
    found.insert(found.begin(), kept_marker_name(marker));
  }
  return found;
}

}  // namespace fuzz

#endif  // SUITE_FUZZ_PLAIN_MARKERS_H_
