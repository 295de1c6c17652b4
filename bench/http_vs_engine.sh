#!/usr/bin/env bash
# The time of one request over HTTP beside the engine's time for the same
# request, per route of the checks, in one run: wrk with one connection sends
# each request of bench/requests to build/qorv-server for a while, and
# build/bench/bench_routes times the engine call (and the handler: reading
# the body, the engine call, writing the reply) on the same bodies. The goal
# for verify, match and find: HTTP within 1.5 times the engine's time plus
# a ping's round trip.
#
# Usage: bench/http_vs_engine.sh [seconds per route, default 5] [data folder]
# ROUNDS (default 3): the wrk runs and benchmark repetitions; the medians count.
# BUILD (default build): the build folder whose program and benchmark run.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/start_program.sh

secs=${1:-5}
data=${2:-data}
rounds=${ROUNDS:-3}
build=${BUILD:-build}

tools/ensure-packages.sh bench
if [[ ! -x $build/qorv-server || ! -x $build/bench/bench_routes ]]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j4 --target qorv-server bench_routes
fi

work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_program "$build/qorv-server" "$data" "$work" "$work/console"

median() { sort -g | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }'; }

# Microseconds per request: one connection, one request at a time, so the
# time per request is the inverse of the rate.
http_us() {
  local script=$1 route=$2 out
  for _ in $(seq "$rounds"); do
    out=$(timeout $((secs + 30)) wrk -t1 -c1 -d"${secs}s" -s "$script" "http://127.0.0.1:$port/api/ci/$route")
    if grep -q "Non-2xx\|Socket errors" <<<"$out"; then grep "Non-2xx\|Socket errors" <<<"$out" >&2; fi
    awk '/^Requests\/sec:/ { print 1e6 / $2 }' <<<"$out"
  done | median
}

: >"$work/get.lua"
ping=$(http_us "$work/get.lua" ping)

"$build/bench/bench_routes" --benchmark_repetitions="$rounds" --benchmark_format=json \
  --benchmark_out="$work/engine.json" --benchmark_out_format=json >/dev/null
# The median of each benchmark, in microseconds, by its name ("BM_Engine/0").
bench_us() {
  python3 - "$work/engine.json" "$1" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median" and b["run_name"] == sys.argv[2]:
        print(b["real_time"])
PY
}

echo "qorv-server on port $port, data $data; wrk -t1 -c1, ${secs}s per run, medians of $rounds"
printf 'ping round trip: %.0f us\n' "$ping"
printf '%-8s %10s %10s %10s %8s %10s  %s\n' route "HTTP us" "engine us" "handler us" "HTTP/eng" "goal us" "within goal"
index=0
for route in verify match shi find; do
  cat >"$work/$route.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
local f = io.open("bench/requests/$route.json", "rb")
wrk.body = f:read("*a")
f:close()
LUA
  http=$(http_us "$work/$route.lua" "$route")
  engine=$(bench_us "BM_Engine/$index")
  handler=$(bench_us "BM_Handler/$index")
  awk -v r="$route" -v h="$http" -v e="$engine" -v hd="$handler" -v p="$ping" 'BEGIN {
    goal = 1.5 * e + p
    verdict = r == "shi" ? "-" : (h <= goal ? "yes" : "no")
    printf "%-8s %10.0f %10.0f %10.0f %8.2f %10.0f  %s\n", r, h, e, hd, h / e, goal, verdict
  }'
  index=$((index + 1))
done
