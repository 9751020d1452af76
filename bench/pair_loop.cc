// Beside the byte loop, for DELCHK in the benchmark (run_peers.sh): the
// pairing alone, as plain as it goes.  One pass over a file in blocks of
// 64 KiB with a 256-entry byte table; each delimiter of the default lists
// closes the innermost open one when it is its partner, opens a new one
// when it is an opener and is an error otherwise, and the open ones are a
// stack of their partners, one byte each.  No line, column, context or
// report is kept.  Usage: pair_loop FILE; prints the lines and the errors
// (the unmatched right delimiters and those left open), which are DELCHK's
// count for the same file.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (!file) {
    perror(argv[1]);
    return 1;
  }
  enum Kind : unsigned char { kOther, kLineFeed, kDelimiter };
  static unsigned char kind[256];
  static unsigned char partner[256];
  static unsigned char block[65536];
  const char left[] = "({[\"";
  const char right[] = ")}]\"";
  for (int i = 0; left[i]; ++i) {
    kind[static_cast<unsigned char>(left[i])] = kDelimiter;
    kind[static_cast<unsigned char>(right[i])] = kDelimiter;
    partner[static_cast<unsigned char>(left[i])] = static_cast<unsigned char>(right[i]);
  }
  kind[static_cast<unsigned char>('\n')] = kLineFeed;
  std::vector<unsigned char> open;
  int innermost = -1;  // the partner of the innermost open delimiter
  long lines = 0;
  long errors = 0;
  size_t n;
  while ((n = fread(block, 1, sizeof block, file)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      const unsigned char c = block[i];
      if (kind[c] == kOther) continue;
      if (kind[c] == kLineFeed) {
        ++lines;
      } else if (c == innermost) {
        open.pop_back();
        innermost = open.empty() ? -1 : open.back();
      } else if (partner[c]) {
        open.push_back(partner[c]);
        innermost = partner[c];
      } else {
        ++errors;
      }
    }
  }
  const bool failed = ferror(file) != 0;
  fclose(file);
  printf("%ld lines, %ld errors\n", lines, errors + static_cast<long>(open.size()));
  return failed ? 1 : 0;
}
