// The ONC file reader, and the syllable check on words made from the same
// input.  The input holds the separator, the program whose sizes to use,
// and the ONC file.  Every word must be judged as the plain depth-first
// check judges it.  A UTF-8 file read with a separator beyond ASCII must
// load as the same file does with that character written as a byte of
// ASCII that it lacks: the lists end at whole characters only.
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

struct Loaded {
  bool ended = false;
  std::vector<std::vector<std::string>> classes;
  std::vector<uint16_t> patterns;
  bool operator==(const Loaded&) const = default;
};

Loaded load(syllable::onc_description& onc, const std::string& file,
            const syllable::ClassSeparator& separator) {
  Loaded loaded;
  try {
    fuzz::MemoryInput in(file);
    syllable::read_onc(onc, in, separator);
  } catch (const fuzz::Ended&) {
    loaded.ended = true;  // a fault of the file, reported as the programs report it
    return loaded;
  }
  for (const syllable::int_array& c : onc.classes) {
    if (c.count < 0 || c.count > syllable::kClassLimit) fuzz::finding("class over its limit");
    std::vector<std::string>& texts = loaded.classes.emplace_back();
    for (int i = 0; i < c.count; ++i) texts.push_back(onc.tokens.text(c.numbers[i]));
  }
  loaded.patterns.assign(onc.patterns, onc.patterns + 3);
  return loaded;
}

// The file with every whole separator character written as one byte of
// ASCII that the file does not hold; empty when there is no such byte.
std::string with_ascii_separator(const std::string& file, const syllable::ClassSeparator& separator,
                                 char* byte) {
  *byte = 0;
  for (char candidate : std::string("/|#$%&*+=@^_`~!?;:,.<>\x01\x02\x03"))
    if (file.find(candidate) == std::string::npos) {
      *byte = candidate;
      break;
    }
  if (*byte == 0) return "";
  std::string plain;
  for (size_t at = 0; at < file.size();) {
    const size_t length = text::unicode::decode(std::string_view(file).substr(at)).length;
    if (std::string_view(file).substr(at, length) == separator.bytes)
      plain += *byte;
    else
      plain.append(file, at, length);
    at += length;
  }
  return plain;
}

std::unique_ptr<syllable::onc_description> description(bool dresko) {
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
  return onc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness& h = fuzz::harness();
  h.reset();
  fuzz::Parts parts(data, size);
  uint8_t separator_byte = parts.byte();
  // The separator is the first character of an answer: a character of
  // ASCII below 0x80 (the backslash for 0), above it any bytes.
  const std::string answer = separator_byte >= 0x80 ? parts.next()
                             : separator_byte ? std::string(1, static_cast<char>(separator_byte))
                                              : std::string();
  const syllable::ClassSeparator separator = syllable::separator_from_answer(answer.c_str());
  bool dresko = parts.byte() & 1;
  std::string file = parts.rest();

  // Ten characters: in a UTF-8 file each sequence counts one.
  const bool utf8 = text::unicode::is_valid_utf8(file);
  if (!separator.is_ascii() && utf8) {
    char byte;
    const std::string plain = with_ascii_separator(file, separator, &byte);
    if (!plain.empty()) {
      auto plain_onc = description(dresko);
      const char plain_answer[2] = {byte, '\0'};
      const Loaded want = load(*plain_onc, plain, syllable::separator_from_answer(plain_answer));
      h.reset();
      auto onc = description(dresko);
      if (!(load(*onc, file, separator) == want))
        fuzz::finding("a separator beyond ASCII read otherwise than the same one in ASCII",
                      "separator: " + std::string(separator.bytes));
      h.reset();
    }
  }
  auto onc = description(dresko);
  if (load(*onc, file, separator).ended) return 0;
  for (int i = 0; i < onc->tokens.count(); ++i) {
    const char* token = onc->tokens.text(i);
    const size_t characters = utf8 ? text::unicode::length_in_characters(token) : strlen(token);
    if (characters > static_cast<size_t>(syllable::kTokenLength))
      fuzz::finding("token over its length");
    if (utf8 && !text::unicode::is_valid_utf8(token))
      fuzz::finding("a token of a UTF-8 file is not UTF-8", token);
  }
  for (const std::string& word : words_for(*onc, file)) {
    int got = syllable::check_syllables(*onc, word.c_str());
    int want = syllable::plain_check_syllables(*onc, word.c_str());
    if (got != want)
      fuzz::finding("syllable check differs from the plain check", "word: " + word);
  }
  return 0;
}
