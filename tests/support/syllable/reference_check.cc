/*
 * Searches for one way to cut a word into tokens that also divides into syllables, answering 1 if
 * there is one and 0 if not. cut fills seq_ one token per level of recursion and at the word's end
 * hands the sequence to divide, which walks it left to right by the first, medial and final
 * patterns. A refusal sends control back to cut for the next token that fits. Only the cutting
 * backtracks; the division of a given sequence follows a single path.
 */
#include "tests/support/syllable/reference_check.h"

#include <cstring>

#include "syllable/check.h"

namespace syllable {
namespace {

constexpr int kEnd = -1;

class Plain {
 public:
  explicit Plain(const onc_description& onc) : onc_(onc) {}

  // A later try overwrites seq_[n], so backtracking needs no undo. The word's end is tested before
  // the limit, so a word of exactly kMaxCutTokens tokens is still divided.
  int cut(const char* rest, int n) {
    if (*rest == '\0') {
      seq_[n] = kEnd;
      return divide(n);
    }
    if (n == kMaxCutTokens) return 0;  // no room for another token
    for (int k = 0; k < onc_.tokens.count(); ++k) {
      const char* text = onc_.tokens.text(k);
      size_t length = strlen(text);
      if (strncmp(rest, text, length) != 0) continue;
      seq_[n] = k;
      if (cut(rest + length, n + 1)) return 1;
    }
    return 0;
  }

 private:
  bool in(int t, int class_number) const {
    return t != kEnd && onc_.classes[class_number - 1].contains(t);
  }
  bool nucleus(int t) const { return in(t, 5); }
  // p is kEnd at the start of the word (no token before).
  bool onset(int t, int p) const {
    // A class 4 token can open a word, since kEnd is no nucleus, but right after a nucleus it can
    // only be a coda.
    return in(t, 1) || in(t, 3) || (in(t, 4) && !nucleus(p));
  }
  bool coda(int t, int q) const { return in(t, 2) || in(t, 4) || (in(t, 3) && !nucleus(q)); }
  int at(int i) const { return i < n_ ? seq_[i] : kEnd; }

  int divide(int n) {
    n_ = n;
    if (n == 0) return 1;
    int j = first_syllable();
    if (j < 0) return 0;
    // j is at least 1 and each medial syllable moves it past a nucleus, so seq_[j - 1] exists and
    // the loop ends.
    for (;;) {
      if (j == n_) return 1;
      if (final_syllable(j)) return 1;
      int next = medial_syllable(j);
      if (next < 0) return 0;
      j = next;
    }
  }

  // Onset by a pattern at i with previous token p: the new i, or -1.
  int take_onset(uint16_t pattern, int i, int p) const {
    bool passes = i < n_ && onset(seq_[i], p);
    switch (pattern & kOnsetFlags) {
      case kOnsetRequired:
        return passes ? i + 1 : -1;
      case kOnsetOptional:
        return passes ? i + 1 : i;
      default:
        // Without an onset in the pattern, a token that could be one refuses the syllable instead
        // of being passed over.
        return passes ? -1 : i;
    }
  }

  int first_syllable() const {
    uint16_t f = onc_.patterns[kFirstPattern], z = onc_.patterns[kFinalPattern];
    int i = take_onset(f, 0, kEnd);
    if (i < 0) return -1;
    if (i == n_ || !nucleus(seq_[i])) return -1;
    ++i;
    if (i == n_) return (z & kCodaFlags) == kCodaRequired ? -1 : i;
    bool passes = coda(seq_[i], at(i + 1));
    switch (f & kCodaFlags) {
      case kCodaRequired:
        if (!passes) return -1;
        ++i;
        break;
      case kCodaOptional:
        if (passes) ++i;
        break;
      default:
        // Only a coda that ends the word gets past this; the final pattern then decides on it
        // below.
        if (passes && i + 1 < n_) return -1;
        if (passes) ++i;
        break;
    }
    if (i == n_ && (z & kCodaFlags) == kNoCoda) return -1;
    return i;
  }

  int medial_syllable(int j) const {
    uint16_t m = onc_.patterns[kMedialPattern];
    int i = take_onset(m, j, seq_[j - 1]);
    if (i < 0) return -1;
    if (i == n_ || !nucleus(seq_[i])) return -1;
    ++i;
    if (i == n_) return -1;
    bool passes = coda(seq_[i], at(i + 1));
    switch (m & kCodaFlags) {
      case kCodaRequired:
        if (!passes) return -1;
        ++i;
        break;
      case kCodaOptional:
        if (passes) ++i;
        break;
      default:
        if (passes) return -1;
        break;
    }
    if (i == n_) return -1;
    return i;
  }

  bool final_syllable(int j) const {
    uint16_t z = onc_.patterns[kFinalPattern];
    int i = take_onset(z, j, seq_[j - 1]);
    if (i < 0) return false;
    if (i == n_ || !nucleus(seq_[i])) return false;
    ++i;
    if (i < n_ && (z & kCodaFlags) == kNoCoda) return false;
    if (i == n_ && (z & kCodaFlags) == kCodaRequired) return false;
    if ((z & kCodaFlags) == kCodaRequired) {
      if (!coda(seq_[i], at(i + 1))) return false;
      ++i;
    } else if ((z & kCodaFlags) == kCodaOptional) {
      if (i < n_ && coda(seq_[i], at(i + 1))) ++i;
    }
    return i == n_;
  }

  const onc_description& onc_;
  // The extra slot holds kEnd after a sequence of full length.
  int seq_[kMaxCutTokens + 1];
  int n_ = 0;
};

}  // namespace

int plain_check_syllables(const onc_description& onc, const char* word) {
  Plain plain(onc);
  return plain.cut(word, 0);
}

}  // namespace syllable
