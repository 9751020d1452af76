// The ONC file of the small sample language that the syllable tests, the
// program tests and the timing tool all describe words with.
#ifndef SUITE_TESTS_SUPPORT_SAMPLE_ONC_H_
#define SUITE_TESTS_SUPPORT_SAMPLE_ONC_H_

namespace testing_support {

inline constexpr char kSampleOnc[] =
    "Sample language\n"
    "onset only: \\ bl br pl pr tr \\\n"
    "coda only: \\ ng \\\n"
    "onset, or coda if no nucleus follows: \\ p t k b d g m n l r s \\\n"
    "coda, or onset if no nucleus precedes: \\ h \\\n"
    "nuclei: \\ a e i o u \\\n"
    "first syllable ([O]N[C])\n"
    "medial syllables (ON[C])\n"
    "final syllable (ON[C])\n";

}  // namespace testing_support

#endif  // SUITE_TESTS_SUPPORT_SAMPLE_ONC_H_
