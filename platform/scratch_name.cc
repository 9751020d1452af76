/*
 * Formats scratch names and parses them back without touching the file system. Both directions cut
 * the base through scratch_base_length, so a shortened name still matches its long base.
 */
#include "platform/scratch_name.h"

#include <stdio.h>
#include <string.h>

#include "platform/utf16.h"

namespace platform {

size_t scratch_base_length(const char* base) {
  const size_t length = strlen(base);
  if (length + kScratchExtra <= kEntryNameMax) return length;
  // 229 letters plus a two-byte character make 231 bytes; cutting at 230 would split it, so 229
  // are kept.
  return complete_utf8_prefix(base, kEntryNameMax - kScratchExtra);
}

bool format_scratch_name(const char* folder, const char* base, unsigned long pid,
                         unsigned long n, int attempt, char* out, size_t out_size) {
  int written = snprintf(out, out_size, "%s.%.*s.%lu-%lu-%d", folder,
                         static_cast<int>(scratch_base_length(base)), base, pid, n, attempt);
  // snprintf returns the untruncated length without the NUL, so a result equal to out_size was
  // cut.
  return written > 0 && static_cast<size_t>(written) < out_size;
}

bool scratch_writer(const char* entry, const char* base, long* pid) {
  const size_t length = scratch_base_length(base);
  // A shorter entry already differs at its NUL, so entry[1 + length] is never read past the end.
  if (entry[0] != '.' || strncmp(entry + 1, base, length) != 0 || entry[1 + length] != '.')
    return false;
  const char* p = entry + length + 2;
  unsigned long long groups[3] = {};
  for (int group = 0; group < 3; ++group) {
    if (*p < '0' || *p > '9') return false;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p, ++digits) {
      // Nineteen digits stay below 2^64, so the sum cannot wrap.
      if (digits == 19) return false;
      groups[group] = groups[group] * 10 + static_cast<unsigned>(*p - '0');
    }
    if (*p != (group < 2 ? '-' : '\0')) return false;
    ++p;
  }
  if (groups[0] == 0 || groups[0] > 0x7fffffffULL) return false;
  *pid = static_cast<long>(groups[0]);
  return true;
}

}  // namespace platform
