// The DOS device names, the same on every system.
#include <cctype>

#include "platform/platform.h"

namespace platform {
namespace {

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    // tolower is defined only for EOF and unsigned char values, so a plain negative char must not
    // reach it.
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  // Equal only if both strings ended together: "com" against "com1" compares NUL with '1' and
  // fails.
  return *a == *b;
}

}  // namespace

// Only the whole name counts: "CON" is the console, but "con.txt" is a file.
NameKind classify_name(const char* name) {
  if (equal_ignoring_case(name, "con")) return NameKind::kConsole;
  if (equal_ignoring_case(name, "nul")) return NameKind::kNull;
  static const char* const kMissing[] = {"aux",  "prn",  "com1", "com2", "com3",
                                         "com4", "lpt1", "lpt2", "lpt3"};
  for (const char* device : kMissing)
    if (equal_ignoring_case(name, device)) return NameKind::kMissing;
  return NameKind::kFile;
}

}  // namespace platform
