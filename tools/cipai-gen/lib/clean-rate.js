'use strict';
// What heldout.js and development.js share: their options, the characters
// of a corpus poem, and the clean rate of a list of poems checked against
// their tunes through build/cipai-check.
const path = require('path');
const { runChecks } = require('./checker');

const REPO = path.resolve(__dirname, '..', '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

const hanOf = (poem) => poem.sentences.flatMap((s) => s.chars).join('');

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

module.exports = { hanOf, checkCleanRate };
