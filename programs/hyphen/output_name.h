// The output name HYPHEN offers for an input file.
#ifndef SUITE_PROGRAMS_HYPHEN_OUTPUT_NAME_H_
#define SUITE_PROGRAMS_HYPHEN_OUTPUT_NAME_H_

namespace hyphen {

// The part of input_name after its last backslash or slash, cut at its
// first full stop, followed by ".chg", into output (console::kNameSize
// bytes).  A base too long for the buffer keeps as much of its start as
// leaves room for ".chg".
void default_output_name(const char* input_name, char* output);

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_OUTPUT_NAME_H_
