#!/usr/bin/env python3
"""Runs DRESKO, HYPHEN and DELCHK over a large text and over one long line
with no line end, and measures each run's peak memory (the program's maximum
resident set size, as /usr/bin/time gives it).  Memory must stay flat: the peak for the large input
may exceed the peak for a small one by no more than --growth-kb, and no
peak may exceed --max-rss-mb.

  size.py --bin build/bin --mb 1024 --line-mb 100     (by hand)
  size.py --bin build/bin --mb 50 --line-mb 50        (the test)

Outputs and reports go to the null device, so the disk holds only the
inputs.  A program that is not built is passed over with a note.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ONC = b"""Sample language
onset only: \\ bl br pl pr tr \\
coda only: \\ ng \\
onset, or coda if no nucleus follows: \\ p t k b d g m n l r s \\
coda, or onset if no nucleus precedes: \\ h \\
nuclei: \\ a e i o u \\
first syllable ([O]N[C])
medial syllables (ON[C])
final syllable (ON[C])
"""

# Words of the sample language, one suspect word (aha) and delimiters that
# pair up, in a few fields.
BLOCK_LINES = [
    b"\\hw banga\n",
    b"\\gl (bantala) hapla, [banga] aha.\n",
    b"\\nt \"Hapla\" banga-bantala {ba}\n",
]

ANSWERS = {
    # alphabetics, separator, ONC file, change table, fields, report, input, next
    "dresko": "\n\nonc.txt\n\n\nnul\n{input}\n\n",
    # alphabetics, trie levels, match type, change table, fields, input, output, next
    "hyphen": "\n\n0\nchanges.txt\n\n{input}\nnul\n\n",
    # delimiters, report, input, next
    "delchk": "\nnul\n{input}\n\n",
}


def write_text(path, megabytes, one_line):
    target = megabytes * 1024 * 1024
    if one_line:
        unit = b"banga bantala (hapla) "
    else:
        unit = b"".join(BLOCK_LINES)
    chunk = unit * max(1, (1024 * 1024) // len(unit))
    written = 0
    with open(path, "wb") as f:
        while written < target:
            piece = chunk[: target - written]
            f.write(piece)
            written += len(piece)


def run(program, work, input_name):
    answers = ANSWERS[os.path.basename(program)].format(input=input_name).encode()
    start = time.time()
    # The peak is measured by /usr/bin/time: a child forked from this
    # script would carry the script's own peak along.
    peak_file = os.path.join(work, "peak")
    proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file, program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, cwd=work, start_new_session=True)
    proc.stdin.write(answers)
    proc.stdin.close()
    # The progress marks of DRESKO are many; keep only the tail.
    tail = b""
    while True:
        data = proc.stderr.read(65536)
        if not data:
            break
        tail = (tail + data)[-4000:]
    proc.wait()
    with open(peak_file) as f:
        peak_kb = int(f.read().split()[-1])
    return proc.returncode, peak_kb, time.time() - start, tail


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--mb", type=int, default=1024, help="size of the text in MB")
    parser.add_argument("--line-mb", type=int, default=100, help="size of the one line in MB")
    parser.add_argument("--small-mb", type=int, default=2)
    parser.add_argument("--growth-kb", type=int, default=1024)
    parser.add_argument("--max-rss-mb", type=int, default=32)
    parser.add_argument("--work", default=None, help="folder for the inputs (a temporary one)")
    args = parser.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="size-")
    os.makedirs(work, exist_ok=True)
    failed = False
    try:
        with open(os.path.join(work, "onc.txt"), "wb") as f:
            f.write(ONC)
        with open(os.path.join(work, "changes.txt"), "wb") as f:
            f.write(b'"ng" "n"\n" ba" "pa"\n')
        inputs = [("small.txt", args.small_mb, False), ("large.txt", args.mb, False),
                  ("line.txt", args.line_mb, True)]
        for name, mb, one_line in inputs:
            write_text(os.path.join(work, name), mb, one_line)
        for program_name in ("dresko", "hyphen", "delchk"):
            program = os.path.join(os.path.abspath(args.bin), program_name)
            if not os.path.exists(program):
                print("%-7s not built, passed over" % program_name)
                continue
            peaks = {}
            for name, mb, _ in inputs:
                code, peak_kb, seconds, tail = run(program, work, name)
                peaks[name] = peak_kb
                print("%-7s %-10s %6d MB  peak %6d kB  %6.1f s  exit %d" %
                      (program_name, name, mb, peak_kb, seconds, code))
                sys.stdout.flush()
                if code != 0:
                    print("  exit code %d; last messages:\n%s" % (code, tail.decode("latin-1")))
                    failed = True
                if peak_kb > args.max_rss_mb * 1024:
                    print("  peak over %d MB" % args.max_rss_mb)
                    failed = True
            for name in ("large.txt", "line.txt"):
                growth = peaks[name] - peaks["small.txt"]
                if growth > args.growth_kb:
                    print("  %s: memory grew by %d kB with the input" % (name, growth))
                    failed = True
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    print("size: memory flat" if not failed else "size: FAILED")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
