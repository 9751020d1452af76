#include "syllable/check.h"

#include <cstring>
#include <vector>

namespace syllable {
namespace {

// The search cuts the word into tokens depth first, in token-number order,
// and divides each cut from left to right.  The division is run token by
// token as the cut grows, so a cut is dropped as soon as its division has
// failed, and the search remembers for each (letter position, division
// state) from which no cut was found the fewest tokens that would finish a
// cut from there: the division of the rest of the word depends on nothing
// else, so that pair never needs to be tried again.
//
// The division state has two parts.
//  - The chain: where the syllable being matched stands (first syllable
//    S0..S3 or a medial one M0..M3).  S3 and M3 hold a coda candidate
//    whose fate waits for the next token.
//  - The open final syllables: at every syllable boundary after the first
//    syllable the rest may be a final syllable; each such boundary is
//    followed in parallel (F0..F3) until it is over.  If one of them ends
//    with the word, the word divides.

// What the rules ask of a token.
enum CodaKind : uint8_t { kNeverCoda, kCodaUnlessNucleusFollows, kAlwaysCoda };

struct Token {
  bool end;            // the end marker after the last token
  bool onset_first;    // onset test with no nucleus before it
  bool onset_after;    // onset test right after a nucleus
  bool nucleus;
  CodaKind coda;
};

constexpr Token kEndMarker = {true, false, false, false, kNeverCoda};

Token token_of_classes(uint8_t classes) {
  Token t;
  t.end = false;
  t.onset_after = classes & (kOnsetOnly | kOnsetOrCoda);
  t.onset_first = t.onset_after || (classes & kCodaOrOnset);
  t.nucleus = classes & kNucleus;
  if (classes & (kCodaOnly | kCodaOrOnset))
    t.coda = kAlwaysCoda;
  else if (classes & kOnsetOrCoda)
    t.coda = kCodaUnlessNucleusFollows;
  else
    t.coda = kNeverCoda;
  return t;
}

// The token of each of the 32 sets of classes, made once.
const Token* class_tokens() {
  static const struct Table {
    Token tokens[32];
    Table() {
      for (int i = 0; i < 32; ++i) tokens[i] = token_of_classes(static_cast<uint8_t>(i));
    }
  } table;
  return table.tokens;
}

bool onset_test(const Token& t, bool after_nucleus) {
  return after_nucleus ? t.onset_after : t.onset_first;
}

bool coda_test(const Token& t, const Token& next) {
  if (t.end) return false;
  return t.coda == kAlwaysCoda ||
         (t.coda == kCodaUnlessNucleusFollows && !(!next.end && next.nucleus));
}

// A held coda candidate: all that its later tests look at.  It is only
// ever tested as an onset right after a nucleus.
int pending_of(const Token& t) { return t.coda * 4 + t.onset_after * 2 + t.nucleus; }
Token token_of_pending(int pending) {
  Token t;
  t.end = false;
  t.coda = static_cast<CodaKind>(pending / 4);
  t.onset_after = (pending / 2) & 1;
  t.onset_first = false;  // never asked: the held token follows a nucleus
  t.nucleus = pending & 1;
  return t;
}
constexpr int kPendingKinds = 12;

// Chain states.
constexpr int kDead = 0;
constexpr int kS0 = 1, kS1 = 2, kS2 = 3;
constexpr int kM0NoNucleusBefore = 4, kM0AfterNucleus = 5, kM1 = 6, kM2 = 7;
constexpr int kS3 = 8;                   // + pending kind
constexpr int kM3 = kS3 + kPendingKinds;  // + pending kind
constexpr int kChainStates = kM3 + kPendingKinds;

// Open final syllables, one bit each.
constexpr int kF0NoNucleusBefore = 1, kF0AfterNucleus = 2, kF1 = 4, kF2 = 8, kF3 = 16;
constexpr int kFinalSets = 32;
constexpr int kStates = kChainStates * kFinalSets;

int state_of(int chain, int finals) { return chain * kFinalSets + finals; }

enum OnsetResult { kFails, kTookOnset, kTookNucleus };

OnsetResult match_onset(uint16_t pattern, const Token& t, bool after_nucleus) {
  bool onset = !t.end && onset_test(t, after_nucleus);
  bool nucleus = !t.end && t.nucleus;
  switch (pattern & kOnsetFlags) {
    case kOnsetRequired:
      return onset ? kTookOnset : kFails;
    case kOnsetOptional:
      if (onset) return kTookOnset;
      return nucleus ? kTookNucleus : kFails;
    default:
      if (onset) return kFails;
      return nucleus ? kTookNucleus : kFails;
  }
}

class Division {
 public:
  explicit Division(const onc_description& onc)
      : first_(onc.patterns[kFirstPattern]),
        medial_(onc.patterns[kMedialPattern]),
        final_(onc.patterns[kFinalPattern]) {}

  // The state after t; *divides is set when t is the end marker and the
  // word divides.
  int step(int state, const Token& t, bool* divides) const {
    int finals = step_finals(state % kFinalSets, t, divides);
    int chain = step_chain(state / kFinalSets, t, &finals, divides);
    return state_of(chain, finals);
  }

 private:
  int step_finals(int finals, const Token& t, bool* divides) const {
    int next = 0;
    for (int after = 0; after < 2; ++after) {
      if (!(finals & (after ? kF0AfterNucleus : kF0NoNucleusBefore))) continue;
      OnsetResult r = match_onset(final_, t, after);
      if (r == kTookOnset) next |= kF1;
      if (r == kTookNucleus) next |= kF2;
    }
    if ((finals & kF1) && !t.end && t.nucleus) next |= kF2;
    if (finals & kF2) {
      if (t.end) {
        if ((final_ & kCodaFlags) != kCodaRequired) *divides = true;
      } else if ((final_ & kCodaFlags) != kNoCoda && t.coda != kNeverCoda) {
        // Taken as coda only if the word ends right after it (F3).
        next |= kF3;
      }
    }
    if ((finals & kF3) && t.end) *divides = true;
    return next;
  }

  // A new syllable boundary; the tokens in feed (one or two) follow it.
  int open_boundary(bool after_nucleus, const Token* feed, int count, int* finals,
                    bool* divides) const {
    int opened = after_nucleus ? kF0AfterNucleus : kF0NoNucleusBefore;
    int chain = after_nucleus ? kM0AfterNucleus : kM0NoNucleusBefore;
    for (int i = 0; i < count; ++i) {
      opened = step_finals(opened, feed[i], divides);
      chain = step_chain(chain, feed[i], finals, divides);
    }
    *finals |= opened;
    return chain;
  }

  int step_chain(int chain, const Token& t, int* finals, bool* divides) const {
    switch (chain) {
      case kDead:
        return kDead;
      case kS0:
        if (t.end) {  // the empty word
          *divides = true;
          return kDead;
        }
        return after_onset(match_onset(first_, t, false), kS1, kS2);
      case kS1:
        return !t.end && t.nucleus ? kS2 : kDead;
      case kS2:
        if (t.end) {
          if ((final_ & kCodaFlags) != kCodaRequired) *divides = true;
          return kDead;
        }
        return kS3 + pending_of(t);
      case kM0NoNucleusBefore:
      case kM0AfterNucleus:
        return after_onset(match_onset(medial_, t, chain == kM0AfterNucleus), kM1, kM2);
      case kM1:
        return !t.end && t.nucleus ? kM2 : kDead;
      case kM2:
        return t.end ? kDead : kM3 + pending_of(t);
      default:
        if (chain < kM3) return first_coda(token_of_pending(chain - kS3), t, finals, divides);
        return medial_coda(token_of_pending(chain - kM3), t, finals, divides);
    }
  }

  static int after_onset(OnsetResult r, int took_onset, int took_nucleus) {
    if (r == kTookOnset) return took_onset;
    if (r == kTookNucleus) return took_nucleus;
    return kDead;
  }

  // The coda candidate c of the first syllable, followed by t.
  int first_coda(const Token& c, const Token& t, int* finals, bool* divides) const {
    bool passes = coda_test(c, t);
    bool take;
    switch (first_ & kCodaFlags) {
      case kCodaRequired:
        if (!passes) return kDead;
        take = true;
        break;
      case kCodaOptional:
        take = passes;
        break;
      default:
        if (passes && !t.end) return kDead;
        take = passes;
        break;
    }
    if (!take) {
      Token feed[2] = {c, t};
      return open_boundary(true, feed, 2, finals, divides);
    }
    if (t.end) {
      if ((final_ & kCodaFlags) != kNoCoda) *divides = true;
      return kDead;
    }
    return open_boundary(c.nucleus, &t, 1, finals, divides);
  }

  // The coda candidate c of a medial syllable, followed by t.
  int medial_coda(const Token& c, const Token& t, int* finals, bool* divides) const {
    bool passes = coda_test(c, t);
    switch (medial_ & kCodaFlags) {
      case kCodaRequired:
        if (!passes) return kDead;
        break;
      case kCodaOptional:
        break;
      default:
        if (passes) return kDead;
        break;
    }
    if (!passes) {
      Token feed[2] = {c, t};
      return open_boundary(true, feed, 2, finals, divides);
    }
    if (t.end) return kDead;  // a medial syllable never ends the word
    return open_boundary(c.nucleus, &t, 1, finals, divides);
  }

  uint16_t first_, medial_, final_;
};

constexpr int kMaxWord = kMaxCutTokens * kTokenLength;

// The fewest tokens that finish a cut from a (position, state), counted up
// to kTooMany, which stands for "more than 49 or none at all": a cut
// through that point has at least as many tokens as its rest.
constexpr int kTooMany = kMaxCutTokens + 1;

// fewest_from[position][state]: 0 when not yet known, else the count + 1.
// Between searches every entry is 0: a search notes in `known_entries`
// each entry it sets and clears those when it is done, instead of
// clearing a kilobyte a letter before it starts (a word is mostly checked
// once, and looks at a few of its entries only).
uint8_t fewest_from[kMaxWord][kStates];
std::vector<uint32_t> known_entries;

class Search {
 public:
  Search(const onc_description& onc, const char* word, int length)
      : onc_(onc), division_(onc), word_(word), length_(length) {
  }

  // Tokens needed to finish the cut from position in state.  A result
  // within room (the tokens the cut may still take) is a cut found, not
  // necessarily the shortest: the search stops there.  A result beyond
  // room is the exact fewest, as every way on was tried.
  int from(int position, int state, int room) {
    if (state == state_of(kDead, 0)) return kTooMany;
    if (position == length_) {
      bool divides = false;
      division_.step(state, kEndMarker, &divides);
      return divides ? 0 : kTooMany;
    }
    uint8_t& known = fewest_from[position][state];
    if (known) return known - 1;
    int fewest = kTooMany;
    const tok_tab& table = onc_.tokens;
    for (int n = table.first_with(static_cast<unsigned char>(word_[position])); n >= 0;
         n = table.next_with_same_first(n)) {
      int length = matched_length(table.text(n), position);
      if (length == 0) continue;
      bool divides = false;
      int next = division_.step(state, class_tokens()[table.classes(n) & 31], &divides);
      int rest = from(position + length, next, room - 1);
      int tokens = rest >= kTooMany ? kTooMany : rest + 1;
      if (tokens <= room) return tokens;
      if (tokens < fewest) fewest = tokens;
    }
    known = static_cast<uint8_t>(fewest + 1);
    known_entries.push_back(static_cast<uint32_t>(position * kStates + state));
    return fewest;
  }

 private:
  int matched_length(const char* text, int position) const {
    int i = 0;
    while (text[i] && position + i < length_ && text[i] == word_[position + i]) ++i;
    return text[i] ? 0 : i;
  }

  const onc_description& onc_;
  Division division_;
  const char* word_;
  int length_;
};

}  // namespace

int check_syllables(const onc_description& onc, const char* word) {
  size_t length = strlen(word);
  if (length == 0) return 1;
  if (length > static_cast<size_t>(kMaxWord)) return 0;  // needs more than 49 tokens
  Search search(onc, word, static_cast<int>(length));
  const int tokens = search.from(0, state_of(kS0, 0), kMaxCutTokens);
  for (uint32_t entry : known_entries) fewest_from[entry / kStates][entry % kStates] = 0;
  known_entries.clear();
  return tokens <= kMaxCutTokens ? 1 : 0;
}

}  // namespace syllable
