#!/usr/bin/env bash
# Times the suite side by side with the tools a user would otherwise pick,
# on the same generated texts, and prints one table row per figure.
#
# Each figure is a pair of commands run alternately (A B, then B A, and so
# on) RUNS times (default 7).  Every run is measured twice: its CPU time
# (user and system time of the command and of all it starts, as bash's
# time keyword adds them up) and its wall time.  The row gives the median
# CPU time of each, the median, smallest and largest of the per-round
# ratios of CPU times B / A, and the median of the per-round ratios of
# wall times; above 1 the suite (A) is faster.  The CPU ratio is the
# figure: every command here runs on one processor, and a wait for a
# processor on this shared machine (or for the disk) lengthens the wall
# time, not the CPU time.  The wall ratio stays beside it, since the
# suite puts its outputs in place durably (fsync): wall time, no CPU
# time.  The eight-files row is about wall time (the same work, spread
# over eight processors or not), so there the wall ratio is the figure.
# The host of this virtual machine still slows its processors at times,
# which no time measured inside can remove: the spread shows it.  The
# load average is printed before and after each table; a command that
# fails is named in its row, which then has no ratio.
#
#   dresko   against aspell list and hunspell -l, and with change tables
#            of 4, 50 and 420 changes against itself without one
#   hyphen   against a one-pass perl substitution with a hash of the same
#            table (none, 4, 50, 420 changes), uconv -x and sed -f (200
#            changes; sed also 50)
#   delchk   against a plain C loop over a byte table (the limit), the
#            same loop that also pairs the delimiters, and LC_ALL=C wc -w
#   fields   a field file of 1,000 markers against one of one marker
#   xargs -P eight files checked at once against one after another
#
# Texts of MEGABYTES each (default 16): the bench dictionary, the Rotokas
# dictionary repeated (from ROTOKAS, default /work/shared/data/rotokas.dic,
# when it is there), English prose, a dictionary of 100,000 distinct
# words, the dictionary in UTF-8; delchk reads each four times over (and
# a text of nested pairs of the same size), since its start (a few
# milliseconds: loading, the report put in place durably) would otherwise
# weigh on a check that takes tens of them; hunspell, 1.3 s a megabyte,
# reads the first 4 MB.  Installs its peers from Debian's packages when
# they are missing.  Takes about eight minutes at 16 MB (more on a
# busy machine).  Not a test: nothing here fails on a figure.
# Run by hand from anywhere: bench/run_peers.sh [MEGABYTES]
# ONLY (default: all) names the tables to print, any of dresko hyphen
# delchk fields xargs, e.g. ONLY="dresko hyphen" bench/run_peers.sh 32
# RUNS (default 7) is the rounds a figure, e.g. RUNS=15 for a steadier
# median.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-16}
runs=${RUNS:-7}
note() { echo "run_peers: $*" >&2; }
[[ $megabytes =~ ^[1-9][0-9]*$ ]] || { note "MEGABYTES is a whole number, 1 or more"; exit 2; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { note "RUNS is a whole number of rounds, 1 or more"; exit 2; }
# Times and ratios with a decimal point, whatever the user's locale.
export LC_NUMERIC=C
only=" ${ONLY:-dresko hyphen delchk fields xargs} "
wanted() { [[ $only == *" $1 "* ]]; }
rotokas=${ROTOKAS:-/work/shared/data/rotokas.dic}

note "installing the peers where missing"
scripts/deps aspell aspell-en hunspell hunspell-en-us icu-devtools sed perl
note "building"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target dresko hyphen delchk peer_text delchk_bench_text byte_loop pair_loop \
  >/dev/null
bin=$PWD/build/bin
source=$PWD
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
note "writing the texts ($megabytes MB each) and the tables in $work"
"$bin/peer_text" "$work" "$megabytes"
if wanted delchk; then "$bin/delchk_bench_text" "$work/nested.txt" $((megabytes * 4)); fi
cp examples/sample.onc bench/rotokas.onc "$work/"
cp examples/sample.cht "$work/respell4.chg"
cd "$work"
texts=(text prose distinct utf8)
if [ -r "$rotokas" ]; then
  # Repeated to the size of the others; made here, never kept.
  : >rotokas.txt
  while [ "$(stat -c %s rotokas.txt)" -lt $((megabytes * 1000000)) ]; do
    cat "$rotokas" >>rotokas.txt
  done
  texts=(text rotokas prose distinct utf8)
else
  note "no Rotokas dictionary at $rotokas: that text is left out"
fi
if wanted delchk; then
  for t in "${texts[@]}"; do cat "$t.txt" "$t.txt" "$t.txt" "$t.txt" >"four_$t.txt"; done
fi
printf 'none\n' >changes0.chg
: >changes0.icu
: >changes0.sed
printf '\\xv\n' >one.fields
for i in $(seq 999); do printf '\\m%d ' "$i"; done >many.fields
printf '\\xv\n' >>many.fields
cat ./*.txt >/dev/null  # into the page cache for everyone

describe() {
  case $1 in
    text) echo "bench dictionary" ;;
    rotokas) echo "Rotokas dictionary, repeated" ;;
    prose) echo "English prose" ;;
    distinct) echo "100,000 distinct words" ;;
    utf8) echo "dictionary in UTF-8" ;;
    nested) echo "nested pairs" ;;
  esac
}
mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }

# measure COMMAND: runs it in this shell and sets user, system and wall
# (seconds, to the millisecond) and status.  Bash's time keyword adds up
# the rusage of every process the command started and waited for, so user
# and system are the CPU time of the whole command (the shell's forks of a
# millisecond or so included); each command here runs on one processor.
measure() {
  local TIMEFORMAT='%3U %3S %3R'
  if { time eval "$1" 2>&3; } 3>&2 2>"$work/round.time"; then status=0; else status=$?; fi
  read -r user system wall <"$work/round.time"
}

# pair LABEL PEER NOTE A B [wall]: times the commands A (the suite) and B
# (the peer) alternately and prints the row.  A NOTE that begins with "!"
# is a command run after the rounds, whose output is the note (a
# comparison of the outputs of the last round).  The figure is the ratio
# of CPU times, peer over suite; with "wall" it is the ratio of wall times
# (A and B do the same work, spread differently over the processors).
pair() {
  local label=$1 peer=$2 remark=$3 a=$4 b=$5 figure=${6:-cpu} lines="" i
  local user system wall status ua sa wa qa ub sb wb qb
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      measure "$a"; ua=$user sa=$system wa=$wall qa=$status
      measure "$b"; ub=$user sb=$system wb=$wall qb=$status
    else
      measure "$b"; ub=$user sb=$system wb=$wall qb=$status
      measure "$a"; ua=$user sa=$system wa=$wall qa=$status
    fi
    lines+="$ua $sa $wa $qa $ub $sb $wb $qb"$'\n'
  done
  if printf '%s' "$lines" | awk '$4 || $8 { failed = 1 } END { exit !failed }'; then
    remark=""  # the outputs of a failed round are not compared: the row names the failure
  elif [ "${remark:0:1}" = "!" ]; then
    remark=$(eval "${remark:1}")
  fi
  printf '%s' "$lines" | awk -v label="$label" -v peer="$peer" -v remark="$remark" \
    -v figure="$figure" -v runs="$runs" '
    function median(v, n,   s, i, j, t) {
      for (i = 1; i <= n; i++) s[i] = v[i]
      for (i = 2; i <= n; i++) for (j = i; j > 1 && s[j - 1] > s[j]; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
      return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    function low(v, n,   i, m) { m = v[1]; for (i = 2; i <= n; i++) if (v[i] < m) m = v[i]; return m }
    function high(v, n,   i, m) { m = v[1]; for (i = 2; i <= n; i++) if (v[i] > m) m = v[i]; return m }
    # A time under the millisecond of resolution counts as one.
    function floor_ms(t) { return t < 0.001 ? 0.001 : t }
    function spread(v, n) { return sprintf("%.2f (%.2f to %.2f)", median(v, n), low(v, n), high(v, n)) }
    function failures(side, k, code) {
      return sprintf("the %s failed (exit status %d) in %d of %d rounds", side, code, k, runs)
    }
    { ca[NR] = $1 + $2; cb[NR] = $5 + $6
      rc[NR] = floor_ms(cb[NR]) / floor_ms(ca[NR]); rw[NR] = floor_ms($7) / floor_ms($3)
      if ($4) { fa++; codea = $4 }
      if ($8) { fb++; codeb = $8 } }
    END {
      cpu = spread(rc, NR)
      walls = figure == "wall" ? spread(rw, NR) : sprintf("%.2f", median(rw, NR))
      if (figure == "wall") remark = remark "; the figure is the wall ratio (the CPU time is the same work)"
      if (fa || fb) {
        cpu = "-"; walls = "-"
        remark = fa ? failures("suite", fa, codea) : ""
        if (fb) remark = remark (fa ? "; " : "") failures("peer", fb, codeb)
      }
      printf "| %s | %s | %.3f s | %.3f s | %s | %s | %s |\n",
             label, peer, median(ca, NR), median(cb, NR), cpu, walls, remark }'
}
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
header() {
  echo
  echo "Load average before the table: $(loadavg)."
  echo
  echo "| $1 | peer | suite CPU | peer CPU | CPU ratio: median (min to max) | wall ratio: median | outputs |"
  echo "|---|---|---|---|---|---|---|"
}
footer() {
  echo
  echo "Load average after the table: $(loadavg)."
}
same() { cmp -s "$1" "$2" && echo "the same" || echo "${3:-different}"; }
# Outputs of hyphen and a peer: the same, or different and why.
hyphen_same() {  # PEER_OUTPUT TEXT
  if cmp -s hyphen.out "$1"; then echo "the same"; return; fi
  case $2 in
    prose|rotokas) echo "different: hyphen matches words lower-cased and restores their capitals" ;;
    utf8) echo "different" ;;
    *) echo "different" ;;
  esac
}

# The suite's programs run without a terminal (in a session of their own),
# as from a script: their final pause then does not wait.  Each run writes
# a new output, since an existing one would bring the overwrite question.
dresko_answers() {  # ONC TABLE FIELDS REPORT INPUT
  printf '\n\n%s\n%s\n%s\n%s\n%s\n\n' "$1" "$2" "$3" "$4" "$5"
}
run_dresko() {  # ONC TABLE FIELDS INPUT [REPORT]
  local report=${5:-dresko.rpt}
  rm -f "$report"
  dresko_answers "$1" "$2" "$3" "$report" "$4" | setsid -w "$bin/dresko" 2>/dev/null
}
hyphen_answers() {  # TABLE FIELDS INPUT OUTPUT
  printf '\n\n0\n%s\n%s\n%s\n%s\n\n' "$1" "$2" "$3" "$4"
}
run_hyphen() {  # TABLE FIELDS INPUT [OUTPUT]
  local output=${4:-hyphen.out}
  rm -f "$output"
  hyphen_answers "$1" "$2" "$3" "$output" | setsid -w "$bin/hyphen" 2>/dev/null
}
onc_of() { [ "$1" = rotokas ] && echo rotokas.onc || echo sample.onc; }
run_perl() { perl "$source/bench/hash_changes.pl" "$1" "$2" >perl.out; }

if wanted dresko; then
note "dresko"
header "dresko, text and change table"
for t in "${texts[@]}"; do
  onc=$(onc_of "$t")
  pair "$(describe "$t") ($(mb "$t.txt")), no table" "\`aspell --lang=en list\`" \
    "different work: an English word list" \
    "run_dresko $onc '' '' $t.txt" "aspell --lang=en list <$t.txt >aspell.out"
  for n in 4 50 420; do
    pair "$(describe "$t"), $n changes" "dresko without a table" \
      "!same respelt.rpt dresko.rpt 'different work: the words are respelt before the check'" \
      "run_dresko $onc respell$n.chg '' $t.txt respelt.rpt" "run_dresko $onc '' '' $t.txt"
  done
done
cut_mb=$((megabytes < 4 ? megabytes : 4))
head -c $((cut_mb * 1000000)) text.txt >cut.txt
pair "bench dictionary, first $cut_mb MB" "\`hunspell -d en_US -l\`" \
  "different work: an English dictionary with affixes" \
  "run_dresko sample.onc '' '' cut.txt" "hunspell -d en_US -l cut.txt >hunspell.out"
footer
echo
echo "aspell and hunspell look each word up in an English word list (hunspell"
echo "with affix rules); dresko divides each word into syllables by the"
echo "language's description: what a user would run, not the same work."
fi

if wanted hyphen; then
note "hyphen"
header "hyphen, text and changes"
for t in "${texts[@]}"; do
  for n in 0 4 50 420; do
    label="$(describe "$t"), $n changes"
    [ "$t" = text ] && [ "$n" = 0 ] && label="$(describe "$t") ($(mb "$t.txt")), no changes"
    pair "$label" "one-pass perl hash" "!hyphen_same perl.out $t" \
      "run_hyphen changes$n.chg '' $t.txt" "run_perl changes$n.chg $t.txt"
  done
done
# uconv, the slowest peer, on the texts of small letters and the UTF-8 one.
# shellcheck disable=SC2034  # read by the commands that pair evaluates
rules=$(cat changes200.icu)
for t in text distinct utf8; do
  pair "$(describe "$t"), 200 changes" "\`uconv -x\`, the same rules" "!hyphen_same uconv.out $t" \
    "run_hyphen changes200.chg '' $t.txt" \
    "uconv -f utf-8 -t utf-8 -x \"\$rules\" -o uconv.out $t.txt"
done
for n in 50 200; do
  pair "bench dictionary, $n changes" "\`LC_ALL=C sed -f\`, one s///g a change" \
    "!cmp -s hyphen.out sed.out && echo the same || echo 'different: sed runs the changes one after another'" \
    "run_hyphen changes$n.chg '' text.txt" "LC_ALL=C sed -f changes$n.sed text.txt >sed.out"
done
footer
echo
echo "perl and uconv apply the longest change at each place and never change a"
echo "replacement again, as hyphen does; on texts with capitals hyphen matches"
echo "the word in small letters and gives it back its capitals.  sed applies"
echo "its changes one after another over the whole line."
fi

if wanted delchk; then
note "delchk"
header "delchk, text"
run_delchk() {
  rm -f delchk.rpt
  printf '\ndelchk.rpt\n%s\n\n' "$1" | "$bin/delchk" 2>/dev/null
}
# delchk's error count against the pairing loop's.
pairing_same() {
  local want got
  want=$(sed -n 's/^\([0-9]*\) errors\. $/\1/p' delchk.rpt | tail -n 1)
  got=$(sed -n 's/.* \([0-9]*\) errors$/\1/p' pair.out)
  if [ "$want" = "$got" ]; then echo "the same error count ($got)"; else echo "different error counts ($want, $got)"; fi
}
for t in nested "${texts[@]}"; do
  file=four_$t.txt
  [ "$t" = nested ] && file=nested.txt
  label="$(describe "$t") ($(mb "$file"))"
  [ "$t" = nested ] || label="$(describe "$t"), four times ($(mb "$file"))"
  pair "$label" "C loop over a byte table (the limit)" \
    "less work: counts, no report" "run_delchk $file" "$bin/byte_loop $file >/dev/null"
  pair "${label% (*}" "C pairing loop, no context or report" "!pairing_same" \
    "run_delchk $file" "$bin/pair_loop $file >pair.out"
  pair "${label% (*}" "\`LC_ALL=C wc -w\`" "different work" \
    "run_delchk $file" "LC_ALL=C wc -w <$file >/dev/null"
done
footer
echo
echo "The C byte loop only counts line ends and delimiter bytes, the C pairing"
echo "loop pairs the delimiters too (a stack of their partners, nothing else),"
echo "and wc -w counts words; delchk pairs the delimiters, keeps the contexts"
echo "of the open ones, counts columns as a terminal shows them in a UTF-8"
echo "text, writes its report and puts it in place durably."
fi

if wanted fields; then
note "field selection"
header "field file of 1,000 markers"
pair "dresko, bench dictionary" "dresko with a field file of one marker" \
  "!cp dresko.rpt one.rpt; run_dresko sample.onc '' many.fields text.txt; same dresko.rpt one.rpt 'different reports'" \
  "run_dresko sample.onc '' many.fields text.txt" "run_dresko sample.onc '' one.fields text.txt"
pair "hyphen, bench dictionary, 200 changes" "hyphen with a field file of one marker" \
  "!same many.out hyphen.out 'different outputs'" \
  "run_hyphen changes200.chg many.fields text.txt many.out" "run_hyphen changes200.chg one.fields text.txt"
footer
fi

if wanted xargs; then
note "eight files at once"
header "eight files"
for i in 1 2 3 4 5 6 7 8; do cp text.txt "file$i.txt"; done
one_dresko() {
  rm -f "$1.rpt"
  dresko_answers sample.onc '' '' "$1.rpt" "$1" | setsid -w "$bin/dresko" 2>/dev/null
}
export -f one_dresko dresko_answers
eight_same() {  # the reports of a run at once and of one after another
  printf '%s\n' file?.txt | xargs -P 8 -I{} bash -c 'one_dresko {}'
  cat file?.txt.rpt >parallel.rpt
  for f in file?.txt; do one_dresko "$f"; done
  cat file?.txt.rpt | same - parallel.rpt 'different reports'
}
export bin
pair "dresko, xargs -P 8" "one file after another" \
  "!eight_same" \
  "printf '%s\n' file?.txt | xargs -P 8 -I{} bash -c 'one_dresko {}'" \
  "for f in file?.txt; do one_dresko \$f; done" wall
footer
fi

echo
echo "Machine: $(nproc) processors, $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'); load average $load_before at the start, $(loadavg) at the end; $(date -u +%Y-%m-%d); texts of $megabytes MB; $runs rounds a figure."
