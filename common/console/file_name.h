// The pieces of a file name that default output names are made of.
#ifndef SUITE_COMMON_CONSOLE_FILE_NAME_H_
#define SUITE_COMMON_CONSOLE_FILE_NAME_H_

namespace console {

// The file's own name within name: what follows its last backslash or
// slash.  Both end a folder, so that a name such as ../texts/dict.db is
// not cut at the full stop of "..", and a name typed as on DOS is taken
// as it was meant.
const char* base_name(const char* name);
char* base_name(char* name);

// The base name of input_name, cut at its first full stop, followed by
// extension (with its full stop), into output (kNameSize bytes).  A base
// too long for a name keeps as many characters of its start as leave room
// for the extension, so the result always ends in it.
void default_output_name(const char* input_name, const char* extension, char* output);

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_FILE_NAME_H_
