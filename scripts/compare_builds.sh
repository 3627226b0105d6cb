#!/usr/bin/env bash
# Builds colsim with the reference build (g++ -O2), the vectorised clang++
# -O3 -march=native build and the unoptimised g++ -O0 build, runs the example
# job and a few variants of it with each, and checks that every build writes
# the same receiver files as the reference, byte for byte.
# Exit status 0 when every file matches, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
presets=(release clang-o3 debug)
for p in "${presets[@]}"; do
  cmake --preset "$p" >/dev/null
  cmake --build --preset "$p" -j4 --target colsim strainpath >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|sed script applied to LAYER.IN|awk program applied to LAYER.MOD
variants=(
  "example|"
  "image_top|s/KTTO = -1/KTTO = 0/"
  "top_type3|s/KTTO = -1/KTTO = 3, OMG = 25.0/"
  "top_type6|s/KTTO = -1/KTTO = 6/"
  "bottom_mur|s/KTBO = 0, TPML = 40/KTBO = 5, TPML = 0/"
  "stretched_layer|s/R = 0.001/R = 0.001, SF = 1.0, WC = 5.0/"
  "rigid_base|s/KEY_RIGID = F/KEY_RIGID = T/;s/KTTO = -1/KTTO = 2/"
  "every_third_step|s/IPAS1 = 5/IPAS1 = -3/"
  "nonlinear_layer|s/N = 0, L_NL = 0/N = 2, L_NL = 20/;s/KTTO = -1/KTTO = 2/|NR <= 20 { print \"1800.0 1.0E-04 4.05E+03 1.0E-03 2.0E+04 1.0E-02 4.0E+04\"; next } { print }"
)

status=0
for v in "${variants[@]}"; do
  IFS='|' read -r name script model <<<"$v"
  for p in "${presets[@]}"; do
    dir="$work/$p/$name"
    mkdir -p "$dir"
    cp -r examples/layer/. "$dir"
    [ -n "$script" ] && sed -i "$script" "$dir/LAYER.IN"
    if [ -n "$model" ]; then
      awk "$model" "$dir/LAYER.MOD" >"$dir/model.tmp" && mv "$dir/model.tmp" "$dir/LAYER.MOD"
    fi
    if ! (cd "$dir" && "$root/build/$p/colsim/colsim" >console.txt); then
      echo "$name: colsim ($p) failed; last log record: $(tail -n 1 "$dir/LAYER.LOG" 2>/dev/null)"
      status=1
      continue 2
    fi
  done
  for f in LAYER_A.DAT LAYER_V.DAT LAYER_D.DAT LAYER_SS.DAT; do
    a="$work/${presets[0]}/$name/$f"
    if [ ! -s "$a" ]; then
      echo "$name: $f missing or empty"
      status=1
      continue
    fi
    for p in "${presets[@]:1}"; do
      if ! cmp -s "$a" "$work/$p/$name/$f"; then
        echo "$name: $f differs between ${presets[0]} and $p"
        status=1
      fi
    done
  done
  [ $status -eq 0 ] && echo "$name: receiver files identical"
done

# strainpath through a long strain history that reverses often.
for p in "${presets[@]}"; do
  dir="$work/$p/strainpath"
  mkdir -p "$dir"
  printf '4\n&PARAMETRE EY = 0, 1.0E-4, 5.0E-4, 2.0E-3, 8.0E-3, 3.0E-2,\n SY = 0, 10.0, 35.0, 70.0, 95.0, 100.0 /\n' >"$dir/input.txt"
  awk 'BEGIN { for (i = 0; i < 20000; i++) printf "%.7e\n", 0.01 * sin(i * 0.013) * sin(i * 0.0011) }' >"$dir/deformacia.txt"
  (cd "$dir" && "$root/build/$p/strainpath/strainpath" >console.txt) || { echo "strainpath ($p) failed"; status=1; }
done
for p in "${presets[@]:1}"; do
  if ! cmp -s "$work/${presets[0]}/strainpath/output.txt" "$work/$p/strainpath/output.txt"; then
    echo "strainpath: output.txt differs between ${presets[0]} and $p"
    status=1
  fi
done
[ $status -eq 0 ] && echo "strainpath: output.txt identical"
exit $status
