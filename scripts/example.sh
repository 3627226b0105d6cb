#!/usr/bin/env bash
# Builds colsim and runs the example job in a fresh copy of examples/layer
# under run/example, leaving the results there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target colsim
rm -rf run/example
mkdir -p run
cp -r examples/layer run/example
(cd run/example && ../../build/release/colsim/colsim > console.txt)
echo "example finished: results in $(pwd)/run/example (LAYER.LOG, LAYER_A.DAT, LAYER_V.DAT, LAYER_D.DAT, LAYER_SS.DAT, console.txt)"
