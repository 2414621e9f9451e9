#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs all tests:
# the native unit and command-line tests, the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, every libFuzzer target's
# fixed run (clang, with both sanitizers: each seed, then a fixed number of
# mutations from a fixed seed; scripts/fuzz.sh), the Windows build's tests under
# Wine with a virtual display, and the release packages made from Release
# builds, unpacked and started.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
failed=()

step() {  # step NAME COMMAND...
  local name=$1; shift
  echo "==== $name"
  if ! "$@"; then failed+=("$name"); fi
}

configure_build() {  # configure_build DIR CMAKE-ARGS...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DKV_WERROR=ON "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

step "native build" configure_build build/native -DCMAKE_BUILD_TYPE=Debug
step "native tests" ctest --test-dir build/native -j "$jobs" --output-on-failure

step "sanitizer build" configure_build build/asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "sanitizer tests" ctest --test-dir build/asan -j "$jobs" --output-on-failure

step "fuzz targets, fixed seed" bash scripts/fuzz.sh --fixed

step "windows build" configure_build build/win64 -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
step "windows tests (wine)" scripts/with-wine.sh ctest --test-dir build/win64 --output-on-failure

# the release packages, unpacked and started as a user would: from Release
# builds only, the Windows tree above and a Release tree of kvtool for Linux
# (package.sh configures build/release-linux once and builds kvtool there)
step "release packages" env KV_WIN_BUILD=build/win64 KV_LINUX_BUILD=build/release-linux KV_DIST=build/dist \
  bash scripts/package.sh
step "release packages start" scripts/with-wine.sh bash scripts/check-packages.sh build/dist

echo "==== summary"
if [ ${#failed[@]} -ne 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "all test steps passed"
