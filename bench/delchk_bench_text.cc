// Writes a text for timing DELCHK: standard format records whose fields
// hold many nested pairs, a few stray or unclosed delimiters, and now and
// then a very long line.  Usage: delchk_bench_text FILE MEGABYTES
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

const char* const kWords[] = {"kavau", "pig", "vokepa", "garden", "uva", "to", "sleep",
                              "rirokoa", "the", "house", "of", "ruipa", "big", "tree"};

std::string word(std::mt19937& random) {
  return kWords[random() % (sizeof kWords / sizeof kWords[0])];
}

// A phrase with pairs nested up to depth levels.
void phrase(std::mt19937& random, int depth, std::string* out) {
  static const char kOpen[] = "([{\"";
  static const char kClose[] = ")]}\"";
  int words = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < words; ++i) {
    *out += word(random);
    *out += ' ';
    if (depth > 0 && random() % 3 == 0) {
      int kind = static_cast<int>(random() % 4);
      *out += kOpen[kind];
      phrase(random, depth - 1, out);
      *out += kClose[kind];
      *out += ' ';
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FILE MEGABYTES\n", argv[0]);
    return 2;
  }
  FILE* file = fopen(argv[1], "wb");
  if (!file) {
    perror(argv[1]);
    return 1;
  }
  const long long size = atoll(argv[2]) * 1000000LL;
  std::mt19937 random(1987);
  std::string line;
  long long written = 0;
  for (long record = 0; written < size; ++record) {
    line = "\\lx " + word(random) + "\n\\ge ";
    phrase(random, 4, &line);
    line += "\n\\de ";
    // Every 500th record has a very long definition line.
    int phrases = record % 500 == 0 ? 20000 : 3;
    for (int i = 0; i < phrases; ++i) phrase(random, 6, &line);
    // A few errors: a stray closer or an opener left open until later.
    if (record % 97 == 0) line += ") ";
    if (record % 211 == 0) line += "[ ";
    if (record % 211 == 105) line += "] ";
    line += "\n\n";
    fwrite(line.data(), 1, line.size(), file);
    written += static_cast<long long>(line.size());
  }
  return fclose(file) == 0 ? 0 : 1;
}
