#!/usr/bin/env bash
# Runs a data generator of tools/ into a scratch folder and fails when any
# file it writes differs from the committed one in data/: a hand edit, or a
# generator change committed without its output.
#
# Usage: tools/compare-generated.sh <generator folder under tools/> <script>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
generator=$1
script=$2

"$root/tools/ensure-packages.sh" data
cd "$root/tools/$generator"
npm ci --no-audit --no-fund --loglevel=error

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
node "$script" --out "$scratch"

status=0
for made in "$scratch"/*.json; do
  name=$(basename "$made")
  if ! cmp -s "$made" "$root/data/$name"; then
    echo "data/$name differs from what tools/$generator generates" >&2
    status=1
  fi
done
exit "$status"
