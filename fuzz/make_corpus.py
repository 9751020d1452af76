#!/usr/bin/env python3
"""Writes the seeds taken from examples/ into fuzz/corpus/<target>/, in
the layout each target cuts its input into (a length byte before every
part but the last).  Run it again when the examples change."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def example(name):
    with open(os.path.join(ROOT, "examples", name), "rb") as f:
        return f.read()


def part(data):
    data = data[:255]
    return bytes([len(data)]) + data


def names_in_folder(setup):
    # The setup target writes the files it may name as pairs, exc, onc,
    # changes and markers.
    for old, new in ((b"sample-words.exc", b"exc"), (b"sample.cor", b"pairs"),
                     (b"sample.exc", b"exc"), (b"sample.onc", b"onc"),
                     (b"sample.cht", b"changes"), (b"sample.fields", b"markers")):
        setup = setup.replace(old, new)
    return setup


SEEDS = {
    "wordstream": [part(b"") + part(example("sample.fields")) + example("sample.txt"),
                   part(b"") + part(example("hyphen.fields")) + example("hyphen-text.txt")],
    "pairs": [bytes([99, 0]) + example("sample.cor"), bytes([99, 1]) + example("hyphen.cht")],
    "markers": [example("sample.fields"), example("hyphen.fields")],
    "exceptions": [part(b"") + example("sample.exc"), part(b"") + example("sample-words.exc")],
    "onc": [bytes([0, 1]) + example("sample.onc") + example("sample.txt")],
    "changes": [bytes([1]) + example("sample.cht") + example("sample.txt")],
    "delchk": [part(b"") + example("delchk-lexicon.txt"), part(b"") + example("delchk-notes.txt")],
    "setup": [bytes([program]) + part(names_in_folder(example(setup))) + part(example("sample.cor"))
              + part(example("sample.exc")) + part(example("sample.onc")) + part(example("sample.cht"))
              + part(example("sample.fields"))
              for program, setup in ((0, "vorbex.setup"), (1, "quimal.setup"))],
}

for target, seeds in SEEDS.items():
    folder = os.path.join(ROOT, "fuzz", "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for i, seed in enumerate(seeds, 1):
        with open(os.path.join(folder, "example%d" % i), "wb") as f:
            f.write(seed[:4096])
