#!/usr/bin/env python3
"""Runs the golden cases: tests/<program>/<case>/ holds

  answers            what the user types (the program's standard input)
  in/                files copied into an empty working folder first
  limits             optional: "fsize N" limits every written file to N bytes
  expected/messages  the exact bytes the program writes on its message stream
  expected/exit      the exit code (0 when absent)
  expected/out/NAME  files that must exist afterwards with exactly these bytes
  expected/gone      names (one a line) that must not exist afterwards

The program runs in the working folder, in a session of its own, so it has
no terminal: the console device cannot be opened, as under a script.
With --update the actual results are written into expected/ for review.
With --wrap "valgrind ..." every program runs under that command
(--wrap wine for a Windows build, whose programs end in .exe).
"""
import argparse
import difflib
import os
import resource
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile


def show(data):
    return data.decode("latin-1").replace("\r", "\\r")


def diff(expected, actual, label):
    lines = difflib.unified_diff(show(expected).splitlines(True), show(actual).splitlines(True),
                                 "expected " + label, "actual " + label)
    return "".join(lines)


def run_case(program, case_dir, update, wrap=()):
    work = tempfile.mkdtemp(prefix="golden-")
    try:
        src = os.path.join(case_dir, "in")
        if os.path.isdir(src):
            for name in os.listdir(src):
                path = os.path.join(src, name)
                if os.path.isdir(path):
                    shutil.copytree(path, os.path.join(work, name))
                else:
                    shutil.copy(path, work)
        limits = {}
        limits_path = os.path.join(case_dir, "limits")
        if os.path.exists(limits_path):
            for line in open(limits_path):
                parts = line.split()
                if len(parts) == 2:
                    limits[parts[0]] = int(parts[1])

        def prepare():
            if "fsize" in limits:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limits["fsize"], limits["fsize"]))

        with open(os.path.join(case_dir, "answers"), "rb") as answers:
            proc = subprocess.run(list(wrap) + [program], stdin=answers, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, cwd=work, timeout=120,
                                  start_new_session=True, preexec_fn=prepare)
        expected_dir = os.path.join(case_dir, "expected")
        problems = []
        if proc.stdout:
            problems.append("wrote to standard output: " + show(proc.stdout[:200]))

        def check(path, actual, label):
            if update:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(actual)
                return
            if not os.path.exists(path):
                problems.append("no expected file " + path)
                return
            expected = open(path, "rb").read()
            if expected != actual:
                problems.append(diff(expected, actual, label))

        check(os.path.join(expected_dir, "messages"), proc.stderr, "messages")
        exit_path = os.path.join(expected_dir, "exit")
        if update:
            with open(exit_path, "w") as f:
                f.write("%d\n" % proc.returncode)
        else:
            want = int(open(exit_path).read()) if os.path.exists(exit_path) else 0
            if proc.returncode != want:
                problems.append("exit code %d, expected %d" % (proc.returncode, want))
        out_dir = os.path.join(expected_dir, "out")
        if os.path.isdir(out_dir):
            for name in sorted(os.listdir(out_dir)):
                actual_path = os.path.join(work, name)
                if not os.path.exists(actual_path):
                    problems.append("file %s was not written" % name)
                    continue
                check(os.path.join(out_dir, name), open(actual_path, "rb").read(), name)
        gone_path = os.path.join(expected_dir, "gone")
        if os.path.exists(gone_path):
            for name in open(gone_path).read().split():
                if os.path.exists(os.path.join(work, name)):
                    problems.append("file %s should not exist" % name)
        return problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--wrap", default="", help="command put before each program")
    parser.add_argument("roots", nargs="+", help="tests folder or case folders")
    args = parser.parse_args()
    cases = []
    for root in args.roots:
        if os.path.exists(os.path.join(root, "answers")):
            cases.append(os.path.abspath(root))
            continue
        for program in sorted(os.listdir(root)):
            pdir = os.path.join(root, program)
            if not os.path.isdir(pdir):
                continue
            for case in sorted(os.listdir(pdir)):
                cdir = os.path.join(pdir, case)
                if os.path.exists(os.path.join(cdir, "answers")):
                    cases.append(os.path.abspath(cdir))
    failed = 0
    for case in cases:
        program = os.path.join(os.path.abspath(args.bin), os.path.basename(os.path.dirname(case)))
        if not os.path.exists(program) and os.path.exists(program + ".exe"):
            program += ".exe"
        name = os.path.relpath(case, os.path.dirname(os.path.dirname(case)))
        if not os.path.exists(program):
            print("FAIL %s: no program %s" % (name, program))
            failed += 1
            continue
        problems = run_case(program, case, args.update, shlex.split(args.wrap))
        if problems:
            failed += 1
            print("FAIL %s" % name)
            print("  answers:\n    " + show(open(os.path.join(case, "answers"), "rb").read()).replace("\n", "\n    "))
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
        else:
            print("ok   %s" % name)
    print("%d of %d golden cases passed" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
