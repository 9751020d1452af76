#include "common/console/file_name.h"

#include <cstring>

#include "common/console/ufopen.h"

namespace console {

const char* base_name(const char* name) {
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  return base;
}

char* base_name(char* name) { return name + (base_name(const_cast<const char*>(name)) - name); }

void default_output_name(const char* input_name, const char* extension, char* output) {
  const char* base = base_name(input_name);
  size_t length = strcspn(base, ".");
  const size_t extension_length = strlen(extension);
  const size_t room = kNameSize - 1 - extension_length;
  if (length > room) length = room;
  memcpy(output, base, length);
  memcpy(output + length, extension, extension_length + 1);
}

}  // namespace console
