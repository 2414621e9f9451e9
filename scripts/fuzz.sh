#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz, and runs each from its seed
# corpus in tests/fuzz/corpus for the given number of seconds.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 60 seconds, every target)
# The test command runs every target for a minute; longer runs are manual, for
# example an hour of the mission target:  scripts/fuzz.sh 3600 mission
# New inputs go to a scratch folder (the checked-in seeds stay as they are);
# an input that breaks a target is kept in build/fuzz/artifacts.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(readers mission definitions archive format)
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build build/fuzz --target kv_fuzz -j "$jobs" || exit 1

mkdir -p build/fuzz/artifacts
failed=()
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  echo "==== fuzz $t for ${seconds}s"
  if ! build/fuzz/tests/fuzz/kv_fuzz_"$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -artifact_prefix=build/fuzz/artifacts/"$t"- -print_final_stats=1 "$scratch" tests/fuzz/corpus/"$t" \
      2>build/fuzz/"$t".log; then
    tail -n 40 build/fuzz/"$t".log
    failed+=("$t")
  else
    grep -E "stat::number_of_executed_units|Done" build/fuzz/"$t".log | tail -n 2
  fi
  rm -rf "$scratch"
done
if [ ${#failed[@]} -ne 0 ]; then
  printf 'fuzz target failed: %s (inputs in build/fuzz/artifacts)\n' "${failed[@]}"
  exit 1
fi
echo "every fuzz target ran clean"
