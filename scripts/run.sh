#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs the main job: builds
# the toolkit and runs kvtool on the sample mission kept in the repository.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/native -j "$(nproc 2>/dev/null || echo 2)"

kvtool=build/native/tools/kvtool/kvtool
sample=tools/samples/demo.mis
echo "==== kvtool mission check $sample"
"$kvtool" mission check "$sample" && echo "ok: $sample reads without errors"
echo "==== kvtool mission dump $sample"
"$kvtool" mission dump "$sample"
