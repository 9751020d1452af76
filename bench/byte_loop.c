/* The limit for DELCHK in the benchmark: one pass over a file with a
   256-entry byte table, counting the line ends and the bytes that are
   delimiters (the default lists), in blocks of 64 KiB.  Usage: byte_loop
   FILE.  Prints the two counts. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static unsigned char table[256];
  static unsigned char block[65536];
  const char* delimiters = "({[\")}]";
  long lines = 0, delimiters_seen = 0;
  ssize_t n;
  int fd;
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 1;
  }
  for (const char* d = delimiters; *d; ++d) table[(unsigned char)*d] = 1;
  table['\n'] = 2;
  while ((n = read(fd, block, sizeof block)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      unsigned char kind = table[block[i]];
      lines += kind >> 1;
      delimiters_seen += kind & 1;
    }
  }
  close(fd);
  printf("%ld lines, %ld delimiters\n", lines, delimiters_seen);
  return n < 0 ? 1 : 0;
}
