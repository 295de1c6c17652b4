'use strict';
// What heldout.js, development.js and masters.js share: their options, the
// characters of a corpus poem, the poems outside both lists, and the clean
// rate of a list of poems checked against their tunes through
// build/cipai-check.
const fs = require('fs');
const path = require('path');
const { runChecks } = require('./checker');
const { loadCanonical } = require('./canonical');

const REPO = path.resolve(__dirname, '..', '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

const hanOf = (poem) => poem.sentences.flatMap((s) => s.chars).join('');

// Whether a corpus poem stands outside the two lists that measure the
// bodies, the canonical table and famous-heldout.json, so that a set of
// poems tuned on overlaps neither.
function outsideTheLists() {
  const heldOut = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'famous-heldout.json'), 'utf8'));
  const canonical = new Set(loadCanonical().map((p) => p.chars.join('')));
  return (p) => !canonical.has(hanOf(p)) && !heldOut.some((e) => e.author === p.author && hanOf(p).startsWith(e.first));
}

// items: [{ title, text }]. Prints the shares of poems whose length fits a
// body and of clean ones; returns the checker's runs, one per item.
function checkCleanRate(items, heading) {
  const checker = path.resolve(option('--checker', path.join(REPO, 'build', 'cipai-check')));
  const dataDir = path.resolve(option('--data', path.join(REPO, 'data')));
  const runs = runChecks(checker, dataDir, items);
  const count = (key) => runs.filter((r) => r[key]).length;
  const pct = (n) => `${((100 * n) / runs.length).toFixed(1)}%`;
  console.log(heading);
  console.log(`  length fits a body  ${pct(count('fits'))}`);
  console.log(`  clean               ${pct(count('clean'))} (${count('clean')})`);
  return runs;
}

module.exports = { hanOf, outsideTheLists, checkCleanRate };
