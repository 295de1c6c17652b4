#!/usr/bin/env bash
# Regenerates the tune bodies and names into a scratch folder and fails when
# either differs from the committed data/: a hand edit, a generator change
# committed without its output, or rhyme books and readings regenerated
# without the tune bodies that are derived through them.
exec "$(dirname "$0")/../compare-generated.sh" cipai-gen generate.js
