// Helpers shared by the syllable engine's tests.
#ifndef SUITE_TESTS_SUPPORT_SYLLABLE_TEST_SUPPORT_H_
#define SUITE_TESTS_SUPPORT_SYLLABLE_TEST_SUPPORT_H_

#include <cstdio>
#include <memory>
#include <string>

#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"
#include "syllable/onc.h"
#include "tests/support/sample_onc.h"

namespace syllable {

// What a fatal end was called with, thrown by the tests' fatal end.
struct Failure {
  std::string message;
};

inline void throw_failure(const char* format, const char* argument) {
  char text[512];
  snprintf(text, sizeof text, format, argument);
  throw Failure{text};
}

// Collects the message stream while alive; fatal ends throw Failure.
class Capture {
 public:
  Capture() {
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&text_);
    console::install_fatal_end(throw_failure);
  }
  ~Capture() {
    console::install_fatal_end(nullptr);
    console::Stream& out = console::message_stream();
    out.attach_handle(platform::kStderr, true, false);
    out.set_flush_interval(100);
  }
  std::string text() {
    console::message_stream().flush();
    return text_;
  }

 private:
  std::string text_;
};

// Table sizes for the tests: the large ones DRESKO uses, the small ones
// VORBEX's.
constexpr int kLargeTextSpace = 5000;
constexpr int kLargeTokenSlots = 2500;
constexpr int kSmallTextSpace = 1000;
constexpr int kSmallTokenSlots = 500;
constexpr int kLargeChangeSpace = 5000;

// A description with its own storage of the given sizes.
template <int kText = kLargeTextSpace, int kSlots = kLargeTokenSlots>
struct Description {
  Description() { onc.tokens.attach(storage.get()); }
  std::unique_ptr<TokenStorage<kText, kSlots>> storage =
      std::make_unique<TokenStorage<kText, kSlots>>();
  onc_description onc;
};

// Reads an ONC file's bytes with the separator that answer names; gives
// the failure text, empty when it loaded.
inline std::string read_onc_text(onc_description& onc, const std::string& bytes,
                                 const char* separator_answer = "") {
  console::Stream in;
  in.attach_memory_input(bytes);
  try {
    read_onc(onc, in, separator_from_answer(separator_answer));
  } catch (const Failure& failure) {
    return failure.message;
  }
  return "";
}

using testing_support::kSampleOnc;

}  // namespace syllable

#endif  // SUITE_TESTS_SUPPORT_SYLLABLE_TEST_SUPPORT_H_
