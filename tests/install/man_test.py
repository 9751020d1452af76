#!/usr/bin/env python3
"""Renders every manual page the way a user reads it, and fails on any
warning: groff with all warnings on, and man itself at 80 columns.  Every
rendered line must fit in 80 columns, and every page must hold the
sections a user looks for.  Exits with 77 (skipped) when groff or man is
not on the machine (scripts/deps groff-base man-db installs them).
"""
import glob
import os
import shutil
import subprocess
import sys

PROGRAMS = ["vorbex", "quimal", "dresko", "hyphen", "delchk"]
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "DIALOGUE", "FILES", "DEVICES",
            "EXIT STATUS", "EXAMPLE", "SEE ALSO"]
# The correction programs also document their terminal and editor.
EXTRA_SECTIONS = {"vorbex": ["THE TERMINAL", "WORD EDITOR"],
                  "quimal": ["THE TERMINAL", "WORD EDITOR"]}


def main():
    folder = sys.argv[1]
    missing_tools = [tool for tool in ("groff", "man") if not shutil.which(tool)]
    if missing_tools:
        print("SKIP: %s not installed (scripts/deps groff-base man-db)" % " and ".join(missing_tools))
        return 77
    problems = []
    pages = sorted(glob.glob(os.path.join(folder, "*.1")))
    names = [os.path.basename(page)[:-2] for page in pages]
    for program in PROGRAMS:
        if program not in names:
            problems.append("no manual page for %s" % program)
    for page in pages:
        name = os.path.basename(page)[:-2]
        groff = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if groff.returncode != 0 or groff.stderr:
            problems.append("%s: groff -ww: %s" % (page, groff.stderr.decode(errors="replace")))
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
        env.pop("MANPAGER", None)
        env.pop("PAGER", None)
        man = subprocess.run(["man", "--warnings", "-l", page], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env)
        if man.returncode != 0 or man.stderr:
            problems.append("%s: man -l: %s" % (page, man.stderr.decode(errors="replace")))
        text = man.stdout.decode("utf-8", errors="replace")
        lines = text.splitlines()
        for number, line in enumerate(lines, 1):
            if len(line) > 80:
                problems.append("%s: rendered line %d is %d columns wide: %s"
                                % (page, number, len(line), line))
        headings = {line.strip() for line in lines if line and not line[0].isspace()}
        for section in SECTIONS + EXTRA_SECTIONS.get(name, []):
            if section not in headings:
                problems.append("%s: no section %s" % (page, section))
        if name.upper() + "(1)" not in text.split("\n", 1)[0]:
            problems.append("%s: its title is not %s(1)" % (page, name.upper()))
    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("ok   %d pages render without a warning" % len(pages))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
