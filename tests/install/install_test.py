#!/usr/bin/env python3
"""Installs the build into a temporary prefix and runs each installed
program once, as a user would: answers from a file on the standard input,
in a session of its own.  delchk, hyphen and dresko run with no terminal at
all; vorbex and quimal take their setup answers from the file and then the
correction run from a pseudo-terminal that this test owns, typing the keys
a user would type.

Checks, for every program this build makes: the program and its manual page
are installed, the run ends with exit code 0, the files it writes hold
exactly the expected bytes, and every question it asks is in its manual
page.  A program that the tree neither builds nor documents yet is
skipped with a note; a manual page (in man/ or installed) without its
installed program is a failure.
"""
import argparse
import fcntl
import gzip
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

ALL_PROGRAMS = ["vorbex", "quimal", "dresko", "hyphen", "delchk"]
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")

# Questions each program asks in the runs below, as it prints them; each
# must also stand in its manual page.  A question that names a file or a
# number is a pair: as printed, and as the page gives it.
SETUP_QUESTIONS = [
    "Press <RETURN> to include these as alphabetic characters: ~'",
    "Otherwise type the characters desired:",
    "Standard format marker field file: (<RETURN> for all fields)",
]
QUESTIONS = {
    "delchk": [
        "Press <RETURN> to use these delimiters:",
        "Otherwise type delimiter file name:",
        "Output file: [con]",
        "Input file:",
        "Next input file: (<RETURN> if no more)",
    ],
    "hyphen": SETUP_QUESTIONS + [
        "Maximum number of levels in the trie: [99]",
        "Changes should be made:",
        "0) anywhere within a word",
        "1) only at the end of a word",
        "2) only at the beginning of a word",
        "3) only when the entire word is matched",
        "Type 0, 1, 2, or 3: [0]",
        "Change table file:",
        "Input file:",
        ("Output file: [words.chg]", "Output file: [name.chg]"),
        "Next input file: (<RETURN> if no more)",
        "Reinsert system disk, then press <RETURN>:",
    ],
    "dresko": SETUP_QUESTIONS + [
        "Character which separates ONC distribution classes: [\\]",
        "ONC file:",
        "Orthography change table file: [None]",
        "Output file: [con]",
        "Input file:",
        "Next input file: (<RETURN> if no more)",
        "Reinsert system disk, then press <RETURN>:",
    ],
    "quimal": SETUP_QUESTIONS + [
        "Setup file: [none]",
        "Maximum number of levels in the trie: [99]",
        "Minimum length of words to check: [1]",
        "Auto-corrections file: [none]",
        "Query before any auto-correction? [y]",
        ("Exceptions file 1: (<RETURN> if no more)", "Exceptions file k: (<RETURN> if no more)"),
        ("Exceptions file 2: (<RETURN> if no more)", "Exceptions file k: (<RETURN> if no more)"),
        "Input file:",
        ("Output file: [typos.spl]", "Output file: [name.spl]"),
        "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help",
        ("Add \"bxa\" to exceptions file?", "Add \"word\" to exceptions file?"),
        "<RETURN> to not save this exception",
        "Update all exceptions files to their current names? [n]",
        "Next input file: (<RETURN> if no more)",
        "Reinsert system disk if necessary, then press <RETURN>:",
    ],
    "vorbex": SETUP_QUESTIONS + [
        "Setup file: [none]",
        "Maximum number of levels in the trie: [99]",
        "Minimum length of words to check: [1]",
        "Auto-corrections file: [none]",
        "Query before any auto-correction? [y]",
        ("Exceptions file 1: (<RETURN> if no more)", "Exceptions file k: (<RETURN> if no more)"),
        "Character which separate ONC distribution classes: [\\]",
        "ONC file:",
        "Orthography change table file: [none]",
        "Input file:",
        ("Output file: [typos.spl]", "Output file: [name.spl]"),
        "WORD EDIT: <-, ->, DEL, CTRL/U, CTRL/R, RETURN when done, ? for help",
        "Add to auto-corrections? [n]",
        "Update auto-correction file to its current name? [n]",
        "Next input file: (<RETURN> if no more)",
        "Reinsert system disk if necessary, then press <RETURN>:",
    ],
}


def read(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


# What each run writes: file name -> exact bytes.  Text written by the
# programs ends its lines with CR LF.
EXPECTED = {
    "delchk": {
        "report.txt": b"\nletter.txt\n"
                      b"unmatched right ) on line 1 \n"
                      b"Dear (Sir [or Madam)\n" + b" " * 19 + b"^\n"
                      b"unmatched left [ on line 1;\n"
                      b"Dear (Sir [or Madam),\n" + b" " * 10 + b"^\n"
                      b"unmatched left ( on line 1;\n"
                      b"Dear (Sir [\n" + b" " * 5 + b"^\n"
                      b"3 errors. \n",
    },
    "hyphen": {
        "words.chg": b"\\lx filosofy\n\\ge Nondone COLOR\n",
    },
    "dresko": {
        "report.txt": b"\nPossible misspelled words in story.txt:\nAha\nBXA\n",
    },
    "quimal": {
        "typos.spl": b"\\lx bantala\n\\ge The hapla bxa\n",
        "sample.exc": read("sample.exc") + b"bxa\n",
    },
    "vorbex": {
        "typos.spl": b"\\lx bantala\n\\ge The hapla banga\n",
        "sample.cor": read("sample.cor") + b"\"bxa\" \"banga\"\n",
    },
}

# The answers on the standard input, one line each.
ANSWERS = {
    # default delimiters, report file, input, no more files
    "delchk": ["", "report.txt", "letter.txt", ""],
    # alphabetics, trie levels, match type 0, table, all fields, input,
    # default output, no more files
    "hyphen": ["", "", "0", "changes.txt", "", "words.txt", "", ""],
    # alphabetics, separator, ONC file, no change table, all fields,
    # report file, input, no more files
    "dresko": ["", "", "sample.onc", "", "", "report.txt", "story.txt", ""],
    # no setup file, alphabetics, trie levels, minimum length, the
    # auto-corrections without query, one exceptions file, all fields
    "quimal": ["", "", "", "", "sample.cor", "n", "sample.exc", "", ""],
    # the same without exceptions, then separator, ONC file, no change
    # table, all fields
    "vorbex": ["", "", "", "", "sample.cor", "n", "", "", "sample.onc", "", ""],
}

CTRL_U = "\x15"
# The correction run at the terminal: (text to wait for, keys to type).
TYPED = {
    "quimal": [
        ("Input file:", "typos.txt\r"),
        ("Output file: [typos.spl]", "\r"),
        # bxa is suspect: keep it as it is, and as an exception of file 1.
        ("WORD EDIT:", "\r"),
        ("or <RETURN>:", "1\r"),
        ("Update all exceptions files to their current names? [n]", "y\r"),
        ("Next input file:", "\r"),
        ("Reinsert system disk", "\r"),
    ],
    "vorbex": [
        ("Input file:", "typos.txt\r"),
        ("Output file: [typos.spl]", "\r"),
        # bxa cannot be divided into syllables: correct it to banga.
        ("WORD EDIT:", CTRL_U + "banga\r"),
        ("Add to auto-corrections? [n]", "y\r"),
        ("Update auto-correction file to its current name? [n]", "y\r"),
        ("Next input file:", "\r"),
        ("Reinsert system disk", "\r"),
    ],
}

INPUTS = {
    "delchk": ["letter.txt"],
    "hyphen": ["changes.txt", "words.txt"],
    "dresko": ["sample.onc", "story.txt"],
    "quimal": ["sample.cor", "sample.exc", "typos.txt"],
    "vorbex": ["sample.cor", "sample.onc", "typos.txt"],
}

ESCAPES = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[@-Z\\-_])")
TIMEOUT = 20


def plain(data):
    """Terminal output as the text it shows, without escape sequences."""
    return ESCAPES.sub("", data.decode("latin-1")).replace("\r", "")


def normal(text):
    return " ".join(text.split())


class Failure(Exception):
    pass


def run_without_terminal(path, work, answers):
    proc = subprocess.run([path], input=answers, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, cwd=work, timeout=60,
                          start_new_session=True)
    if proc.stdout:
        raise Failure("wrote to the standard output: %r" % proc.stdout[:200])
    return proc.returncode, proc.stderr


def run_on_terminal(path, work, answers, typed):
    """Setup answers from a file, the rest typed at a pseudo-terminal of
    80 columns and 24 rows that becomes the program's terminal."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    answers_file = tempfile.TemporaryFile()
    answers_file.write(answers)
    answers_file.seek(0)

    def take_terminal():
        fcntl.ioctl(2, termios.TIOCSCTTY, 0)

    proc = subprocess.Popen([path], stdin=answers_file, stdout=slave, stderr=slave,
                            cwd=work, start_new_session=True, preexec_fn=take_terminal)
    os.close(slave)
    answers_file.close()
    seen = b""
    mark = 0

    def pump(timeout):
        nonlocal seen
        ready, _, _ = select.select([master], [], [], timeout)
        if not ready:
            return True
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return False
        if not chunk:
            return False
        seen += chunk
        return True

    try:
        for wanted, keys in typed:
            deadline = time.monotonic() + TIMEOUT
            while True:
                found = plain(seen).find(wanted, mark)
                if found >= 0:
                    mark = found + len(wanted)
                    break
                if time.monotonic() > deadline or proc.poll() is not None and not pump(0.2):
                    raise Failure("never showed %r; the screen so far:\n%s"
                                  % (wanted, plain(seen)[-1500:]))
                pump(0.2)
            # Let the program reach its read before the keys come.
            time.sleep(0.1)
            os.write(master, keys.encode("latin-1"))
        deadline = time.monotonic() + TIMEOUT
        while proc.poll() is None and time.monotonic() < deadline:
            pump(0.2)
        while pump(0.05) and select.select([master], [], [], 0)[0]:
            pass
        if proc.poll() is None:
            raise Failure("did not end; the screen so far:\n%s" % plain(seen)[-1500:])
        return proc.returncode, seen
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)


def rendered_page(page):
    """The manual page as man shows it, or None when groff is missing."""
    if not shutil.which("groff"):
        return None
    with open(page, "rb") as f:
        source = f.read()
    if page.endswith(".gz"):
        source = gzip.decompress(source)
    proc = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", "-rLL=78n"], input=source,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    text = proc.stdout.decode("utf-8")
    # Words hyphenated at a line end, and the typographic marks groff uses.
    text = re.sub("\u2010\n\\s*", "", text)
    for mark, ascii_form in (("\u2010", "-"), ("\u2212", "-"), ("\u2018", "'"),
                             ("\u2019", "'"), ("\u201c", '"'), ("\u201d", '"')):
        text = text.replace(mark, ascii_form)
    return text


def check_program(program, prefix):
    path = os.path.join(prefix, "bin", program)
    if not os.access(path, os.X_OK):
        raise Failure("%s is not installed as an executable" % path)
    page = os.path.join(prefix, "share", "man", "man1", program + ".1.gz")
    if not os.path.isfile(page):
        raise Failure("no manual page %s" % page)
    if shutil.which("man"):
        # man finds the page under the prefix, as `man program` would.
        found = subprocess.run(["man", "-M", os.path.join(prefix, "share", "man"), "-w", program],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if os.path.realpath(found.stdout.decode().strip()) != os.path.realpath(page):
            raise Failure("man -M PREFIX/share/man -w %s gives %r, not %s"
                          % (program, found.stdout.decode().strip(), page))
    work = tempfile.mkdtemp(prefix="install-run-")
    try:
        for name in INPUTS[program]:
            shutil.copy(os.path.join(DATA, name), work)
        answers = "".join(line + "\n" for line in ANSWERS[program]).encode()
        if program in TYPED:
            code, screen = run_on_terminal(path, work, answers, TYPED[program])
        else:
            code, screen = run_without_terminal(path, work, answers)
        shown = plain(screen)
        if code != 0:
            raise Failure("ended with exit code %d; its messages:\n%s" % (code, shown[-2000:]))
        for name, expected in EXPECTED[program].items():
            written = os.path.join(work, name)
            if not os.path.exists(written):
                raise Failure("did not write %s" % name)
            actual = open(written, "rb").read()
            if actual != expected:
                raise Failure("wrote %s as\n%r\nnot\n%r" % (name, actual, expected))
        page_text = rendered_page(page)
        printed = [q[0] if isinstance(q, tuple) else q for q in QUESTIONS[program]]
        documented = [q[1] if isinstance(q, tuple) else q for q in QUESTIONS[program]]
        missing_in_run = [q for q in printed if normal(q) not in normal(shown)]
        if missing_in_run:
            raise Failure("did not ask %s; its messages:\n%s" % (missing_in_run, shown[-2000:]))
        if page_text is None:
            print("  (groff is missing: the questions were not looked up in the page)")
        else:
            missing_in_page = [q for q in documented if normal(q) not in normal(page_text)]
            if missing_in_page:
                raise Failure("its manual page lacks the questions %s" % missing_in_page)
    finally:
        shutil.rmtree(work)


def check_examples(source, prefix):
    installed = os.path.join(prefix, "share", "doc", "sftools", "examples")
    if not os.path.isfile(os.path.join(installed, "README")):
        raise Failure("no README in %s" % installed)
    examples = os.path.join(source, "examples")
    if not os.path.isdir(examples):
        return
    for folder, _, files in os.walk(examples):
        for name in files:
            relative = os.path.relpath(os.path.join(folder, name), examples)
            copy = os.path.join(installed, relative)
            if not os.path.isfile(copy):
                raise Failure("example %s is not installed" % relative)
            if relative != "README" and open(copy, "rb").read() != open(
                    os.path.join(folder, name), "rb").read():
                raise Failure("example %s is installed with other contents" % relative)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--programs", default="", help="the programs this build makes, ;-separated")
    args = parser.parse_args()
    built = [p for p in args.programs.split(";") if p]

    prefix = tempfile.mkdtemp(prefix="install-prefix-")
    failures = []
    try:
        proc = subprocess.run([args.cmake, "--install", args.build, "--prefix", prefix],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if proc.returncode != 0:
            print(proc.stdout.decode(errors="replace"))
            print("FAIL: cmake --install ended with %d" % proc.returncode)
            return 1
        for program in ALL_PROGRAMS:
            binary = os.path.join(prefix, "bin", program)
            page = os.path.join(prefix, "share", "man", "man1", program + ".1.gz")
            if os.path.exists(page) and not os.path.exists(binary):
                failures.append("%s: manual page installed without the program" % program)
                continue
            if (os.path.exists(os.path.join(args.source, "man", program + ".1"))
                    and not os.path.exists(binary)):
                failures.append("%s: it has a manual page, but the program is not installed"
                                % program)
                continue
            if program not in built:
                if os.path.exists(binary):
                    failures.append("%s: installed, but the build does not make it" % program)
                else:
                    print("SKIP %s: this tree does not build it yet" % program)
                continue
            try:
                check_program(program, prefix)
                print("ok   %s" % program)
            except (Failure, subprocess.TimeoutExpired) as problem:
                failures.append("%s: %s" % (program, problem))
        try:
            check_examples(args.source, prefix)
            print("ok   examples")
        except Failure as problem:
            failures.append("examples: %s" % problem)
    finally:
        shutil.rmtree(prefix)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
