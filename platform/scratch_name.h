// The names under which a new file is written beside the file it is to
// replace, ".NAME.<pid>-<n>-<attempt>", and the reading of such a name
// back, so that what an ended run left behind can be told from any other
// file.  Plain code with no system header, shared by the platform files.
#ifndef SUITE_PLATFORM_SCRATCH_NAME_H_
#define SUITE_PLATFORM_SCRATCH_NAME_H_

#include <cstddef>

namespace platform {

// The longest name one folder entry may have, in bytes (on Windows in
// UTF-16 units, never more than the UTF-8 bytes of the same name).
constexpr size_t kEntryNameMax = 255;

// What a scratch name holds besides its file's base: two full stops, a
// process number of up to 10 digits, a number below 10^9, and an attempt
// below 100 with their two dashes.
constexpr size_t kScratchExtra = 2 + 10 + 1 + 9 + 1 + 2;

// The bytes of base that its scratch names hold: all of them, or as many
// as leave room for the rest in one folder entry, cut between two UTF-8
// characters.  A name of 79 characters may take 316 bytes, and a base
// that the system takes must not make a scratch name it refuses.
size_t scratch_base_length(const char* base);

// Writes folder (empty, or ending with its separator) followed by
// ".BASE.<pid>-<n>-<attempt>" into out, which holds out_size bytes; BASE
// is base cut to scratch_base_length.  n must be below 10^9 and attempt
// below 100.  False when it does not fit.
bool format_scratch_name(const char* folder, const char* base, unsigned long pid,
                         unsigned long n, int attempt, char* out, size_t out_size);

// The process that made entry of a folder, when entry has the form of a
// scratch name of the file base: ".BASE.<pid>-<n>-<n>" and nothing else,
// pid from 1 to 2^31 - 1.  Its digits hold no ".", so no scratch name of
// another file has it (but of a file whose long base begins with the same
// scratch_base_length bytes, whose left-overs are as stale).
bool scratch_writer(const char* entry, const char* base, long* pid);

}  // namespace platform

#endif  // SUITE_PLATFORM_SCRATCH_NAME_H_
