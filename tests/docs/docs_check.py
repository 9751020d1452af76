#!/usr/bin/env python3
"""Checks the project's documents as a reader meets them: every relative
link in README.md and docs/*.md leads to a file that exists, and README.md
stays a newcomer's page of at most 250 lines (the reference belongs in
docs/).

    docs_check.py SOURCE_DIR
"""
import glob
import os
import re
import sys

README_LINES = 250
LINK = re.compile(r"\]\(([^)\s]+)\)")


def broken_links(document):
    problems = []
    folder = os.path.dirname(document)
    with open(document, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target) or target.startswith("#"):
                    continue
                path = os.path.normpath(os.path.join(folder, target.split("#")[0]))
                if not os.path.exists(path):
                    problems.append("%s:%d: the link %s leads nowhere" % (document, number, target))
    return problems


def main():
    source = sys.argv[1]
    readme = os.path.join(source, "README.md")
    documents = [readme] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    problems = []
    for document in documents:
        problems += broken_links(document)
    with open(readme, encoding="utf-8") as f:
        lines = sum(1 for _ in f)
    if lines > README_LINES:
        problems.append("README.md has %d lines; move reference material to docs/ (at most %d)"
                        % (lines, README_LINES))
    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("ok   %d documents, every link leads to a file; README.md has %d lines"
              % (len(documents), lines))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
