/*
 * Finds a path's last component and builds a default output name from it, measuring the room in
 * characters but copying bytes.
 */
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

// The cast picks the const overload, without which this would call itself; only its offset is
// used, applied to the writable pointer.
char* base_name(char* name) { return name + (base_name(const_cast<const char*>(name)) - name); }

void default_output_name(const char* input_name, const char* extension, char* output) {
  const char* base = base_name(input_name);
  const size_t extension_length = strlen(extension);
  // The name's room counts characters: the base keeps what the extension
  // leaves of it.
  const int base_room =
      bytes_for(kNameCharacters - characters_of(std::string_view(extension, extension_length)));
  const size_t length = answer_prefix(std::string_view(base, strcspn(base, ".")), base_room);
  memcpy(output, base, length);
  // The extra byte is the extension's terminator, which ends the whole name.
  memcpy(output + length, extension, extension_length + 1);
}

}  // namespace console
