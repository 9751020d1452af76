#!/usr/bin/env python3
"""Makes the Windows zip of a cross build (cpack -G ZIP) and checks it as a
Windows user gets it: one folder holding the five programs, each a single
.exe that needs no DLL beyond the system's own; README-windows.txt and a
plain-text manual page for every program and the licences of the code
linked into them, with CR LF line ends; every file of examples/ byte for
byte, with the examples' README.txt.  Then runs the
examples' answer files with the programs from the unpacked zip (under
wine), as examples/README.txt tells, and checks that each run ends with
exit code 0 and writes the files its PROGRAM.shows names.

    windows_zip_check.py --build DIR --source DIR --cpack CPACK --wine WINE
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

PROGRAMS = ["delchk", "dresko", "hyphen", "quimal", "vorbex"]
# The DLLs that every Windows has.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "shell32.dll",
               "ole32.dll", "oleaut32.dll", "gdi32.dll", "ws2_32.dll", "ntdll.dll"}
# The code linked into the programs whose licence goes with them.
LICENCES = ["mingw-w64", "utf8proc"]
# The kinds of example file that the examples' README names one by one.
NAMED_EXAMPLES = (".onc", ".cht", ".fields", ".cor", ".exc", ".setup", ".answers")
# The examples that run without a terminal from their answer file.
ANSWERED = ["delchk", "dresko", "hyphen"]


class Failure(Exception):
    pass


def make_zip(build, cpack):
    out = tempfile.mkdtemp(prefix="windows-zip-")
    proc = subprocess.run([cpack, "-G", "ZIP", "--config", os.path.join(build, "CPackConfig.cmake"),
                           "-B", out], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    zips = [n for n in os.listdir(out) if n.endswith(".zip")]
    if proc.returncode != 0 or len(zips) != 1:
        print(proc.stdout.decode(errors="replace"))
        raise Failure("cpack made %s (exit %d)" % (zips, proc.returncode))
    return out, os.path.join(out, zips[0])


def imported_dlls(exe):
    """The DLL names in the import table of a PE file."""
    proc = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], stdout=subprocess.PIPE,
                          check=True)
    return {line.split(":", 1)[1].strip().lower()
            for line in proc.stdout.decode(errors="replace").splitlines()
            if line.strip().startswith("DLL Name:")}


def check_text(path, what):
    data = open(path, "rb").read()
    if not data.strip():
        raise Failure("%s is empty" % what)
    if data.count(b"\n") != data.count(b"\r\n"):
        raise Failure("%s has line ends without CR" % what)
    return data


def check_listing(names, top, source):
    want = {top + p + ".exe" for p in PROGRAMS}
    want |= {top + "README-windows.txt", top + "examples/README.txt"}
    want |= {top + "manual/%s.txt" % p for p in PROGRAMS}
    want |= {top + "licenses/%s.txt" % p for p in LICENCES}
    examples = os.path.join(source, "examples")
    for folder, _, files in os.walk(examples):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), examples).replace(os.sep, "/")
            want.add(top + "examples/" + rel)
    files = {n for n in names if not n.endswith("/")}
    if files - want:
        raise Failure("the zip holds what it should not: %s" % sorted(files - want))
    if want - files:
        raise Failure("the zip lacks %s" % sorted(want - files))


def run_example(program, folder, examples, wine):
    work = tempfile.mkdtemp(prefix="windows-example-")
    try:
        for name in os.listdir(examples):
            shutil.copy(os.path.join(examples, name), work)
        with open(os.path.join(work, program + ".answers"), "rb") as answers:
            proc = subprocess.run(wine + [os.path.join(folder, program + ".exe")], stdin=answers,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work,
                                  timeout=120, start_new_session=True)
        if proc.returncode != 0:
            raise Failure("%s < %s.answers ended with %d:\n%s" % (
                program, program, proc.returncode, proc.stderr.decode(errors="replace")[-800:]))
        for name in open(os.path.join(examples, program + ".shows")).read().split():
            path = os.path.join(work, name)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                raise Failure("%s < %s.answers wrote no %s" % (program, program, name))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--wine", default="wine")
    args = parser.parse_args()
    out, zip_path = make_zip(args.build, args.cpack)
    failures = []
    try:
        top = os.path.basename(zip_path)[:-len(".zip")] + "/"
        with zipfile.ZipFile(zip_path) as z:
            check_listing(z.namelist(), top, args.source)
            z.extractall(out)
        folder = os.path.join(out, top)
        for program in PROGRAMS:
            exe = os.path.join(folder, program + ".exe")
            if open(exe, "rb").read(2) != b"MZ":
                failures.append("%s.exe is no Windows program" % program)
            foreign = imported_dlls(exe) - SYSTEM_DLLS
            if foreign:
                failures.append("%s.exe needs %s" % (program, sorted(foreign)))
            page = check_text(os.path.join(folder, "manual", program + ".txt"),
                              "the manual page of " + program)
            if program.upper().encode() not in page or b"\x08" in page or b"\x1b" in page:
                failures.append("the manual page of %s is not plain text of it" % program)
        readme = check_text(os.path.join(folder, "README-windows.txt"), "README-windows.txt")
        if b"< delchk.answers" not in readme:
            failures.append("README-windows.txt does not show a run from an answer file")
        examples_readme = check_text(os.path.join(folder, "examples", "README.txt"),
                                     "examples/README.txt").decode("utf-8")
        # Every table, list, setup and answer file of the examples is named
        # in their README, so a renamed example cannot leave it behind.
        for name in sorted(os.listdir(os.path.join(folder, "examples"))):
            if name.endswith(NAMED_EXAMPLES) and name not in examples_readme:
                failures.append("examples/README.txt does not name %s" % name)
        for licence in LICENCES:
            text = check_text(os.path.join(folder, "licenses", licence + ".txt"),
                              "the licence of " + licence)
            if b"Permission is hereby granted" not in text:
                failures.append("the licence of %s lacks its terms" % licence)
        for program in ANSWERED:
            try:
                run_example(program, folder, os.path.join(folder, "examples"), args.wine.split())
                print("ok   %s from the zip" % program)
            except (Failure, subprocess.TimeoutExpired) as problem:
                failures.append(str(problem))
    except Failure as problem:
        failures.append(str(problem))
    finally:
        shutil.rmtree(out, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("ok   the zip " + os.path.basename(zip_path))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
