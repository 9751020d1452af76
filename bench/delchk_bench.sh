#!/usr/bin/env bash
# Times DELCHK over a generated text of MEGABYTES (default 64) and, on the
# same file in the same run, a plain scan of every byte (LC_ALL=C wc -w).
# Run by hand from the project's root: bench/delchk_bench.sh [MEGABYTES]
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-64}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target delchk delchk_bench_text >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bin/delchk_bench_text "$work/text.txt" "$megabytes"
bytes=$(stat -c %s "$work/text.txt")
cat "$work/text.txt" >/dev/null  # into the page cache for both

# Default delimiters, report to a file, one input file.
printf '\nreport.txt\ntext.txt\n\n' >"$work/answers"

calc() { awk "BEGIN { print $1 }"; }
best() {  # best wall time of three runs of the command, in seconds
  local best_time="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    "$@"
    t1=$(date +%s.%N)
    t=$(calc "$t1 - $t0")
    if [ -z "$best_time" ] || [ "$(calc "$t < $best_time")" = 1 ]; then best_time=$t; fi
  done
  echo "$best_time"
}
program=$PWD/build/bin/delchk
# A new report each time: an existing one would bring the overwrite question.
run_delchk() { rm -f "$work/report.txt"; (cd "$work" && "$program" <answers 2>/dev/null); }
run_wc() { LC_ALL=C wc -w <"$work/text.txt" >/dev/null; }

delchk_time=$(best run_delchk)
wc_time=$(best run_wc)
errors=$(tr -d '\r' <"$work/report.txt" | tail -n 1)
mb=$(calc "$bytes / 1000000")
printf 'text: %.1f MB, delchk reported: %s\n' "$mb" "$errors"
printf 'delchk:      %.3f s  %.0f MB/s\n' "$delchk_time" "$(calc "$mb / $delchk_time")"
printf 'wc -w:       %.3f s  %.0f MB/s\n' "$wc_time" "$(calc "$mb / $wc_time")"
printf 'delchk / wc: %.2f (above 1: delchk is faster)\n' "$(calc "$wc_time / $delchk_time")"
