#!/usr/bin/env bash
# Builds colsim and strainpath with the reference build (g++ -O2), the
# vectorised clang++ -O3 -march=native build and the unoptimised g++ -O0
# build, and runs the pinned whole runs (tests/pinned) with each: every build
# must write every receiver file and output.txt with the pinned digest, so all
# three write the same bytes.
# Exit status 0 when every file matches, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${COLSIM_JOBS:-8}"
status=0
for p in release clang-o3 debug; do
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j "$jobs" --target colsim strainpath >/dev/null
  if ctest --preset "$p" -L pinned >/dev/null; then
    echo "$p: pinned runs identical"
  else
    echo "$p: pinned runs differ:"
    ctest --preset "$p" -L pinned --output-on-failure | sed -n '/differ\|failed\|missing/,$p' | head -n 40
    status=1
  fi
done
exit $status
