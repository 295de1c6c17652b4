#!/usr/bin/env node
'use strict';
// The clean rate of famous-heldout.json: famous Song ci outside the
// canonical table, each found in the corpus by its author and first line and
// checked against its tune through build/cipai-check. A poem is clean when
// its tune has a body of its length that flags no character and no rhyme.
// The list is a measure, never a reason for a rule: no body is shaped after
// these poems.
//
//   node heldout.js [--checker PATH] [--data DIR]
const fs = require('fs');
const path = require('path');
const { loadPoems } = require('./lib/corpus');
const { loadCanonical } = require('./lib/canonical');
const { hanOf, checkCleanRate } = require('./lib/clean-rate');

// Each entry's poem in the corpus: the first of its author that opens with
// its first line.
function findPoems(entries, poems) {
  return entries.map((e) => ({ ...e, poem: poems.find((p) => p.author === e.author && hanOf(p).startsWith(e.first)) }));
}

function main() {
  const entries = JSON.parse(fs.readFileSync(path.join(__dirname, 'famous-heldout.json'), 'utf8'));
  const found = findPoems(entries, loadPoems());
  const missing = found.filter((e) => !e.poem);
  for (const e of missing) console.log(`not in the corpus: ${e.tune} ${e.author} ${e.first}`);
  const canonical = new Set(loadCanonical().map((p) => p.chars.join('')));
  const inTable = found.filter((e) => e.poem && canonical.has(hanOf(e.poem)));
  for (const e of inTable) console.log(`in the canonical table: ${e.tune} ${e.author} ${e.first}`);
  if (missing.length || inTable.length) process.exit(1);

  const tunes = new Set(entries.map((e) => e.tune)).size;
  const known = found.filter((e) => e.poem.famous).length;
  checkCleanRate(found.map((e) => ({ title: e.tune, text: e.poem.text })), `${found.length} famous poems of ${tunes} tunes (${known} marked well known)`);
}

main();
