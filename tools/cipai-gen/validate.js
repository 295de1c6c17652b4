#!/usr/bin/env node
'use strict';
// Validation of the tune bodies on the held-out tenth of the corpus, through
// the checker itself: build/cipai-check (built with the project) runs verify
// and match on every held-out poem, and this script prints the shares of
// poems whose tune is found, whose length fits a body, whose best credit is
// at least 90, whose rhymes are judged consistent, and whose tune match
// names first and among its first five.
//
//   node validate.js [--checker PATH] [--data DIR] [--sample N]
//
// --sample N checks every N-th held-out poem only (a quick run).
const fs = require('fs');
const path = require('path');
const { loadPoems, UNKNOWN_TUNE } = require('./lib/corpus');
const { loadCanonical } = require('./lib/canonical');
const { runChecks } = require('./lib/checker');

const REPO = path.resolve(__dirname, '..', '..');
const TARGETS = { lengthFit: 0.9, credit90OfFitting: 0.9, top1: 0.85, top5: 0.9 };

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

// The tune titles each name leads to: a title filed under another tune as
// its other name counts as that tune.
function tunesOfNames(dataDir) {
  const { names } = JSON.parse(fs.readFileSync(path.join(dataDir, 'cinames.json'), 'utf8'));
  const tunes = new Map();
  const add = (name, title) => {
    if (!name) return;
    if (!tunes.has(name)) tunes.set(name, new Set());
    tunes.get(name).add(title);
  };
  for (const n of names) {
    for (const name of [n.title, n.other, ...n.aliases.flatMap((a) => [a.title, a.other])]) add(name, n.title);
  }
  return tunes;
}

function verdicts(poem, run, tunesOf) {
  const named = run.matched.slice(0, 5);
  const tunes = tunesOf.get(poem.title) || new Set();
  return {
    found: tunes.size > 0,
    fits: run.fits,
    credit90: run.fits && run.credit >= 90,
    rhymeOk: run.fits && run.rhymeOk,
    top1: tunes.has(named[0]),
    top5: named.some((t) => tunes.has(t)),
  };
}

const share = (n, d) => (d ? `${((100 * n) / d).toFixed(1)}%` : '-');

function report(results) {
  const count = (rs, key) => rs.filter((r) => r[key]).length;
  const lines = [];
  const table = (label, rs) => {
    const fitting = rs.filter((r) => r.fits);
    lines.push(`${label}: ${rs.length} poems`);
    lines.push(`  tune found        ${share(count(rs, 'found'), rs.length)}`);
    lines.push(`  length fits       ${share(fitting.length, rs.length)}   (target ${TARGETS.lengthFit * 100}%)`);
    lines.push(`  credit >= 90      ${share(count(fitting, 'credit90'), fitting.length)} of fitting   (target ${TARGETS.credit90OfFitting * 100}%)`);
    lines.push(`  rhymes consistent ${share(count(fitting, 'rhymeOk'), fitting.length)} of fitting`);
    lines.push(`  match top-1       ${share(count(rs, 'top1'), rs.length)}; of fitting ${share(count(fitting, 'top1'), fitting.length)}   (target ${TARGETS.top1 * 100}%)`);
    lines.push(`  match top-5       ${share(count(rs, 'top5'), rs.length)}; of fitting ${share(count(fitting, 'top5'), fitting.length)}   (target ${TARGETS.top5 * 100}%)`);
  };
  table('held-out poems of known tune', results.map((x) => x.r));
  table('  of which undamaged', results.filter((x) => !x.poem.damaged).map((x) => x.r));
  return lines.join('\n');
}

function main() {
  const checker = path.resolve(option('--checker', path.join(REPO, 'build', 'cipai-check')));
  const dataDir = path.resolve(option('--data', path.join(REPO, 'data')));
  const every = Number(option('--sample', '1'));
  // The bodies are made to admit the canonical poems, so those held out
  // would be judged by bodies shaped after them: they are left out.
  const canonical = new Set(loadCanonical().map((p) => p.chars.join('')));
  const isCanonical = (p) => canonical.has(p.sentences.flatMap((s) => s.chars).join(''));
  const heldOut = loadPoems().filter((p) => p.heldOut && p.title !== UNKNOWN_TUNE);
  const poems = heldOut.filter((p) => !isCanonical(p)).filter((_, i) => i % every === 0);
  console.log(`${heldOut.length - heldOut.filter((p) => !isCanonical(p)).length} canonical poems of the held-out tenth left out`);
  const tunesOf = tunesOfNames(dataDir);
  const runs = runChecks(checker, dataDir, poems);
  console.log(report(poems.map((poem, i) => ({ poem, r: verdicts(poem, runs[i], tunesOf) }))));
}

main();
