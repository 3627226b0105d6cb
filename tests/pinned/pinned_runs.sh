#!/usr/bin/env bash
# Whole runs whose result files are pinned byte for byte: each row of
# runs.txt is a job built from the example job examples/layer (edited with sed
# and awk) or a strainpath history, run in a fresh temporary directory with the
# given programs; the SHA-256 of every receiver file and of output.txt must
# equal its line in results.sha256.
#
#   pinned_runs.sh COLSIM STRAINPATH           check every row
#   pinned_runs.sh COLSIM STRAINPATH --print   print results.sha256 anew
#
# Exit status 0 when every file matches, 1 otherwise.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
colsim="$(realpath "$1")"
strainpath="$(realpath "$2")"
mode="${3:-check}"

work=$(mktemp -d "${TMPDIR:-/tmp}/pinned_runs.XXXXXX")
trap 'rm -rf "$work"' EXIT
got="$work/got.sha256"
: >"$got"

# Fields of runs.txt: name | what it exercises | sed script for LAYER.IN |
# awk program for LAYER.MOD | source signal under tests/pinned (else the
# example's STF.DAT). A row named strainpath* runs strainpath on the input.txt
# and deformacia.txt of tests/pinned/<name>/.
status=0
while IFS='|' read -r name what script model stf; do
  case "$name" in ''|\#*) continue ;; esac
  name="${name// /}"
  dir="$work/$name"
  mkdir -p "$dir"
  if [[ "$name" == strainpath* ]]; then
    cp "$here/$name/input.txt" "$here/$name/deformacia.txt" "$dir/"
    if ! (cd "$dir" && "$strainpath" >console.txt 2>&1); then
      echo "$name: strainpath failed: $(cat "$dir/console.txt")"
      status=1
      continue
    fi
    files=(output.txt)
  else
    cp -r "$root/examples/layer/." "$dir"
    script="${script# }"; script="${script% }"
    model="${model# }"; model="${model% }"
    stf="${stf// /}"
    [ -n "$script" ] && sed -i "$script" "$dir/LAYER.IN"
    if [ -n "$model" ]; then
      awk "$model" "$dir/LAYER.MOD" >"$dir/model.tmp" && mv "$dir/model.tmp" "$dir/LAYER.MOD"
    fi
    [ -n "$stf" ] && cp "$here/$stf" "$dir/STF.DAT"
    if ! (cd "$dir" && "$colsim" >console.txt 2>&1); then
      echo "$name: colsim failed; last log record: $(tail -n 1 "$dir/LAYER.LOG" 2>/dev/null)"
      status=1
      continue
    fi
    files=(LAYER_A.DAT LAYER_V.DAT LAYER_D.DAT LAYER_SS.DAT)
  fi
  for f in "${files[@]}"; do
    if [ ! -s "$dir/$f" ]; then
      echo "$name: $f missing or empty"
      status=1
      continue
    fi
    echo "$(sha256sum <"$dir/$f" | cut -d' ' -f1)  $name/$f" >>"$got"
  done
done <"$here/runs.txt"

if [ "$mode" = "--print" ]; then
  cat "$got"
  exit $status
fi

# Every pinned line must be there with the same digest, and nothing else.
if ! diff <(sort -k2 "$here/results.sha256") <(sort -k2 "$got") >"$work/diff"; then
  echo "result files differ from the pinned digests (< pinned, > this build):"
  cat "$work/diff"
  status=1
fi
[ $status -eq 0 ] && echo "pinned runs: $(wc -l <"$got") files identical"
exit $status
