#!/usr/bin/env node
'use strict';
// Derives data/cipai.json (tune bodies) and data/cinames.json (tune names)
// from the Song ci corpus. Deterministic: the same corpus and rhyme data give
// the same files byte for byte.
//
//   node generate.js [--tones DIR] [--tones-tool PATH] [--out DIR]
//
// --tones: the data folder whose rhyme books and readings give the tones
// (default: the repository's data/); --tones-tool: the checker's batch tool
// that reads them (default build/cipai-tones, built with the project);
// --out: where the two files go (default the same folder).
const fs = require('fs');
const path = require('path');
const { loadPoems, usableForDerivation } = require('./lib/corpus');
const { ToneBook } = require('./lib/tones');
const { deriveTune, fileShapesUnderTheirTunes, withoutDamagedCopies, withoutRhymelessShapesOfOtherTunes } = require('./lib/derive');
const { buildNameEntries, COMMON } = require('./lib/names');
const { ADDED_BODIES, MENDS, examplesForms } = require('./lib/standard');
const { learnUsualTones, WELL_ATTESTED } = require('./lib/rules');
const { loadCanonical } = require('./lib/canonical');
const { withTraditionalSpellings } = require('./lib/traditional');
const { BOOK_SCHEMES } = require('./lib/schemes');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? path.resolve(process.argv[i + 1]) : fallback;
}

const REPO = path.resolve(__dirname, '..', '..');
const REPO_DATA = path.join(REPO, 'data');

function tunesByAttestation(poems) {
  const byTitle = new Map();
  for (const p of poems) {
    if (!byTitle.has(p.title)) byTitle.set(p.title, []);
    byTitle.get(p.title).push(p);
  }
  return [...byTitle].sort((a, b) => b[1].length - a[1].length || Buffer.compare(Buffer.from(a[0]), Buffer.from(b[0])));
}

// Every mend must find its body: a mend that no longer applies is reported.
function checkMends(bodies) {
  for (const mend of MENDS) {
    if (!bodies.some((b) => b.title === mend.title && b.sentences.reduce((n, s) => n + s.num, 0) === mend.count)) {
      throw new Error(`mend of ${mend.title} (${mend.count}) finds no body`);
    }
  }
}

// The loader reads a missing text as empty and a missing list as none, while
// parsing an empty value costs about as much as a full one: empty tips and
// empty rhyme-group lists are left out.
function withoutEmptyFields(body) {
  const { yunGroups, ...rest } = body;
  return {
    ...rest,
    sentences: body.sentences.map(({ tip, ...sentence }) => (tip ? { ...sentence, tip } : sentence)),
    ...(yunGroups.length ? { yunGroups } : {}),
  };
}

// One record a line keeps the files small and their diffs readable.
function writeLines(file, key, records) {
  const lines = records.map((r) => JSON.stringify(r));
  fs.writeFileSync(file, `{"${key}":[\n${lines.join(',\n')}\n]}\n`);
}

// The share of positions a body fixes (● or ○), by the number of poems
// behind it: one, two to four, five to 49, 50 or more.
function fixedShares(derived) {
  const classes = [
    ['1 poem', (n) => n === 1],
    ['2-4 poems', (n) => n >= 2 && n <= 4],
    ['5-49 poems', (n) => n >= 5 && n < 50],
    ['50+ poems', (n) => n >= 50],
  ];
  return classes.map(([label, holds]) => {
    let fixed = 0;
    let all = 0;
    for (const d of derived.filter((x) => holds(x.poems))) {
      for (const s of d.body.sentences) {
        for (const r of s.rule.slice(0, s.num)) {
          all++;
          if (r === 1 || r === 2) fixed++;
        }
      }
    }
    return `${label}: ${all ? ((100 * fixed) / all).toFixed(1) : '-'}% fixed`;
  }).join(', ');
}

// Every scheme of the books must find its body; the figures say how many
// bodies and feet they changed.
function schemeAudit(derived) {
  const applied = derived.filter((d) => d.scheme);
  const used = new Set(applied.map((d) => d.scheme.key));
  const unused = BOOK_SCHEMES.filter((s) => !used.has(s.key));
  if (unused.length) throw new Error(`rhyme schemes that find no body: ${unused.map((s) => `${s.title} ${s.text}`).join('; ')}`);
  const changed = applied.filter((d) => d.scheme.feetChanged > 0);
  const feet = changed.reduce((n, d) => n + d.scheme.feetChanged, 0);
  const fromBooks = BOOK_SCHEMES.filter((s) => s.source.startsWith('词谱')).length;
  return `rhyme schemes: ${BOOK_SCHEMES.length} (${fromBooks} of the books); changed ${changed.length} bodies, ${feet} feet (${changed.map((d) => d.body.title).join(', ')})`;
}

function main() {
  const tonesDir = option('--tones', REPO_DATA);
  const outDir = option('--out', REPO_DATA);
  const poems = loadPoems();
  const canonical = loadCanonical();
  const tool = option('--tones-tool', path.join(REPO, 'build', 'cipai-tones'));
  const book = new ToneBook(tool, tonesDir, [...poems.flatMap((p) => p.sentences.flatMap((s) => s.chars)), ...canonical.flatMap((p) => p.chars)]);
  const training = poems.filter(usableForDerivation);
  const derive = (tunePoems) => tunePoems.map(([title, ps]) => {
    const canon = canonical.filter((p) => p.tune === title);
    return [title, deriveTune(title, ps, book, MENDS.filter((m) => m.title === title), canon)];
  });
  const attested = tunesByAttestation(training);
  // A first derivation over the well-attested tunes teaches the usual tones
  // of characters with both tones, which then vote in the derivation proper.
  const firstPass = derive(attested.filter(([, ps]) => ps.length >= WELL_ATTESTED));
  book.setUsualTones(learnUsualTones(firstPass.flatMap(([, ds]) => ds.map((d) => ({ rules: d.rules, poems: d.poemChars }))), book));
  const tunes = derive(attested);
  const { tunes: kept, filed } = fileShapesUnderTheirTunes(withoutRhymelessShapesOfOtherTunes(withoutDamagedCopies(tunes)), COMMON);
  const derived = kept.flatMap(([, ds]) => ds);
  const bodies = derived.map((d) => d.body);
  bodies.push(...ADDED_BODIES, ...examplesForms(book));
  checkMends(bodies);
  const titles = [...new Set(bodies.map((b) => b.title))];
  fs.mkdirSync(outDir, { recursive: true });
  writeLines(path.join(outDir, 'cipai.json'), 'bodies', bodies.map(withoutEmptyFields));
  writeLines(path.join(outDir, 'cinames.json'), 'names', buildNameEntries(titles, poems, filed).map(withTraditionalSpellings));
  console.log(`${bodies.length} bodies of ${titles.length} tunes from ${training.length} poems`);
  console.log(`filed under their tunes: ${filed.map(([t, tune]) => `${t} (${tune})`).join(', ')}`);
  console.log(schemeAudit(derived));
  console.log(`positions fixed: ${fixedShares(derived)}; usual tones of ${book.usual.size} characters with both`);
}

main();
