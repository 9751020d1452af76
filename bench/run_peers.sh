#!/usr/bin/env bash
# Times the suite side by side with the tools a user would otherwise pick,
# in one run, on the same generated data, and ends with a summary of one
# line per figure, each with its ratio (above 1: the suite is faster).
#   dresko (the sample language)      against aspell list and hunspell -l (English)
#   hyphen (a table of 200 changes)   against uconv -x and sed, same changes
#   delchk                            against LC_ALL=C wc -w (delchk_bench.sh)
#   the trie                          against std::unordered_map (trie_bench)
#   the syllable check                against the plain search (syllable_bench)
# Installs its peers from Debian's packages when they are missing.  Not a
# test: nothing here fails on a figure.
# Run by hand from anywhere: bench/run_peers.sh [MEGABYTES]   (default 24)
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-24}
if [ "$megabytes" -lt 20 ]; then
  echo "run_peers.sh: the text is at least 20 MB" >&2
  exit 2
fi

note() { echo "run_peers: $*" >&2; }
calc() { awk "BEGIN { print $1 }"; }

note "installing the peers where missing"
scripts/deps aspell aspell-en hunspell hunspell-en-us icu-devtools sed
note "building"
cmake -S . -B build -G Ninja >/dev/null
targets=(dresko hyphen delchk peer_text trie_bench)
[ -f bench/syllable_bench.cc ] && targets+=(syllable_bench)
cmake --build build --target "${targets[@]}" >/dev/null
bin=$PWD/build/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
note "writing $megabytes MB of text and the change tables in $work"
"$bin/peer_text" "$work" "$megabytes"
cp examples/sample.onc examples/sample.cht "$work/"
cd "$work"
cat text.txt >/dev/null  # into the page cache for everyone
bytes=$(stat -c %s text.txt)

# Wall time of one run of the command, in seconds.
timed() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@"
  t1=$(date +%s.%N)
  calc "$t1 - $t0"
}
# The best of three runs.
best() {
  local best_time="" t
  for _ in 1 2 3; do
    t=$(timed "$@")
    if [ -z "$best_time" ] || [ "$(calc "$t < $best_time")" = 1 ]; then best_time=$t; fi
  done
  echo "$best_time"
}

# The suite's programs run without a terminal (in a session of their own),
# as from a script: their final pause then does not wait.  Each run writes
# a new output file, since an existing one would bring the overwrite
# question.
printf '\n\nsample.onc\nsample.cht\n\ndresko.rpt\ntext.txt\n\n' >dresko.answers
run_dresko() { rm -f dresko.rpt; setsid -w "$bin/dresko" <dresko.answers 2>dresko.msg; }
run_aspell() { aspell --lang=en list <text.txt >aspell.out; }
run_hunspell() { hunspell -d en_US -l text.txt >hunspell.out; }

printf '\n\n0\nchanges.chg\n\ntext.txt\nhyphen.out\n\n' >hyphen.answers
rules=$(cat changes.icu)
run_hyphen() { rm -f hyphen.out; setsid -w "$bin/hyphen" <hyphen.answers 2>hyphen.msg; }
run_uconv() { uconv -f utf-8 -t utf-8 -x "$rules" -o uconv.out text.txt; }
run_sed() { LC_ALL=C sed -f changes.sed text.txt >sed.out; }

note "dresko, aspell list"
dresko_time=$(best run_dresko)
aspell_time=$(best run_aspell)
note "hunspell -l (one run: it is slow)"
hunspell_time=$(timed run_hunspell)
note "hyphen, uconv -x, sed"
hyphen_time=$(best run_hyphen)
uconv_time=$(best run_uconv)
sed_time=$(best run_sed)

words=$(tr -d '\r.-' <dresko.msg | sed -n 's/^INPUT: \([0-9]*\) words$/\1/p' | tail -n 1)
suspects=$(tr -d '\r.-' <dresko.msg | sed -n 's/^\([0-9]*\) possible errors in .*/\1/p' | tail -n 1)
mb=$(calc "$bytes / 1000000")
rate() { calc "$words / $1 / 1000000"; }
same_as_hyphen() { cmp -s hyphen.out "$1" && echo "the same output" || echo "a different output"; }

summary=()
summary+=("$(printf 'dresko vs aspell list: %s words (%.1f MB), %s reported: dresko %.2f s, %.2f M words/s; aspell %.2f s, %.2f M words/s; dresko/aspell %.2f' \
  "$words" "$mb" "$suspects" "$dresko_time" "$(rate "$dresko_time")" "$aspell_time" "$(rate "$aspell_time")" \
  "$(calc "$aspell_time / $dresko_time")")")
summary+=("$(printf 'dresko vs hunspell -l: dresko %.2f s, %.2f M words/s; hunspell %.2f s, %.3f M words/s; dresko/hunspell %.1f' \
  "$dresko_time" "$(rate "$dresko_time")" "$hunspell_time" "$(rate "$hunspell_time")" \
  "$(calc "$hunspell_time / $dresko_time")")")
summary+=("$(printf 'hyphen vs uconv -x: 200 changes over %.1f MB: hyphen %.2f s, %.1f MB/s; uconv %.2f s, %.1f MB/s (%s); hyphen/uconv %.2f' \
  "$mb" "$hyphen_time" "$(calc "$mb / $hyphen_time")" "$uconv_time" "$(calc "$mb / $uconv_time")" \
  "$(same_as_hyphen uconv.out)" "$(calc "$uconv_time / $hyphen_time")")")
summary+=("$(printf 'hyphen vs sed: hyphen %.2f s; sed %.2f s, %.1f MB/s (%s: one change after another); hyphen/sed %.2f' \
  "$hyphen_time" "$sed_time" "$(calc "$mb / $sed_time")" "$(same_as_hyphen sed.out)" \
  "$(calc "$sed_time / $hyphen_time")")")

cd - >/dev/null
if [ -x bench/delchk_bench.sh ]; then
  note "delchk, wc -w (delchk_bench.sh)"
  delchk_figures=$(bench/delchk_bench.sh "$megabytes")
  summary+=("delchk vs LC_ALL=C wc -w: $(echo "$delchk_figures" | tr '\n' ';' | sed 's/;$//; s/;/; /g; s/  */ /g')")
fi
note "trie, unordered_map"
while IFS= read -r line; do summary+=("$line"); done < <("$bin/trie_bench" "$work/text.txt" "$work/pairs.txt" 2>/dev/null)
if [ -x "$bin/syllable_bench" ]; then
  note "syllable check, plain search (about a minute)"
  while IFS= read -r line; do summary+=("syllable check, $line"); done < <(
    "$bin/syllable_bench" 2>/dev/null | awk '
      /^[^ ]/ { title = $0 }
      /longest word/ { letters = $(NF - 1) }
      /ratio/ { sub(/^ */, ""); print title ", " letters " letters: " $0 }')
fi

echo
echo "Summary ($(date -u +%Y-%m-%d), $(nproc) processors, $(uname -m); ratios above 1: the suite is faster)"
printf '%s\n' "${summary[@]}"
