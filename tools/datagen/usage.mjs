// Gathers the Song usage behind the readings that lib/restored.mjs adds to
// the printed 词林正韵, and prints that table, after review, with its
// evidence. Two kinds of character are weighed:
// - those the transcription lists in one half of a part while the printed
//   平水韵 gives them the other tone too (跳 and 料 listed oblique, 探 and 施
//   level): a use counts where a poem has the character as a rhyme foot of
//   the missing tone among feet of the same part, or in a fixed position of
//   that tone in a well-attested tune body;
// - those the poets put mostly in the other tone at fixed positions of
//   well-attested bodies, where the printed 平水韵 gives that tone in
//   another part (攏 in 三江) or the character is written for one that the
//   books read so (拈 for 捻, lib/restored.mjs WRITTEN_FOR).
//
//   node usage.mjs [--corpus DIR] [--data DIR]
//
// The corpus is the Song ci of the npm package chinese-poetry, which
// tools/cipai-gen installs (npm ci there); the bodies and names are those of
// the data folder. Over the data the table makes, the script prints it again.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { printedPingshui, transcribedCilin } from './lib/printed.mjs';
import { CILIN_GROUPS_OF_PS } from './lib/books.mjs';
import { PINGSHUI, cilinGroupNames } from './lib/rhymebooks.mjs';
import { RESTORED_READINGS, WRITTEN_FOR } from './lib/restored.mjs';
import { groupBy } from './lib/collect.mjs';
import { LEVEL, OBLIQUE, poemsWithBodies, footTone, fixedTone, whereOf } from './lib/songci.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    corpus: { type: 'string', default: join(here, '..', 'cipai-gen', 'node_modules', 'chinese-poetry', 'dist', 'songci') },
    data: { type: 'string', default: join(here, '..', '..', 'data') },
  },
});
const readData = (name) => JSON.parse(readFileSync(join(args.data, name), 'utf8'));

const isLevelGroup = (g) => g < 28 && g % 2 === 0;
const toneOfGroup = (g) => (isLevelGroup(g) ? LEVEL : OBLIQUE);
const otherHalf = (g) => (g % 2 === 0 ? g + 1 : g - 1);
const names = cilinGroupNames();

const psIndex = groupBy(printedPingshui().flatMap((list, r) => list.map((ch) => [ch, r])), ([ch]) => ch, ([, r]) => r);
const traditionalOf = groupBy(readData('fanjian.json').items, (r) => r.jianti, (r) => r.fanti);
// The printed 平水韵 rhymes of a character and its traditional forms, each
// with the 词林正韵 groups it falls in.
const printedRhymes = (ch) => [ch, ...(traditionalOf.get(ch) ?? [])].flatMap((f) =>
  (psIndex.get(f) ?? []).map((r) => ({ label: `${f} ${PINGSHUI[r][0]}`, groups: CILIN_GROUPS_OF_PS[r] })));

// --- halves the transcription lacks ---
function missingHalves() {
  const variantsOf = groupBy(readData('renamemap.json').items, (r) => r.fanti, (r) => r.chr);
  const ci = transcribedCilin();
  const ciIndex = groupBy(ci.flatMap((list, g) => list.map((ch) => [ch, g])), ([ch]) => ch, ([, g]) => g);
  const out = [];
  for (const [ch, groups] of ciIndex) {
    for (const g of groups.filter((x) => x < 28)) {
      const missing = otherHalf(g);
      if (groups.includes(missing)) continue;
      const rhymes = printedRhymes(ch).filter((r) => r.groups.includes(missing));
      if (rhymes.length) {
        const forms = [ch, ...(variantsOf.get(ch) ?? [])];
        out.push({ ch, forms, group: missing, source: rhymes.map((r) => r.label).join(' ') });
      }
    }
  }
  return out;
}

// The data's groups of each character; without those the table adds, the
// script finds the same rows over the data they make.
function dataGroups({ withoutTable }) {
  const added = new Set(withoutTable ? RESTORED_READINGS.map(([ch, name]) => `${ch}${names.indexOf(name)}`) : []);
  const out = new Map();
  readData('yun_cilin.json').groups.forEach((g, i) => {
    for (const ch of new Set([...g.simplified, ...g.traditional])) {
      if (added.has(`${ch}${i}`)) continue;
      if (!out.has(ch)) out.set(ch, []);
      out.get(ch).push(i);
    }
  });
  return out;
}

// One use per poem and sentence: a poem that repeats a word counts once.
const distinctUses = (list) => [...new Map(list.map((u) => [`${u.kind}${u.where}`, u])).values()];

// Each use of a missing half, in the character or one of its variant forms
// (沲 for 沱): as a foot of its tone, or in a fixed position of a
// well-attested body, of that tone ('fixed') or of the tone the character is
// listed with ('other').
function halfUses(poems, halves, groupsOf) {
  const wanted = groupBy(halves.flatMap((c) => c.forms.map((f) => [f, c])), ([f]) => f, ([, c]) => c);
  const found = new Map();
  const note = (key, use) => {
    if (!found.has(key)) found.set(key, []);
    found.get(key).push(use);
  };
  for (const p of poems) {
    p.sentences.forEach((chars, i) => {
      chars.forEach((form, j) => {
        const where = whereOf(p, chars);
        for (const { ch, group } of wanted.get(form) ?? []) {
          const tone = toneOfGroup(group);
          const fixed = fixedTone(p, i, j);
          if (j === chars.length - 1 && footTone(p, i) === tone) {
            // most of the poem's other feet of this tone stand in the half the
            // candidate lacks
            const partners = p.sentences.map((s, k) => k).filter((k) => k !== i && footTone(p, k) === tone)
              .map((k) => p.sentences[k].at(-1));
            const inPart = partners.filter((c) => (groupsOf.get(c) ?? []).includes(group)).length;
            if (partners.length >= 2 && 2 * inPart > partners.length) note(`${ch}${group}`, { kind: 'foot', where });
          } else if (fixed && p.wellAttested) {
            const words = [chars.slice(Math.max(0, j - 1), j + 1), chars.slice(j, j + 2)]
              .filter((w) => w.length === 2).map((w) => w.join(''));
            note(`${ch}${group}`, { kind: fixed === tone ? 'fixed' : 'other', where, words });
          }
        }
      });
    });
  }
  return found;
}

// Every character's uses in fixed positions of well-attested bodies, by
// the tone the position asks for.
function fixedUses(poems) {
  const out = new Map();
  for (const p of poems.filter((x) => x.wellAttested)) {
    p.sentences.forEach((chars, i) => chars.forEach((ch, j) => {
      const tone = fixedTone(p, i, j);
      if (!tone) return;
      if (!out.has(ch)) out.set(ch, { [LEVEL]: [], [OBLIQUE]: [] });
      out.get(ch)[tone].push({ kind: 'fixed', where: whereOf(p, chars), author: p.author });
    }));
  }
  return out;
}

// A reading is used clearly where at least this many uses, and most of
// those that count, ask for it.
const MIN_CLEAR_USES = 5;
const clearly = (uses, all) => uses >= MIN_CLEAR_USES && 2 * uses > all;

// Song usage confirms a missing half: feet in two poems or more, or three
// uses or more in fixed positions that are at least a tenth of the
// character's uses in fixed positions (a body fixes a position that up to
// 15% of its poems break, so a few stray uses prove nothing), or uses of one
// word that reads so clearly.
const MIN_FEET = 2;
const MIN_FIXED = 3;
const MIN_FIXED_SHARE = 0.1;
const confirmsHalf = ({ feet, fixed, other }) =>
  feet.length >= MIN_FEET || (fixed.length >= MIN_FIXED
    && (fixed.length >= MIN_FIXED_SHARE * (fixed.length + other.length) || byOneWord(fixed, other)));
// Most of those uses in one word that holds that tone clearly in its own
// uses in fixed positions: the word's reading (料理 liáo among the many uses
// of 料 liào), not stray uses, whatever their share of the character's uses.
function byOneWord(fixed, other) {
  const count = new Map();
  for (const u of fixed) for (const w of new Set(u.words)) count.set(w, (count.get(w) ?? 0) + 1);
  const [word, n] = [...count].reduce((best, e) => (e[1] > best[1] ? e : best), ['', 0]);
  const against = other.filter((u) => u.words.includes(word)).length;
  return 2 * n > fixed.length && clearly(n, n + against);
}

const row = (ch, group, evidence) => `  ['${ch}', '${names[group]}', '${evidence}'],`;
const sampleOf = (uses) => uses.slice(0, 2).map((u) => u.where).join(' ');

function printHalves(poems, groupsOf, list) {
  const found = halfUses(poems, list, groupsOf);
  console.log(`// ${list.length} characters listed in one half of a part, over ${poems.length} poems of known body`);
  const rejected = [];
  for (const c of list) {
    const all = distinctUses(found.get(`${c.ch}${c.group}`) ?? []);
    const kind = (k) => all.filter((u) => u.kind === k);
    const usage = { feet: kind('foot'), fixed: kind('fixed'), other: kind('other') };
    const figures = `feet ${usage.feet.length}, fixed ${usage.fixed.length} of ${usage.fixed.length + usage.other.length}`;
    if (confirmsHalf(usage)) console.log(row(c.ch, c.group, `${c.source}; ${figures}: ${sampleOf([...usage.feet, ...usage.fixed])}`));
    else if (usage.feet.length + usage.fixed.length) rejected.push(`${c.ch}${names[c.group]} (${figures})`);
  }
  console.log(`// too little usage: ${rejected.join(', ')}`);
}

// The groups of the other tone that the books give a character: those of
// its printed 平水韵 rhymes, or those of the character it is written for.
function booksGroups(ch, tone, groupsOf) {
  const written = WRITTEN_FOR.get(ch);
  if (written) {
    return { source: `for ${written}`, groups: (groupsOf.get(written) ?? []).filter((g) => toneOfGroup(g) === tone) };
  }
  const rhymes = printedRhymes(ch).filter((r) => r.groups.some((g) => toneOfGroup(g) === tone));
  return {
    source: rhymes.map((r) => r.label).join(' '),
    groups: [...new Set(rhymes.flatMap((r) => r.groups))].filter((g) => toneOfGroup(g) === tone),
  };
}

// A character the books list in one tone is used in the other where it is
// used so clearly in fixed positions; its rows name the groups of that tone
// the books give it. Characters with a missing half (and their variant
// forms) are weighed as such only.
function printOtherTone(poems, groupsOf, halves) {
  const uses = fixedUses(poems);
  const weighed = new Set(halves.flatMap((c) => c.forms));
  const flagged = [];
  for (const [ch, byTone] of uses) {
    if (weighed.has(ch)) continue;
    const tones = new Set((groupsOf.get(ch) ?? []).map(toneOfGroup));
    if (tones.size !== 1) continue;
    const tone = tones.has(LEVEL) ? OBLIQUE : LEVEL;
    const other = distinctUses(byTone[tone]);
    const all = other.length + distinctUses(byTone[tones.has(LEVEL) ? LEVEL : OBLIQUE]).length;
    if (clearly(other.length, all)) flagged.push({ ch, tone, other, all });
  }
  flagged.sort((a, b) => b.other.length - a.other.length || a.ch.codePointAt(0) - b.ch.codePointAt(0));
  console.log(`// ${flagged.length} characters used mostly in the other tone in fixed positions`);
  const unread = [];
  for (const c of flagged) {
    const poets = new Set(c.other.map((u) => u.author)).size;
    const figures = `fixed ${c.other.length} of ${c.all}, ${poets} poets`;
    const { source, groups } = booksGroups(c.ch, c.tone, groupsOf);
    if (!groups.length) unread.push(`${c.ch} (${figures})`);
    for (const g of groups) console.log(row(c.ch, g, `${source}; ${figures}: ${sampleOf(c.other)}`));
  }
  console.log(`// no printed reading of that tone: ${unread.join(', ')}`);
}

function main() {
  const poems = poemsWithBodies(args.corpus, readData);
  const halves = missingHalves();
  printHalves(poems, dataGroups({ withoutTable: false }), halves);
  printOtherTone(poems, dataGroups({ withoutTable: true }), halves);
}

main();
