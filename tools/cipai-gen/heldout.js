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
const { runChecks } = require('./lib/checker');

const REPO = path.resolve(__dirname, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

const hanOf = (poem) => poem.sentences.flatMap((s) => s.chars).join('');

// Each entry's poem in the corpus: the first of its author that opens with
// its first line.
function findPoems(entries, poems) {
  return entries.map((e) => ({ ...e, poem: poems.find((p) => p.author === e.author && hanOf(p).startsWith(e.first)) }));
}

function main() {
  const checker = path.resolve(option('--checker', path.join(REPO, 'build', 'cipai-check')));
  const dataDir = path.resolve(option('--data', path.join(REPO, 'data')));
  const entries = JSON.parse(fs.readFileSync(path.join(__dirname, 'famous-heldout.json'), 'utf8'));
  const found = findPoems(entries, loadPoems());
  const missing = found.filter((e) => !e.poem);
  for (const e of missing) console.log(`not in the corpus: ${e.tune} ${e.author} ${e.first}`);
  const canonical = new Set(loadCanonical().map((p) => p.chars.join('')));
  const inTable = found.filter((e) => e.poem && canonical.has(hanOf(e.poem)));
  for (const e of inTable) console.log(`in the canonical table: ${e.tune} ${e.author} ${e.first}`);
  if (missing.length || inTable.length) process.exit(1);

  const runs = runChecks(checker, dataDir, found.map((e) => ({ title: e.tune, text: e.poem.text })));
  const count = (key) => runs.filter((r) => r[key]).length;
  const pct = (n) => `${((100 * n) / runs.length).toFixed(1)}%`;
  const tunes = new Set(entries.map((e) => e.tune)).size;
  console.log(`${runs.length} famous poems of ${tunes} tunes (${found.filter((e) => e.poem.famous).length} marked well known)`);
  console.log(`  length fits a body  ${pct(count('fits'))}`);
  console.log(`  clean               ${pct(count('clean'))} (${count('clean')})`);
}

main();
