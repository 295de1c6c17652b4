#!/usr/bin/env bash
# Regenerates the tune bodies and names into a scratch folder and fails when
# either differs from the committed data/: a hand edit, a generator change
# committed without its output, or rhyme books and readings regenerated
# without the tune bodies that are derived through them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

"$root/tools/ensure-packages.sh" data
cd "$here"
npm ci --no-audit --no-fund --loglevel=error

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
node generate.js --out "$scratch"

status=0
for name in cipai.json cinames.json; do
  if ! cmp -s "$scratch/$name" "$root/data/$name"; then
    echo "data/$name differs from what tools/cipai-gen generates" >&2
    status=1
  fi
done
exit "$status"
