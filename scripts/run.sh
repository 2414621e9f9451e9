#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs the main job: builds
# the toolkit, generates the demo game folder, and runs kvtool on its sample
# missions (check, dump, export, render).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$(nproc 2>/dev/null || echo 2)"

kvtool=build/native/tools/kvtool/kvtool
game=build/demo
"$kvtool" demo-data "$game"
for m in ashfall coastal; do
  echo "==== kvtool mission check $game/$m.mis"
  "$kvtool" mission check "$game/$m.mis" --data "$game" && echo "ok: $m.mis reads without errors"
  echo "==== kvtool mission dump $game/$m.mis (the first lines of build/$m.json)"
  "$kvtool" mission dump "$game/$m.mis" --data "$game" > "build/$m.json"
  head -n 40 "build/$m.json"
  "$kvtool" mission export "$game/$m.mis" "build/$m.bms" --data "$game"
  "$kvtool" mission render "$game/$m.mis" "build/$m.png" --data "$game" --zoom 0.01
  echo "map picture: build/$m.png, binary mission: build/$m.bms, dump: build/$m.json"
done
