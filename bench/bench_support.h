// Pieces shared by the timing tools of bench/: the median of a run's
// figures, and a tally of results that shows two ways gave the same.
#ifndef SUITE_BENCH_BENCH_SUPPORT_H_
#define SUITE_BENCH_BENCH_SUPPORT_H_

#include <algorithm>
#include <vector>

namespace bench {

// The middle figure, or the mean of the two middle ones (v not empty).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A sum of the results of a way over a list of words, so that no word's
// work is left out, and the same for the same results: result is the
// word itself when nothing changed.
struct Tally {
  unsigned long changed = 0;
  unsigned long bytes = 0;
  void add(const char* word, const char* result) {
    if (result == word) return;
    ++changed;
    for (const char* c = result; *c; ++c) bytes = bytes * 31 + static_cast<unsigned char>(*c);
  }
  bool operator==(const Tally&) const = default;
};

}  // namespace bench

#endif  // SUITE_BENCH_BENCH_SUPPORT_H_
