// Writes the data of the side-by-side benchmarks (see run_peers.sh) into
// a folder, each text about MEGABYTES long:
//   text.txt       a dictionary in standard format: \lx headwords and \xv
//                  example sentences in the sample language, \ge glosses
//                  and \xe translations in English; small letters, CR LF
//   prose.txt      English prose: sentences with capitals and punctuation,
//                  paragraphs, no markers
//   distinct.txt   a dictionary whose sample-language words are drawn
//                  evenly from 100,000 distinct words
//   utf8.txt       the dictionary with letters outside ASCII (UTF-8) in
//                  its sample-language words and glosses
//   changesN.chg   N changes for hyphen (pair file, match type 0), for N
//                  4, 50, 200 and 420, letter groups of the text; the same
//                  as changesN.icu (uconv -x rules, longest first) and
//                  changesN.sed (one s///g each)
//   respellN.chg   N orthography changes for dresko, N 50 and 420, some
//                  anchored at the start or the end of the word
// The dictionary's small letters and CR LF line ends come back from
// hyphen as they are, so its output can be compared byte for byte with
// the peers'.  Usage: peer_text FOLDER MEGABYTES
#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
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

// count letter groups of two to four letters that occur in the words,
// taken from the commoner ones, longest first.
std::vector<std::string> change_keys(const std::vector<std::string>& words, Random& random,
                                     size_t count) {
  std::map<std::string, long> counts;
  for (size_t rank = 0; rank < words.size(); ++rank) {
    const std::string& w = words[rank];
    for (size_t length = 2; length <= 4; ++length)
      for (size_t at = 0; at + length <= w.size(); ++at)
        counts[w.substr(at, length)] += static_cast<long>(words.size() - rank);
  }
  std::vector<std::pair<long, std::string>> common;
  for (const auto& [key, n] : counts)
    if (!in_marker_name(key)) common.push_back({n, key});
  std::sort(common.rbegin(), common.rend());
  std::set<std::string> chosen;
  for (size_t i = 0; chosen.size() < count && i < common.size(); ++i)
    if (pick(random, 3) == 0) chosen.insert(common[i].second);
  std::vector<std::string> keys(chosen.begin(), chosen.end());
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return keys;
}

bool write_changes(const std::string& folder, const std::vector<std::string>& vocabulary,
                   Random& random, size_t count) {
  const std::vector<std::string> keys = change_keys(vocabulary, random, count);
  const std::string base = folder + "/changes" + std::to_string(count);
  FILE* chg = fopen((base + ".chg").c_str(), "wb");
  FILE* icu = fopen((base + ".icu").c_str(), "wb");
  FILE* sed = fopen((base + ".sed").c_str(), "wb");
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

// count orthography changes of letter groups of the words, a sixth of
// them anchored at the start and a sixth at the end, within DRESKO's 5000
// bytes of table.
bool write_respellings(const std::string& folder, const std::vector<std::string>& vocabulary,
                       Random& random, size_t count) {
  std::vector<std::string> keys = change_keys(vocabulary, random, count);
  std::shuffle(keys.begin(), keys.end(), random);
  FILE* chg = fopen((folder + "/respell" + std::to_string(count) + ".chg").c_str(), "wb");
  if (!chg) return false;
  fprintf(chg, "Respellings for the benchmark.\n");
  size_t bytes = 0;
  for (const std::string& key : keys) {
    std::string from = key.substr(0, 3);
    switch (pick(random, 6)) {
      case 0: from = " " + from; break;
      case 1: from += " "; break;
      default: break;
    }
    const std::string to = respelt(from.substr(from[0] == ' '), random).substr(0, 3);
    bytes += from.size() + to.size() + 2;
    if (bytes >= 4900) break;
    fprintf(chg, "\"%s\" \"%s\"\n", from.c_str(), to.c_str());
  }
  return fclose(chg) == 0;
}

// Letters of the sample language written with letters outside ASCII.
std::string in_utf8(const std::string& text) {
  static const std::pair<const char*, const char*> kLetters[] = {
      {"ng", "\xc5\x8b"}, {"aa", "\xc4\x81"}, {"ii", "\xc4\xab"}, {"uu", "\xc5\xab"},
      {"oo", "\xc5\x8d"}};
  std::string out = text;
  for (const auto& [ascii, utf8] : kLetters)
    for (size_t at = out.find(ascii); at != std::string::npos; at = out.find(ascii, at + 1))
      out.replace(at, strlen(ascii), utf8);
  return out;
}

using WordPick = std::string (*)(Random&, const std::vector<std::string>&);
std::string zipf_word(Random& random, const std::vector<std::string>& words) {
  return words[zipf(random, words.size())];
}
std::string even_word(Random& random, const std::vector<std::string>& words) {
  return words[pick(random, words.size())];
}

void sentence(Random& random, const std::vector<std::string>& words, WordPick word_of,
              std::string* out) {
  const int n = 4 + static_cast<int>(pick(random, 9));
  for (int i = 0; i < n; ++i) {
    if (i > 0) *out += pick(random, 8) == 0 ? ", " : " ";
    *out += word_of(random, words);
  }
  *out += ".";
}

// A dictionary of about size bytes; its sample-language words chosen by
// word_of, each record turned by utf8 when it is given.
bool write_dictionary(const std::string& path, long long size,
                      const std::vector<std::string>& vernacular,
                      const std::vector<std::string>& english, WordPick word_of, bool utf8,
                      Random& random) {
  FILE* text = fopen(path.c_str(), "wb");
  if (!text) return false;
  static const char* const kParts[] = {"n", "v", "adj", "adv"};
  std::string record;
  long long written = 0;
  while (written < size) {
    record = "\\lx ";
    record += word_of(random, vernacular);
    record += "\r\n\\ps ";
    record += pick(random, kParts);
    record += "\r\n\\ge ";
    record += english[zipf(random, english.size())];
    if (pick(random, 3) == 0) record += " " + english[zipf(random, english.size())];
    record += "\r\n\\xv ";
    sentence(random, vernacular, word_of, &record);
    record += "\r\n\\xe ";
    sentence(random, english, zipf_word, &record);
    record += "\r\n\r\n";
    if (utf8) record = in_utf8(record);
    fwrite(record.data(), 1, record.size(), text);
    written += static_cast<long long>(record.size());
  }
  return fclose(text) == 0;
}

// English prose: paragraphs of sentences that begin with a capital, with
// commas, now and then a name, a quotation or a remark in parentheses,
// lines of at most 72 characters.
bool write_prose(const std::string& path, long long size, const std::vector<std::string>& english,
                 Random& random) {
  static const char* const kNames[] = {"Apoka", "Rera", "London", "Monday", "English",
                                       "Papua", "Mary", "John"};
  FILE* text = fopen(path.c_str(), "wb");
  if (!text) return false;
  long long written = 0;
  std::string paragraph, line;
  while (written < size) {
    paragraph.clear();
    for (int s = 3 + static_cast<int>(pick(random, 5)); s > 0; --s) {
      std::string sentence_text;
      const int n = 5 + static_cast<int>(pick(random, 14));
      const bool quoted = pick(random, 10) == 0;
      const int remark = pick(random, 8) == 0 ? static_cast<int>(pick(random, static_cast<size_t>(n))) : -1;
      for (int i = 0; i < n; ++i) {
        std::string w = pick(random, 25) == 0 ? std::string(pick(random, kNames))
                                              : english[zipf(random, english.size())];
        if (i == 0) w[0] = static_cast<char>(toupper(static_cast<unsigned char>(w[0])));
        if (i > 0) sentence_text += pick(random, 9) == 0 ? ", " : " ";
        if (i == remark) sentence_text += "(";
        sentence_text += w;
        if (i == remark + 2 || (i == n - 1 && remark > n - 3 && remark >= 0)) {
          if (remark >= 0 && i >= remark) sentence_text += ")";
        }
      }
      sentence_text += pick(random, 10) == 0 ? "?" : ".";
      if (quoted) sentence_text = "\"" + sentence_text + "\"";
      paragraph += (paragraph.empty() ? "" : " ") + sentence_text;
    }
    // Wrapped at blanks.
    std::string out;
    line.clear();
    size_t at = 0;
    while (at < paragraph.size()) {
      size_t next = paragraph.find(' ', at);
      if (next == std::string::npos) next = paragraph.size();
      const std::string word = paragraph.substr(at, next - at);
      if (!line.empty() && line.size() + 1 + word.size() > 72) {
        out += line + "\n";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      at = next + 1;
    }
    out += line + "\n\n";
    fwrite(out.data(), 1, out.size(), text);
    written += static_cast<long long>(out.size());
  }
  return fclose(text) == 0;
}

std::vector<std::string> distinct_words(Random& random, size_t count) {
  std::set<std::string> seen;
  std::vector<std::string> words;
  while (words.size() < count) {
    std::string w = vernacular_word(random);
    if (seen.insert(w).second) words.push_back(w);
  }
  return words;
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

  const std::vector<std::string> vernacular = distinct_words(random, 20000);
  std::vector<std::string> english(std::begin(kEnglish), std::end(kEnglish));
  std::shuffle(english.begin(), english.end(), random);
  for (size_t count : {4, 50, 200, 420})
    if (!write_changes(folder, vernacular, random, count)) {
      perror(folder.c_str());
      return 1;
    }
  for (size_t count : {50, 420})
    if (!write_respellings(folder, vernacular, random, count)) {
      perror(folder.c_str());
      return 1;
    }
  Random distinct_random(80000);
  const std::vector<std::string> many = distinct_words(distinct_random, 100000);
  const bool written =
      write_dictionary(folder + "/text.txt", size, vernacular, english, zipf_word, false,
                       random) &&
      write_prose(folder + "/prose.txt", size, english, random) &&
      write_dictionary(folder + "/distinct.txt", size, many, english, even_word, false,
                       random) &&
      write_dictionary(folder + "/utf8.txt", size, vernacular, english, zipf_word, true, random);
  if (!written) {
    perror(folder.c_str());
    return 1;
  }
  return 0;
}
