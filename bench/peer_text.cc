// Writes the data of the side-by-side benchmarks (see run_peers.sh) into
// a folder:
//   text.txt     a dictionary in standard format, MEGABYTES long: \lx
//                headwords and \xv example sentences in the sample
//                language, \ge glosses and \xe translations in English
//   changes.chg  200 changes for hyphen (pair file, match type 0)
//   changes.icu  the same changes as ICU transliterator rules (uconv -x)
//   changes.sed  the same changes as a sed script
// The text is in small letters with CR LF line ends, which hyphen writes
// back as they are, so its output can be compared byte for byte with
// uconv's.  Usage: peer_text FOLDER MEGABYTES
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Random = std::mt19937;

size_t pick(Random& random, size_t n) { return random() % n; }

template <size_t N>
const char* pick(Random& random, const char* const (&list)[N]) {
  return list[pick(random, N)];
}

// The sample language's letter groups (examples/sample.onc).
const char* const kClusterOnsets[] = {"bl", "br", "pl", "pr", "tr"};
const char* const kOnsets[] = {"p", "t", "k", "b", "d", "g", "m", "n", "l", "r", "s"};
const char* const kCodas[] = {"ng", "n", "m", "s", "k", "t", "h"};
const char* const kVowels[] = {"a", "e", "i", "o", "u"};

// A word of one to four syllables: first ([O]N[C]), then (ON[C]).  Most
// fit the description; the rest are the slips a typist makes.
std::string vernacular_word(Random& random) {
  std::string word;
  const int syllables = 1 + static_cast<int>(pick(random, 4));
  for (int s = 0; s < syllables; ++s) {
    const size_t onset = pick(random, 10);
    if (onset < 2)
      word += pick(random, kClusterOnsets);
    else if (onset < 9 || s > 0)
      word += s == 0 && onset == 8 ? "h" : pick(random, kOnsets);
    word += pick(random, kVowels);
    if (pick(random, 4) == 0) word += pick(random, kCodas);
  }
  // Old spellings that the sample change table respells.
  if (pick(random, 12) == 0) {
    size_t p = word.find('p');
    if (p != std::string::npos) word.insert(p + 1, "h");
  }
  switch (pick(random, 40)) {
    case 0: word.insert(pick(random, word.size()), "x"); break;      // no such letter
    case 1: word.insert(word.size() / 2, "a"); break;                // two nuclei
    case 2: word += "ck"; break;                                      // borrowed ending
    default: break;
  }
  return word;
}

const char* const kEnglish[] = {
    "the", "of", "and", "to", "in", "is", "it", "that", "was", "he", "for", "on", "are",
    "with", "as", "his", "they", "be", "at", "one", "have", "this", "from", "or", "had",
    "by", "word", "but", "what", "some", "we", "can", "out", "other", "were", "all",
    "there", "when", "up", "use", "your", "how", "said", "an", "each", "she", "which",
    "do", "their", "time", "if", "will", "way", "about", "many", "then", "them", "write",
    "would", "like", "so", "these", "her", "long", "make", "thing", "see", "him", "two",
    "has", "look", "more", "day", "could", "go", "come", "did", "number", "sound", "no",
    "most", "people", "my", "over", "know", "water", "than", "call", "first", "who",
    "may", "down", "side", "been", "now", "find", "any", "new", "work", "part", "take",
    "get", "place", "made", "live", "where", "after", "back", "little", "only", "round",
    "man", "year", "came", "show", "every", "good", "me", "give", "our", "under", "name",
    "very", "through", "just", "form", "sentence", "great", "think", "say", "help",
    "low", "line", "differ", "turn", "cause", "much", "mean", "before", "move", "right",
    "boy", "old", "too", "same", "tell", "does", "set", "three", "want", "air", "well",
    "also", "play", "small", "end", "put", "home", "read", "hand", "port", "large",
    "spell", "add", "even", "land", "here", "must", "big", "high", "such", "follow",
    "act", "why", "ask", "men", "change", "went", "light", "kind", "off", "need", "house",
    "picture", "try", "us", "again", "animal", "point", "mother", "world", "near",
    "build", "self", "earth", "father", "head", "stand", "own", "page", "should",
    "country", "found", "answer", "school", "grow", "study", "still", "learn", "plant",
    "cover", "food", "sun", "four", "between", "state", "keep", "eye", "never", "last",
    "let", "thought", "city", "tree", "cross", "farm", "hard", "start", "might", "story",
    "saw", "far", "sea", "draw", "left", "late", "run", "while", "press", "close",
    "night", "real", "life", "few", "north", "river", "village", "garden", "pig", "sleep",
    "fruit", "canoe", "rain", "fire", "stone", "walk", "slowly", "quickly", "yesterday"};

// Zipf-like choice: low ranks far more often than high ones.
size_t zipf(Random& random, size_t n) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double u = unit(random);
  return std::min(n - 1, static_cast<size_t>(static_cast<double>(n) * u * u));
}

void sentence(Random& random, const std::vector<std::string>& words, std::string* out) {
  const int n = 4 + static_cast<int>(pick(random, 9));
  for (int i = 0; i < n; ++i) {
    if (i > 0) *out += pick(random, 8) == 0 ? ", " : " ";
    *out += words[zipf(random, words.size())];
  }
  *out += ".";
}

// Letters of the marker names, which the peers would change as well.
bool in_marker_name(const std::string& key) {
  for (const char* name : {"lx", "ps", "ge", "xv", "xe"})
    if (std::string(name).find(key) != std::string::npos) return true;
  return false;
}

// Another spelling of a letter group: vowels moved on by one, and the
// first consonant doubled now and then.
std::string respelt(const std::string& key, Random& random) {
  static const std::string vowels = "aeiou";
  std::string out;
  bool doubled = pick(random, 3) != 0;
  for (char c : key) {
    size_t v = vowels.find(c);
    if (v != std::string::npos) {
      out += vowels[(v + 1) % vowels.size()];
    } else {
      out += c;
      if (!doubled) {
        out += c;
        doubled = true;
      }
    }
  }
  return out;
}

// 200 letter groups of two to four letters that occur in the words,
// taken from the commoner ones, longest first.
std::vector<std::string> change_keys(const std::vector<std::string>& words, Random& random) {
  std::map<std::string, long> counts;
  for (size_t rank = 0; rank < words.size(); ++rank) {
    const std::string& w = words[rank];
    for (size_t length = 2; length <= 4; ++length)
      for (size_t at = 0; at + length <= w.size(); ++at)
        counts[w.substr(at, length)] += static_cast<long>(words.size() - rank);
  }
  std::vector<std::pair<long, std::string>> common;
  for (const auto& [key, count] : counts)
    if (!in_marker_name(key)) common.push_back({count, key});
  std::sort(common.rbegin(), common.rend());
  std::set<std::string> chosen;
  for (size_t i = 0; chosen.size() < 200 && i < common.size(); ++i)
    if (pick(random, 3) == 0) chosen.insert(common[i].second);
  std::vector<std::string> keys(chosen.begin(), chosen.end());
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return keys;
}

bool write_changes(const std::string& folder, const std::vector<std::string>& vocabulary,
                   Random& random) {
  const std::vector<std::string> keys = change_keys(vocabulary, random);
  FILE* chg = fopen((folder + "/changes.chg").c_str(), "wb");
  FILE* icu = fopen((folder + "/changes.icu").c_str(), "wb");
  FILE* sed = fopen((folder + "/changes.sed").c_str(), "wb");
  if (!chg || !icu || !sed) return false;
  fprintf(chg, "Changes for the benchmark, anywhere in a word.\n");
  for (const std::string& key : keys) {
    const std::string to = respelt(key, random);
    fprintf(chg, "\"%s\" \"%s\"\n", key.c_str(), to.c_str());
    fprintf(icu, "%s > %s ;\n", key.c_str(), to.c_str());
    fprintf(sed, "s/%s/%s/g\n", key.c_str(), to.c_str());
  }
  return fclose(chg) == 0 && fclose(icu) == 0 && fclose(sed) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FOLDER MEGABYTES\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const long long size = atoll(argv[2]) * 1000000LL;
  Random random(1987);

  std::set<std::string> seen;
  std::vector<std::string> vernacular;
  while (vernacular.size() < 20000) {
    std::string w = vernacular_word(random);
    if (seen.insert(w).second) vernacular.push_back(w);
  }
  std::vector<std::string> english(std::begin(kEnglish), std::end(kEnglish));
  std::shuffle(english.begin(), english.end(), random);
  if (!write_changes(folder, vernacular, random)) {
    perror(folder.c_str());
    return 1;
  }

  FILE* text = fopen((folder + "/text.txt").c_str(), "wb");
  if (!text) {
    perror(folder.c_str());
    return 1;
  }
  static const char* const kParts[] = {"n", "v", "adj", "adv"};
  std::string record;
  long long written = 0;
  while (written < size) {
    record = "\\lx ";
    record += vernacular[zipf(random, vernacular.size())];
    record += "\r\n\\ps ";
    record += pick(random, kParts);
    record += "\r\n\\ge ";
    record += english[zipf(random, english.size())];
    if (pick(random, 3) == 0) record += " " + english[zipf(random, english.size())];
    record += "\r\n\\xv ";
    sentence(random, vernacular, &record);
    record += "\r\n\\xe ";
    sentence(random, english, &record);
    record += "\r\n\r\n";
    fwrite(record.data(), 1, record.size(), text);
    written += static_cast<long long>(record.size());
  }
  return fclose(text) == 0 ? 0 : 1;
}
