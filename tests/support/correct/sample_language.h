// The sample language's syllable check as a judge of the suggestions'
// generated edits, for the suggestion tests and their benchmark.
#ifndef SUITE_TESTS_SUPPORT_CORRECT_SAMPLE_LANGUAGE_H_
#define SUITE_TESTS_SUPPORT_CORRECT_SAMPLE_LANGUAGE_H_

#include <memory>
#include <string>
#include <string_view>

#include "common/console/stream.h"
#include "correct/settings.h"
#include "correct/suggestions.h"
#include "syllable/check.h"
#include "syllable/onc.h"
#include "tests/support/sample_onc.h"

namespace testing_support {

class SampleLanguage : public correct::EditCheck {
 public:
  SampleLanguage() {
    onc_.tokens.attach(storage_.get());
    console::Stream in;
    in.attach_memory_input(kSampleOnc);
    syllable::read_onc(onc_, in, syllable::ClassSeparator());
  }
  bool accepts(std::string_view word) override {
    return syllable::check_syllables(onc_, std::string(word).c_str()) == 1;
  }

 private:
  using Storage =
      syllable::TokenStorage<correct::kVorbexOncTextSpace, correct::kVorbexOncTokenSlots>;
  std::unique_ptr<Storage> storage_ = std::make_unique<Storage>();
  syllable::onc_description onc_;
};

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_CORRECT_SAMPLE_LANGUAGE_H_
