#!/usr/bin/env bash
# Installs with apt-get what a fresh Debian machine lacks, and does nothing
# when everything is there (so it runs as any user on a machine that has it all).
#
#   deps.sh build   what the two programs need: cmake, ninja, g++
#   deps.sh test    also what the tests need: clang++, GoogleTest, Google
#                   Benchmark and the fuzzer runtime (the default)
set -euo pipefail
mode="${1:-test}"
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
case "$mode" in
  build) ;;
  test)
    command -v clang++ >/dev/null || need+=(clang)
    [ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
    [ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
    ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
      need+=(libclang-rt-dev)
    ;;
  *)
    echo "usage: deps.sh [build|test]" >&2
    exit 2
    ;;
esac
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${need[*]} (run as root, or install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}"
fi
