#!/usr/bin/env bash
# Regenerates the data files into a scratch folder, fails when any differs
# from the committed data/, then runs the sanity checks on data/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

"$root/tools/ensure-packages.sh" data
cd "$here"
npm ci --no-audit --no-fund --loglevel=error

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
node generate.mjs --out "$scratch"

status=0
for made in "$scratch"/*.json; do
  name=$(basename "$made")
  if ! cmp -s "$made" "$root/data/$name"; then
    echo "data/$name differs from what tools/datagen generates" >&2
    status=1
  fi
done
node sanity.mjs "$root/data" || status=1
exit "$status"
