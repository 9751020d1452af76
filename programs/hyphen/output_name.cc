#include "programs/hyphen/output_name.h"

#include <cstring>

#include "common/console/ufopen.h"

namespace hyphen {

void default_output_name(const char* input_name, char* output) {
  static const char kExtension[] = ".chg";
  const char* base = strrchr(input_name, '\\');
  base = base ? base + 1 : input_name;
  size_t length = strcspn(base, ".");
  const size_t room = console::kNameSize - sizeof kExtension;  // keeps the terminator
  if (length > room) length = room;
  memcpy(output, base, length);
  memcpy(output + length, kExtension, sizeof kExtension);
}

}  // namespace hyphen
