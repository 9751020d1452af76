// The setup dialogue of the correction programs, driven by a setup file.
// The input holds the program, the setup file, the files it may name
// (pairs, exc, onc, changes, markers) and the answers typed after it.
// Whatever the files hold, the dialogue ends with settings in their
// bounds, or through a fatal end.
#include <unistd.h>

#include "correct/lists.h"
#include "correct/settings.h"
#include "correct/setup.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  static bool in_folder = chdir(h.directory().c_str()) == 0;
  if (!in_folder) abort();
  fuzz::Parts parts(data, size);
  correct::Program program = parts.byte() & 1 ? correct::Program::quimal : correct::Program::vorbex;
  h.write_file("setup", parts.next());
  for (const char* name : {"pairs", "exc", "onc", "changes", "markers"})
    h.write_file(name, parts.next());
  std::string typed = "setup\n" + parts.rest();

  console::standard_input().attach_memory_input(typed);
  try {
    correct::setup_questions(program);
  } catch (const fuzz::Ended&) {
    return 0;  // a fault of a file or no answer where one is needed
  }
  const correct::WordLists& lists = correct::word_lists();
  if (correct::settings().min_length < 1) fuzz::finding("minimum length below 1");
  if (lists.trie_levels < 1) fuzz::finding("trie levels below 1");
  if (lists.exception_file_count < 0 || lists.exception_file_count > correct::kExceptionFileSlots)
    fuzz::finding("exceptions files out of bounds");
  if (correct::settings().query_flag && lists.correction_file.name[0] == '\0')
    fuzz::finding("query set without an auto-correction file");
  return 0;
}
