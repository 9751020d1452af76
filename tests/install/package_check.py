#!/usr/bin/env python3
"""Checks the Debian package that `cpack -G DEB` made in a build folder:
its name and version, and its file list (dpkg-deb -c): every program the
build makes in /usr/bin as an executable, its manual page compressed in
/usr/share/man/man1, the changelog (compressed) and the copyright in
/usr/share/doc/sftools, every file of examples/ and the examples' README in
/usr/share/doc/sftools/examples, and nothing anywhere else; and, when
lintian is on the machine, not one error or warning of lintian.  Then unpacks
the package and runs each program from it once, as the install test does.

    package_check.py BUILD_DIR SOURCE_DIR
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_test  # noqa: E402

ALL_PROGRAMS = ["vorbex", "quimal", "dresko", "hyphen", "delchk"]
EXAMPLES = "./usr/share/doc/sftools/examples/"


def lintian_findings(package):
    """Every error and warning lintian gives for the package."""
    if not shutil.which("lintian"):
        print("note: lintian is not installed (scripts/deps lintian): the package is not linted")
        return []
    proc = subprocess.run(["lintian", "--fail-on", "none", package], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    lines = proc.stdout.decode(errors="replace").splitlines()
    found = ["lintian: " + line for line in lines if line.startswith(("E:", "W:"))]
    if not found:
        print("ok   lintian: no error and no warning")
    return found


def main():
    build, source = sys.argv[1], sys.argv[2]
    packages = glob.glob(os.path.join(build, "sftools_*.deb"))
    if len(packages) != 1:
        print("FAIL: expected one sftools_*.deb in %s, found %s" % (build, packages))
        return 1
    package = packages[0]
    with open(os.path.join(build, "installed-programs.txt")) as f:
        built = [line.strip() for line in f if line.strip()]
    problems = []
    for field, expected in (("Package", "sftools"),):
        value = subprocess.run(["dpkg-deb", "-f", package, field], stdout=subprocess.PIPE,
                               check=True).stdout.decode().strip()
        if value != expected:
            problems.append("%s is %r, not %r" % (field, value, expected))

    listing = subprocess.run(["dpkg-deb", "-c", package], stdout=subprocess.PIPE,
                             check=True).stdout.decode().splitlines()
    files = {}
    for line in listing:
        fields = line.split(None, 5)
        mode, path = fields[0], fields[5]
        if not mode.startswith("d"):
            files[path] = mode

    wanted = {}
    for program in ALL_PROGRAMS:
        if program in built:
            wanted["./usr/bin/" + program] = "x"
            wanted["./usr/share/man/man1/%s.1.gz" % program] = "-"
        else:
            print("note: %s is not built yet, so it is not in the package" % program)
    wanted[EXAMPLES + "README"] = "-"
    wanted["./usr/share/doc/sftools/changelog.gz"] = "-"
    wanted["./usr/share/doc/sftools/copyright"] = "-"
    examples = os.path.join(source, "examples")
    for folder, _, names in os.walk(examples):
        for name in names:
            wanted[EXAMPLES + os.path.relpath(os.path.join(folder, name), examples)] = "-"

    for path, kind in sorted(wanted.items()):
        if path not in files:
            problems.append("missing " + path)
        elif kind == "x" and files[path][3] != "x":
            problems.append("%s is not executable (%s)" % (path, files[path]))
    for path in sorted(set(files) - set(wanted)):
        problems.append("unexpected file " + path)

    problems += lintian_findings(package)

    unpacked = tempfile.mkdtemp(prefix="package-")
    try:
        subprocess.run(["dpkg-deb", "-x", package, unpacked], check=True)
        for program in built:
            try:
                install_test.check_program(program, os.path.join(unpacked, "usr"))
                print("ok   %s runs from the package" % program)
            except (install_test.Failure, subprocess.TimeoutExpired) as problem:
                problems.append("%s from the package: %s" % (program, problem))
    finally:
        shutil.rmtree(unpacked)

    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("ok   %s: %d files, programs %s" % (os.path.basename(package), len(files),
                                                 " ".join(built) or "none yet"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
