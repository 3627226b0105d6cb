#!/usr/bin/env bash
# Builds every target and runs every test: the release build (g++), then the
# whole suite again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang++; the end-to-end tests run the sanitized programs), then each fuzz
# target for a bounded time. Any failure or sanitizer report fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${COLSIM_JOBS:-8}"
bash scripts/deps.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# The same receiver files, bit for bit, from g++ -O2, clang++ -O3 -march=native
# and g++ -O0.
bash scripts/compare_builds.sh

bash scripts/fuzz.sh
