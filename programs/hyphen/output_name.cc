#include "programs/hyphen/output_name.h"

#include <cstring>

#include "common/console/ufopen.h"

namespace hyphen {

void default_output_name(const char* input_name, char* output) {
  static const char kExtension[] = ".chg";
  // Both separators end a folder, as in the correction programs: a name
  // such as ../texts/dict.db must not be cut at the full stop of "..", and
  // the output goes to the current folder as it did with a DOS path.
  const char* base = input_name;
  for (const char* p = input_name; *p; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  size_t length = strcspn(base, ".");
  const size_t room = console::kNameSize - sizeof kExtension;  // keeps the terminator
  if (length > room) length = room;
  memcpy(output, base, length);
  memcpy(output + length, kExtension, sizeof kExtension);
}

}  // namespace hyphen
