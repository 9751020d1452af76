// Times the syllable check against the plain search it replaces, on words
// built to make the plain search try every cut.  Run by hand:
//   cmake --build build --target syllable_bench && build/bin/syllable_bench
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "common/console/stream.h"
#include "programs/dresko/sizes.h"
#include "syllable/check.h"
#include "syllable/onc.h"
#include "tests/support/syllable/reference_check.h"
#include "tests/support/sample_onc.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Description {
  explicit Description(const char* file) {
    onc.tokens.attach(storage.get());
    console::Stream in;
    in.attach_memory_input(file);
    syllable::read_onc(onc, in, syllable::ClassSeparator());
  }
  std::unique_ptr<syllable::TokenStorage<dresko::kOncTextSpace, dresko::kOncTokenSlots>>
      storage = std::make_unique<
          syllable::TokenStorage<dresko::kOncTextSpace, dresko::kOncTokenSlots>>();
  syllable::onc_description onc;
};

const char* const kSample = testing_support::kSampleOnc;

// Short and long vowels and vowel clusters: a run of a can be cut in very
// many ways.
const char kAmbiguous[] =
    "vowels of three lengths\n"
    "\\ \\ \\ \\ \\ b d k \\ \\ h \\ \\ a aa aaa \\\n"
    "([O]N[C]) (ON[C]) (ON[C])\n";

// Runs of a of every length, each in every class.
const char kEveryLength[] =
    "runs of a\n"
    "\\ a aa aaa aaaa aaaaa aaaaaa aaaaaaa aaaaaaaa aaaaaaaaa aaaaaaaaaa \\\n"
    "\\ a aa aaa aaaa aaaaa aaaaaa aaaaaaa aaaaaaaa aaaaaaaaa aaaaaaaaaa \\\n"
    "\\ a aa aaa aaaa aaaaa aaaaaa aaaaaaa aaaaaaaa aaaaaaaaa aaaaaaaaaa \\\n"
    "\\ a aa aaa aaaa aaaaa aaaaaa aaaaaaa aaaaaaaa aaaaaaaaa aaaaaaaaaa \\\n"
    "\\ a aa aaa aaaa aaaaa aaaaaa aaaaaaa aaaaaaaa aaaaaaaaa aaaaaaaaaa \\\n"
    "([O]N[C]) (ON[C]) (ONC)\n";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds per check, over enough repetitions to measure.
template <typename Check>
double time_check(Check check, const syllable::onc_description& onc, const std::string& word,
                  int* verdict) {
  int runs = 0;
  Clock::time_point start = Clock::now();
  double elapsed;
  do {
    *verdict = check(onc, word.c_str());
    ++runs;
    elapsed = seconds_since(start);
  } while (elapsed < 0.2);
  return elapsed / runs;
}

// The word of `units` repetitions of unit followed by tail.
std::string word_of(const std::string& unit, int units, const std::string& tail) {
  std::string word;
  for (int i = 0; i < units; ++i) word += unit;
  return word + tail;
}

void run(const char* title, const char* file, const std::string& unit, const std::string& tail) {
  Description d(file);
  std::printf("\n%s: words of \"%s\" repeated, then \"%s\"\n", title, unit.c_str(), tail.c_str());
  // Grow the word until one plain check takes more than a fifth of a second.
  int units = 1;
  std::string longest;
  double plain_time = 0, bounded_time = 0;
  for (;; ++units) {
    std::string word = word_of(unit, units, tail);
    if (word.size() > 99) break;
    int plain_verdict, bounded_verdict;
    Clock::time_point start = Clock::now();
    plain_verdict = syllable::plain_check_syllables(d.onc, word.c_str());
    double once = seconds_since(start);
    if (once > 0.2) break;
    double p = time_check(syllable::plain_check_syllables, d.onc, word, &plain_verdict);
    double b = time_check(syllable::check_syllables, d.onc, word, &bounded_verdict);
    if (plain_verdict != bounded_verdict) {
      std::printf("  verdicts differ on %s\n", word.c_str());
      return;
    }
    longest = word;
    plain_time = p;
    bounded_time = b;
  }
  std::printf("  longest word the plain search finishes in 0.2 s: %zu letters\n", longest.size());
  std::printf("  plain %.3f ms, bounded %.4f ms: ratio %.0f\n", plain_time * 1e3,
              bounded_time * 1e3, plain_time / bounded_time);
  // The worst word: as long as a word gets (99 letters).
  std::string worst = word_of(unit, static_cast<int>((99 - tail.size()) / unit.size()), tail);
  int verdict;
  double t = time_check(syllable::check_syllables, d.onc, worst, &verdict);
  std::printf("  %zu letters, verdict %d: bounded %.4f ms per word\n", worst.size(), verdict,
              t * 1e3);
}

}  // namespace

int main() {
  run("Sample language", kSample, "abl", "x");
  run("Sample language", kSample, "ang", "x");
  run("Ambiguous vowels", kAmbiguous, "a", "x");
  run("Ambiguous vowels", kAmbiguous, "baa", "x");
  run("Every run length in every class", kEveryLength, "a", "x");
  return 0;
}
