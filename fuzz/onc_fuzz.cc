// The ONC file reader, and the syllable check on words made from the same
// input.  The input holds the separator, the program whose sizes to use,
// and the ONC file.  Every word must be judged as the plain depth-first
// check judges it.
#include <cstring>
#include <memory>
#include <vector>

#include "common/text/unicode.h"
#include "correct/settings.h"
#include "fuzz/fuzz_support.h"
#include "programs/dresko/sizes.h"
#include "syllable/check.h"
#include "syllable/onc.h"
#include "tests/support/syllable/reference_check.h"

namespace {

constexpr size_t kLongestWord = 12;  // the plain check is exponential

// Runs of small letters from the file, and words made of its tokens.
std::vector<std::string> words_for(const syllable::onc_description& onc,
                                   const std::string& file) {
  std::vector<std::string> words;
  std::string run;
  for (char c : file + " ") {
    if (c >= 'a' && c <= 'z') {
      run += c;
      continue;
    }
    if (!run.empty() && run.size() <= kLongestWord) words.push_back(run);
    run.clear();
  }
  int count = onc.tokens.count();
  for (int i = 0; i < count && words.size() < 60; ++i) {
    std::string a = onc.tokens.text(i);
    std::string b = onc.tokens.text((i * 7 + 3) % count);
    std::string c = onc.tokens.text((i * 5 + 1) % count);
    for (const std::string& w : {a, a + b, b + a + c, a + b + c + a})
      if (w.size() <= kLongestWord) words.push_back(w);
  }
  if (words.size() > 60) words.resize(60);
  words.push_back("");
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  fuzz::Parts parts(data, size);
  uint8_t separator_byte = parts.byte();
  // The separator is the first character of an answer read through the
  // text layer: a 7-bit character, the backslash for an empty answer.
  char separator = (separator_byte & 0x7f) ? static_cast<char>(separator_byte & 0x7f) : '\\';
  bool dresko = parts.byte() & 1;
  std::string file = parts.rest();

  static auto dresko_storage =
      std::make_unique<syllable::TokenStorage<dresko::kOncTextSpace,
                                              dresko::kOncTokenSlots>>();
  static auto vorbex_storage =
      std::make_unique<syllable::TokenStorage<correct::kVorbexOncTextSpace,
                                              correct::kVorbexOncTokenSlots>>();
  auto onc = std::make_unique<syllable::onc_description>();
  if (dresko)
    onc->tokens.attach(dresko_storage.get());
  else
    onc->tokens.attach(vorbex_storage.get());

  try {
    fuzz::MemoryInput in(file);
    syllable::read_onc(*onc, in, separator);
  } catch (const fuzz::Ended&) {
    return 0;  // a fault of the file, reported as the programs report it
  }
  for (const syllable::int_array& c : onc->classes)
    if (c.count < 0 || c.count > syllable::kClassLimit) fuzz::finding("class over its limit");
  // Ten characters: in a UTF-8 file each sequence counts one.
  const bool utf8 = text::unicode::is_valid_utf8(file);
  for (int i = 0; i < onc->tokens.count(); ++i) {
    const char* token = onc->tokens.text(i);
    const size_t characters = utf8 ? text::unicode::length_in_characters(token) : strlen(token);
    if (characters > static_cast<size_t>(syllable::kTokenLength))
      fuzz::finding("token over its length");
  }
  for (const std::string& word : words_for(*onc, file)) {
    int got = syllable::check_syllables(*onc, word.c_str());
    int want = syllable::plain_check_syllables(*onc, word.c_str());
    if (got != want)
      fuzz::finding("syllable check differs from the plain check", "word: " + word);
  }
  return 0;
}
