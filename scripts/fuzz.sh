#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz) and runs each for a bounded time
# (COLSIM_FUZZ_SECONDS, default 60), all at once. Each starts from its seed
# corpus under tests/fuzz/corpus/<target>/ (new cases go to a scratch corpus
# under build/fuzz, never into the checked-in one). A crash, a leak, a hang
# (a case slower than the timeout), running out of memory or any sanitizer
# report fails the script; the case is kept under build/fuzz/run/<target>/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${COLSIM_FUZZ_SECONDS:-60}"
jobs="${COLSIM_JOBS:-8}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# Allocations beyond 64 MiB fail as if memory were exhausted, so that the
# programs' own "memory exhausted" paths are fuzzed rather than the machine.
export ASAN_OPTIONS="allocator_may_return_null=1:max_allocation_size_mb=64:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

work="$root/build/fuzz/run"
rm -rf "$work"
targets=()
for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  "$root/build/fuzz/tests/fuzz/$t" "$work/$t/corpus" "$root/tests/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=8192 \
    -artifact_prefix="$work/$t/artifacts/" -print_final_stats=1 -close_fd_mask=2 \
    > "$work/$t/log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -E '^stat::number_of_executed_units' "$work/$t/log" | awk '{print $2}') runs, no fault"
  else
    failed=1
    echo "fuzz $t: FAILED; the case is in $work/$t/artifacts/" >&2
    tail -n 60 "$work/$t/log" >&2
  fi
done
exit "$failed"
