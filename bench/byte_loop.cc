// The limit for DELCHK in the benchmark (run_peers.sh): one pass over a
// file with a 256-entry byte table, in blocks of 64 KiB, counting the
// line feeds and the bytes of the default delimiter lists.  It does the
// least any delimiter check must do: look at every byte once.  Usage:
// byte_loop FILE; prints the two counts.
#include <cstdio>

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
  static unsigned char table[256];
  static unsigned char block[65536];
  for (const char* d = "({[\")}]"; *d; ++d) table[static_cast<unsigned char>(*d)] = 1;
  table[static_cast<unsigned char>('\n')] = 2;
  long lines = 0;
  long delimiters = 0;
  size_t n;
  while ((n = fread(block, 1, sizeof block, file)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      const unsigned char kind = table[block[i]];
      lines += kind >> 1;
      delimiters += kind & 1;
    }
  }
  const bool failed = ferror(file) != 0;
  fclose(file);
  printf("%ld lines, %ld delimiters\n", lines, delimiters);
  return failed ? 1 : 0;
}
