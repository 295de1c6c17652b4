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
const { loadPoems, usableForDerivation } = require('./lib/corpus');
const { outsideTheLists, checkCleanRate } = require('./lib/clean-rate');

function developmentSet(poems) {
  const outside = outsideTheLists();
  return poems.filter((p) => p.famous && usableForDerivation(p) && outside(p));
}

function main() {
  const poems = developmentSet(loadPoems());
  const tunes = new Set(poems.map((p) => p.title)).size;
  const runs = checkCleanRate(poems, `${poems.length} well-known poems of ${tunes} tunes`);
  if (!process.argv.includes('--flags')) return;
  runs.forEach((r, i) => {
    if (!r.clean) console.log(`${poems[i].title} ${poems[i].author} ${poems[i].count}${r.fits ? '' : ' (no body)'}: ${r.flags}`);
  });
}

main();
