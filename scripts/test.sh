#!/usr/bin/env bash
# Builds every target and runs every test: the release build (g++), then the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang++; the end-to-end tests run the sanitized programs), the comparison of
# the builds' output bytes, then each fuzz target for a bounded time. Any
# failure or sanitizer report fails the script; the last line sums up the
# tests of both suites.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${COLSIM_JOBS:-8}"
bash scripts/deps.sh test

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
ctest --preset release -j "$jobs" | tee -a "$summary"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs" | tee -a "$summary"

# The same receiver files, bit for bit, from g++ -O2, clang++ -O3 -march=native
# and g++ -O0.
bash scripts/compare_builds.sh

bash scripts/fuzz.sh

passed=0
while read -r n; do passed=$((passed + n)); done < <(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$summary")
echo "tests: $passed passed, 0 failed"
