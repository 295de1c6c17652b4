#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# bounded time, starting from its committed seeds (tests/fuzz/corpus/<name>,
# left untouched: new inputs go to a scratch folder). Fails when any target
# reports a crash, a leak, a sanitizer finding or an input slower than the
# time-out; the input that did it is kept under build-fuzz/findings/.
#
# Usage: tests/fuzz/run.sh [seconds per target, default 30] [target ...]
# Targets are the names under tests/fuzz/corpus (http_request, loader,
# api_verify, ...); all of them by default.
set -euo pipefail
cd "$(dirname "$0")/../.."

secs=${1:-30}
shift || true
tools/ensure-packages.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQORV_FUZZ=ON -DQORV_BUILD_TESTS=OFF -DQORV_BUILD_BENCH=OFF \
      -DQORV_BUILD_UI=OFF >/dev/null
cmake --build build-fuzz -j"${JOBS:-$(nproc)}" >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

findings=build-fuzz/findings
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=()
for name in "${targets[@]}"; do
  mkdir -p "$scratch/$name"
  log="$findings/$name.log"
  if build-fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2560 \
       -print_final_stats=1 -artifact_prefix="$findings/$name-" \
       "$scratch/$name" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    printf '%-16s ok   %s\n' "$name" "$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
  else
    printf '%-16s FAILED, see %s\n' "$name" "$log"
    grep -m5 -E 'ERROR|runtime error|fuzz check failed|Test unit written' "$log" | sed 's/^/    /' || true
    failed+=("$name")
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, ${secs}s each, nothing found"
