#!/usr/bin/env node
'use strict';
// The clean rate of the development set: the well-known poems of the
// derivation corpus (宋词三百首 and the short list of lib/famous.js) that are
// neither in the canonical table nor in famous-heldout.json. Rules and data
// are tuned on what this set flags; the held-out famous list stays a measure.
//
//   node development.js [--checker PATH] [--data DIR] [--flags]
//
// --flags: each poem that is not clean, with what its body flags.
const fs = require('fs');
const path = require('path');
const { loadPoems, usableForDerivation } = require('./lib/corpus');
const { loadCanonical } = require('./lib/canonical');
const { runChecks } = require('./lib/checker');

const REPO = path.resolve(__dirname, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

const hanOf = (poem) => poem.sentences.flatMap((s) => s.chars).join('');

function developmentSet(poems) {
  const heldOut = JSON.parse(fs.readFileSync(path.join(__dirname, 'famous-heldout.json'), 'utf8'));
  const isHeldOut = (p) => heldOut.some((e) => e.author === p.author && hanOf(p).startsWith(e.first));
  const canonical = new Set(loadCanonical().map((p) => p.chars.join('')));
  return poems.filter((p) => p.famous && usableForDerivation(p) && !canonical.has(hanOf(p)) && !isHeldOut(p));
}

function main() {
  const checker = path.resolve(option('--checker', path.join(REPO, 'build', 'cipai-check')));
  const dataDir = path.resolve(option('--data', path.join(REPO, 'data')));
  const poems = developmentSet(loadPoems());
  const runs = runChecks(checker, dataDir, poems);
  if (process.argv.includes('--flags')) {
    runs.forEach((r, i) => {
      if (!r.clean) console.log(`${poems[i].title} ${poems[i].author} ${poems[i].count}${r.fits ? '' : ' (no body)'}: ${r.flags}`);
    });
  }
  const count = (key) => runs.filter((r) => r[key]).length;
  const pct = (n) => `${((100 * n) / runs.length).toFixed(1)}%`;
  console.log(`${runs.length} well-known poems of ${new Set(poems.map((p) => p.title)).size} tunes`);
  console.log(`  length fits a body  ${pct(count('fits'))}`);
  console.log(`  clean               ${pct(count('clean'))} (${count('clean')})`);
}

main();
