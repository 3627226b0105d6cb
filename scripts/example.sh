#!/usr/bin/env bash
# Builds colsim and strainpath with g++ (preset programs; no test library
# needed) and runs the two example jobs, each in a fresh copy of its folder:
# examples/layer in run/example, examples/strainpath in run/strainpath. The
# results stay there.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/deps.sh build
cmake --preset programs >/dev/null
cmake --build --preset programs --target colsim strainpath
bin="$root/build/programs"
rm -rf run/example run/strainpath
mkdir -p run
cp -r examples/layer run/example
cp -r examples/strainpath run/strainpath
(cd run/example && "$bin/colsim/colsim" > console.txt)
(cd run/strainpath && "$bin/strainpath/strainpath" > console.txt)
echo "programs: $bin/colsim/colsim and $bin/strainpath/strainpath"
echo "colsim example finished: results in $root/run/example (LAYER.LOG, LAYER_A.DAT, LAYER_V.DAT, LAYER_D.DAT, LAYER_SS.DAT, console.txt)"
echo "strainpath example finished: results in $root/run/strainpath (output.txt, console.txt)"
