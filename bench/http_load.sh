#!/usr/bin/env bash
# Load test of the program over loopback with wrk: requests per second and
# 99th-percentile latency for the ping reply, a verify request and a static
# file, and beside them the rate of bench/http_ref_server.c, the least a
# single-threaded server can do per connection, measured in the same run.
# Every reply closes its connection, so each request opens a new one, as the
# program serves them.
#
# Usage: bench/http_load.sh [seconds per run, default 10] [data folder]
# Environment: THREADS (default 2) and CONNECTIONS (default 8) for wrk,
# ROUNDS (default 3) of the reference and ping runs, IDLE (default 20) idle
# connections held open (bench/held_loop.py --hold) during a third ping run
# of each round.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/start_program.sh

secs=${1:-10}
data=${2:-}
if [[ -z $data ]]; then
  if [[ -f data/cipai.json ]]; then data=data; else data=tests/fixtures/basic; fi
fi
threads=${THREADS:-2}
connections=${CONNECTIONS:-8}
rounds=${ROUNDS:-3}
idle=${IDLE:-20}

tools/ensure-packages.sh bench
if [[ ! -x build/qorv-server || ! -x build/bench/http_ref_server ]]; then
  cmake -S . -B build >/dev/null
  cmake --build build -j4 --target qorv-server http_ref_server
fi

work=$(mktemp -d)
pid=
ref_pid=
hold_pid=
cleanup() {
  # wait gives the status of the killed server, which must not end the
  # clean-up under set -e before the other server is stopped.
  for p in $hold_pid $pid $ref_pid; do
    kill "$p" 2>/dev/null || continue
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A web root with a page of 16 KiB, served when no interface is compiled in.
mkdir "$work/web"
head -c 16384 /dev/zero | tr '\0' 'x' >"$work/web/index.html"

start_program build/qorv-server "$data" "$work/web" "$work/console"

build/bench/http_ref_server 0 >"$work/ref_console" &
ref_pid=$!
for _ in $(seq 50); do [[ -s $work/ref_console ]] && break; sleep 0.1; done
ref_port=$(awk '/^port/ {print $2}' "$work/ref_console")
[[ -n $ref_port ]] || { echo "the reference server did not start" >&2; exit 1; }

cat >"$work/verify.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"title":"忆江南","text":"江南好，风景旧曾谙。日出江花红胜火，春来江水绿如蓝。能不忆江南？"}'
LUA
: >"$work/get.lua"

static_source="web root"
grep -q "界面已内嵌" "$work/console" && static_source="compiled in"

echo "qorv-server on port $port, data $data; wrk -t$threads -c$connections, ${secs}s per run"
printf '%-22s %12s %12s\n' request "requests/s" "p99 latency"
rate=
run() {
  local name=$1 script=$2 url=$3 out
  out=$(timeout $((secs + 30)) wrk -t"$threads" -c"$connections" -d"${secs}s" --latency -s "$script" "$url")
  rate=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  printf '%-22s %12s %12s\n' "$name" "$rate" "$(awk '$1 == "99%" {print $2}' <<<"$out")"
  if grep -q "Non-2xx\|Socket errors" <<<"$out"; then grep "Non-2xx\|Socket errors" <<<"$out" | sed 's/^/    /'; fi
}
# The reference and ping alternate in rounds, so that a change of the
# machine's load strikes both; the median of the rounds' ratios is the figure.
share() { awk -v p="$1" -v r="$2" 'BEGIN { print (r > 0 ? 100 * p / r : 0) }'; }
median() { sort -n | awk '{ r[NR] = $1 } END { printf "%.0f%%", r[int((NR + 1) / 2)] }'; }
ratios=()
idle_ratios=()
for round in $(seq "$rounds"); do
  run "reference (C)" "$work/get.lua" "http://127.0.0.1:$ref_port/api/ci/ping"
  ref_rate=$rate
  run "ping" "$work/get.lua" "http://127.0.0.1:$port/api/ci/ping"
  ping_rate=$rate
  ratios+=("$(share "$ping_rate" "$ref_rate")")
  bench/held_loop.py --hold "$idle" "$port" &
  hold_pid=$!
  sleep 0.5
  run "ping, $idle idle open" "$work/get.lua" "http://127.0.0.1:$port/api/ci/ping"
  kill "$hold_pid"
  wait "$hold_pid" 2>/dev/null || true
  hold_pid=
  idle_ratios+=("$(share "$rate" "$ping_rate")")
done
run "verify (忆江南)" "$work/verify.lua" "http://127.0.0.1:$port/api/ci/verify"
run "static / ($static_source)" "$work/get.lua" "http://127.0.0.1:$port/"
echo "ping at $(printf '%s\n' "${ratios[@]}" | median) of the reference rate (median of $rounds rounds)"
echo "ping with $idle idle connections open at $(printf '%s\n' "${idle_ratios[@]}" | median) of its rate without them"
