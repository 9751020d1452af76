#!/usr/bin/env python3
"""QUIMAL's word list loader and its lookups beside aspell and hunspell.

For lists of 10^4, 10^5 and 10^6 generated words it times, in one run and
in turn (the suite, aspell, hunspell, again and again), with the median
of the runs:
  load    list_bench LIST                 (QUIMAL's exceptions loader)
          aspell --lang=en create master  (a master word list of the words)
          hunspell -d LIST -l </dev/null  (the words as its dictionary)
  lookup  the same with 10^6 words to look up (half of them in the list),
          less the load
and the peak memory of each load beyond that of a list of one word.  Each
figure is printed per word, with its ratio (the peer's figure over the
suite's: above 1, the suite is faster or smaller).  Installs its peers
from Debian's packages when they are missing.  Not a test: nothing here
fails on a figure.
Run by hand from anywhere: bench/list_bench.py [ROUNDS]   (default 3)
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (10**4, 10**5, 10**6)
LOOKUPS = 10**6


def note(text):
    print("list_bench: " + text, file=sys.stderr, flush=True)


def run(command, stdin_path, work):
    """Wall seconds and peak resident bytes of one run of command.  GNU
    time measures the peak: a child of this script would start with the
    script's own pages counted."""
    peak_file = os.path.join(work, "peak")
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as sink:
        start = time.monotonic()
        status = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", peak_file] + command,
                                 stdin=stdin, stdout=sink, stderr=sink)
        seconds = time.monotonic() - start
    if status != 0:
        sys.exit("list_bench: %s failed" % " ".join(command))
    with open(peak_file) as figures:
        return seconds, int(figures.read().split()[-1]) * 1024


def write_words(work, rng):
    """The largest list (the smaller ones are its first lines) and the
    words to look up."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    words = set()
    while len(words) < max(SIZES):
        words.add("".join(rng.choice(letters) for _ in range(rng.randint(3, 14))))
    words = sorted(words, key=lambda w: rng.random())
    for n in SIZES + (1,):
        with open(os.path.join(work, "list%d" % n), "w") as out:
            out.write("\n".join(words[:n]) + "\n")
        with open(os.path.join(work, "dict%d.dic" % n), "w") as out:
            out.write("%d\n" % n + "\n".join(words[:n]) + "\n")
        with open(os.path.join(work, "dict%d.aff" % n), "w") as out:
            out.write("SET UTF-8\n")
    with open(os.path.join(work, "lookups"), "w") as out:
        for i in range(LOOKUPS):
            if i % 2:
                out.write(rng.choice(words) + "\n")
            else:
                out.write("".join(rng.choice(letters) for _ in range(8)) + "x\n")


def commands(work, n, lookups):
    """The three tools' commands and their standard input, for a list of n
    words, looking up the lookup words or none."""
    bench = os.path.join(ROOT, "build", "bin", "list_bench")
    words = os.path.join(work, "list%d" % n)
    master = os.path.join(work, "master%d.rws" % n)
    text = os.path.join(work, "lookups") if lookups else os.devnull
    suite = [bench, words] + ([text] if lookups else [])
    if lookups:
        aspell = (["aspell", "--lang=en", "--master=" + master, "list"], text)
    else:
        aspell = (["aspell", "--lang=en", "create", "master", master], words)
    hunspell = (["hunspell", "-d", os.path.join(work, "dict%d" % n), "-l"], text)
    return {"suite": (suite, os.devnull), "aspell": aspell, "hunspell": hunspell}


def measure(work, n, lookups, rounds):
    """Median seconds and median peak bytes of each tool, taken in turn."""
    times = {name: [] for name in ("suite", "aspell", "hunspell")}
    peaks = {name: [] for name in times}
    for _ in range(rounds):
        for name, (command, stdin) in commands(work, n, lookups).items():
            seconds, peak = run(command, stdin, work)
            times[name].append(seconds)
            peaks[name].append(peak)
    return ({name: statistics.median(t) for name, t in times.items()},
            {name: statistics.median(p) for name, p in peaks.items()})


def line(what, unit, figures):
    suite = figures["suite"]
    parts = ["%-28s suite %9.3f %s" % (what, suite, unit)]
    for peer in ("aspell", "hunspell"):
        ratio = figures[peer] / suite if suite > 0 else float("inf")
        parts.append("%s %9.3f (x%.2f)" % (peer, figures[peer], ratio))
    print("  ".join(parts), flush=True)


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    note("installing the peers where missing")
    subprocess.run([os.path.join(ROOT, "scripts", "deps"), "aspell", "aspell-en", "hunspell", "time"],
                   check=True)
    note("building")
    subprocess.run(["cmake", "-S", ROOT, "-B", os.path.join(ROOT, "build"), "-G", "Ninja"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(ROOT, "build"), "--target", "list_bench"],
                   check=True, stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory(prefix="list-bench-") as work:
        note("writing the lists and the words to look up in " + work)
        write_words(work, random.Random(16))
        note("a list of one word: the tools' own memory")
        measure(work, 1, False, 1)  # makes its master list
        _, base = measure(work, 1, False, rounds)
        print("Per word; in brackets the peer's figure over the suite's (above 1: the suite "
              "does better).")
        for n in SIZES:
            note("lists of %d words" % n)
            load, peak = measure(work, n, False, rounds)
            both, _ = measure(work, n, True, rounds)
            line("load %d words" % n, "us", {k: 1e6 * v / n for k, v in load.items()})
            line("  memory beyond one word", "B ",
                 {k: max(peak[k] - base[k], 0) / n for k, v in peak.items()})
            lookup = {k: max(both[k] - (0 if k == "aspell" else load[k]), 0) for k in both}
            line("  look up %d words" % LOOKUPS, "us", {k: 1e6 * v / LOOKUPS for k, v in lookup.items()})


if __name__ == "__main__":
    main()
