#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz and runs them from their seed
# corpora in tests/fuzz/corpus.
#   scripts/fuzz.sh --fixed [TARGET...]       the test command's run: every seed, then
#                                             a fixed number of mutations from a fixed
#                                             seed, once plain and once with value
#                                             profiles, so every machine gives the same verdict
#   scripts/fuzz.sh [SECONDS] [TARGET...]     random fuzzing for that long (default 60 s)
# Longer random runs are made by hand, for example an hour of the mission
# target:  scripts/fuzz.sh 3600 mission
# New inputs go to a scratch folder (the checked-in seeds stay as they are);
# an input that breaks a target is kept in build/fuzz/artifacts. Every input
# that ever broke a target belongs in its corpus folder, so that the fixed run
# tries it again on every machine.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mode=random
seconds=60
if [ "${1:-}" = "--fixed" ]; then
  mode=fixed
  shift
elif [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(readers mission definitions archive format)
jobs=$(nproc 2>/dev/null || echo 2)
# mutations per target in the fixed run: under a minute each on a small machine
fixed_runs=${KV_FUZZ_RUNS:-100000}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build build/fuzz --target kv_fuzz -j "$jobs" || exit 1

mkdir -p build/fuzz/artifacts
failed=()
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  if [ "$mode" = fixed ]; then
    echo "==== fuzz $t: every seed, then $fixed_runs mutations from seed 1, then as many with value profiles"
    limits=(-seed=1 -runs="$fixed_runs")
    # a second pass guided by the values compared (sums that overflow, sizes
    # checked against limits), which plain coverage does not tell apart
    profile_limits=(-seed=1 -runs="$fixed_runs" -use_value_profile=1)
  else
    echo "==== fuzz $t for ${seconds}s"
    limits=(-max_total_time="$seconds")
    profile_limits=()
  fi
  # the seeds alone first, each as a run of its own, so that a seed that breaks
  # a target (a leak at exit shows only for the last input) is named
  for seed in tests/fuzz/corpus/"$t"/*; do
    if ! build/fuzz/tests/fuzz/kv_fuzz_"$t" -runs=1 "$seed" >build/fuzz/"$t".seed.log 2>&1; then
      echo "seed $seed breaks $t:"
      tail -n 40 build/fuzz/"$t".seed.log
      failed+=("$t ($seed)")
    fi
  done
  passes=("${limits[*]}")
  [ ${#profile_limits[@]} -ne 0 ] && passes+=("${profile_limits[*]}")
  for pass in "${passes[@]}"; do
    # shellcheck disable=SC2086  # the pass's options, one word each
    if ! build/fuzz/tests/fuzz/kv_fuzz_"$t" $pass -timeout=30 -rss_limit_mb=2048 \
        -artifact_prefix=build/fuzz/artifacts/"$t"- -print_final_stats=1 "$scratch" tests/fuzz/corpus/"$t" \
        2>build/fuzz/"$t".log; then
      tail -n 40 build/fuzz/"$t".log
      failed+=("$t ($pass)")
    else
      grep -E "stat::number_of_executed_units|Done" build/fuzz/"$t".log | tail -n 2
    fi
  done
  rm -rf "$scratch"
done
if [ ${#failed[@]} -ne 0 ]; then
  printf 'fuzz target failed: %s (inputs in build/fuzz/artifacts)\n' "${failed[@]}"
  exit 1
fi
echo "every fuzz target ran clean"
