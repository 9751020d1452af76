#!/usr/bin/env bash
# DRESKO and HYPHEN on a UTF-8 text against the same text in ASCII: the
# bench dictionary, and a copy of it (and of its ONC file and change
# table) in which o and e are written as the IPA letters ɔ and ɛ, two bytes
# each beyond ASCII.  The two run alternately (ASCII then UTF-8, then the
# other way round) RUNS times (default 7); each line gives the median time
# of both and the median, smallest and largest of the per-round ratios
# UTF-8 / ASCII.  The aim is a ratio within 1.5.
# Run by hand from anywhere: bench/utf8_ratio.sh [MEGABYTES]
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-4}
runs=${RUNS:-7}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target dresko hyphen peer_text >/dev/null
bin=$PWD/build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/peer_text" "$work" "$megabytes"
cp examples/sample.onc "$work/ascii.onc"
cd "$work"
ipa() { LC_ALL=C sed -e 's/o/ɔ/g' -e 's/e/ɛ/g' "$1" >"$2"; }
cp text.txt ascii.txt
ipa text.txt utf8.txt
ipa ascii.onc utf8.onc
cp changes200.chg ascii.chg
ipa changes200.chg utf8.chg

run_dresko() {  # KIND
  rm -f dresko.rpt
  printf '\n\n%s\n\n\n%s\n%s\n\n' "$1.onc" dresko.rpt "$1.txt" | setsid -w "$bin/dresko" 2>/dev/null
}
run_hyphen() {  # KIND
  rm -f hyphen.out
  printf '\n\n0\n%s\n\n%s\n%s\n\n' "$1.chg" "$1.txt" hyphen.out | setsid -w "$bin/hyphen" 2>/dev/null
}
seconds() {  # COMMAND...
  local t0=$EPOCHREALTIME
  "$@"
  awk -v x="$t0" -v y="$EPOCHREALTIME" 'BEGIN { print y - x }'
}
ratio() {  # PROGRAM
  local lines="" i a b
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      a=$(seconds "run_$1" ascii); b=$(seconds "run_$1" utf8)
    else
      b=$(seconds "run_$1" utf8); a=$(seconds "run_$1" ascii)
    fi
    lines+="$a $b"$'\n'
  done
  printf '%s' "$lines" | awk -v label="$1" '
    function median(v, n,   s, i, j, t) {
      for (i = 1; i <= n; i++) s[i] = v[i]
      for (i = 2; i <= n; i++) for (j = i; j > 1 && s[j - 1] > s[j]; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
      return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    { a[NR] = $1; b[NR] = $2; r[NR] = $2 / $1
      if (NR == 1 || r[NR] < lo) lo = r[NR]
      if (NR == 1 || r[NR] > hi) hi = r[NR] }
    END { printf "%s: ASCII %.3f s, UTF-8 %.3f s, ratio UTF-8 / ASCII %.2f (%.2f to %.2f)\n",
                 label, median(a, NR), median(b, NR), median(r, NR), lo, hi }'
}
echo "$megabytes MB texts, $runs rounds"
ratio dresko
ratio hyphen
