#!/usr/bin/env bash
# By hand: a 1 GB text and a 100 MB line with no line end through DRESKO,
# HYPHEN and DELCHK, with the peak memory of each run.  Needs about 1.2 GB
# of disk for the inputs (in SIZE_WORK, or a temporary folder).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps time
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
args=(--bin build/bin --mb "${SIZE_MB:-1024}" --line-mb "${SIZE_LINE_MB:-100}")
[ -n "${SIZE_WORK:-}" ] && args+=(--work "$SIZE_WORK")
exec python3 tests/robust/size.py "${args[@]}"
