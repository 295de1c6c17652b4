#!/usr/bin/env bash
# Regenerates the data files into a scratch folder, fails when any differs
# from the committed data/, then runs the sanity checks on data/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

status=0
"$here/../compare-generated.sh" datagen generate.mjs || status=1
node "$here/sanity.mjs" "$here/../../data" || status=1
exit "$status"
