// Gathers the Song usage of the characters that the printed 词林正韵 lists in
// one half of a part while the printed 平水韵 gives them the other tone too
// (跳 and 料 listed oblique, 探 and 施 level). A character counts as used in
// the missing half where a poem of the corpus has it as a rhyme foot of that
// tone among feet of the same part, or in a fixed position of that tone in a
// well-attested tune body. Prints the table that lib/restored.mjs vendors,
// after review, with its evidence.
//
//   node usage.mjs [--corpus DIR] [--data DIR]
//
// The corpus is the Song ci of the npm package chinese-poetry, which
// tools/cipai-gen installs (npm ci there); the bodies and names are those of
// the data folder.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { printedPingshui, transcribedCilin } from './lib/printed.mjs';
import { CILIN_GROUPS_OF_PS } from './lib/books.mjs';
import { PINGSHUI, cilinGroupNames } from './lib/rhymebooks.mjs';
import { groupBy } from './lib/collect.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: {
    corpus: { type: 'string', default: join(here, '..', 'cipai-gen', 'node_modules', 'chinese-poetry', 'dist', 'songci') },
    data: { type: 'string', default: join(here, '..', '..', 'data') },
  },
});
const readData = (name) => JSON.parse(readFileSync(join(args.data, name), 'utf8'));

// A body is well attested with this many poems of its tune and shape.
const WELL_ATTESTED = 20;
// Rule codes of a position and rhyme types of a sentence end.
const OBLIQUE = 1;
const LEVEL = 2;
const LEVEL_RHYME = 2;
const OBLIQUE_RHYMES = [1, 4];

const isLevelGroup = (g) => g < 28 && g % 2 === 0;
const otherHalf = (g) => (g % 2 === 0 ? g + 1 : g - 1);

// --- candidates: listed in one half of a part, the other tone in the 平水韵 ---
function candidates() {
  const ci = transcribedCilin();
  const psIndex = groupBy(printedPingshui().flatMap((list, r) => list.map((ch) => [ch, r])), ([ch]) => ch, ([, r]) => r);
  const traditionalOf = groupBy(readData('fanjian.json').items, (r) => r.jianti, (r) => r.fanti);
  const ciIndex = groupBy(ci.flatMap((list, g) => list.map((ch) => [ch, g])), ([ch]) => ch, ([, g]) => g);
  const out = [];
  for (const [ch, groups] of ciIndex) {
    const forms = [ch, ...(traditionalOf.get(ch) ?? [])];
    for (const g of groups.filter((x) => x < 28)) {
      const missing = otherHalf(g);
      if (groups.includes(missing)) continue;
      const rhymes = forms.flatMap((f) => (psIndex.get(f) ?? []).map((r) => [f, r]))
        .filter(([, r]) => CILIN_GROUPS_OF_PS[r].includes(missing));
      if (rhymes.length) out.push({ ch, group: missing, rhymes: rhymes.map(([f, r]) => `${f} ${PINGSHUI[r][0]}`) });
    }
  }
  return out;
}

// --- the corpus, each poem with the body of its tune and shape ---
const SENTENCE_MARKS = /[，。、；？！：]/;
const han = /\p{Script=Han}/u;

function sentencesOf(text) {
  const out = [];
  let chars = [];
  for (const c of text.replace(/（[^）]*）/g, '')) {
    if (SENTENCE_MARKS.test(c)) {
      if (chars.length) out.push(chars);
      chars = [];
    } else if (han.test(c)) chars.push(c);
  }
  if (chars.length) out.push(chars);
  return out;
}

function tuneOfName() {
  const out = new Map();
  for (const n of readData('cinames.json').names) {
    for (const name of [n.title, n.other, ...n.aliases.flatMap((a) => [a.title, a.other])]) {
      if (name && !out.has(name)) out.set(name, n.title);
    }
  }
  return out;
}

// Poems whose tune has a body of exactly their sentence lengths, with that
// body (the first of the tune, as the bodies stand by their number of poems).
function poemsWithBodies() {
  const tunes = tuneOfName();
  const bodies = groupBy(readData('cipai.json').bodies, (b) => b.title);
  const signature = (list) => list.map((s) => s.length ?? s.num).join(',');
  const files = readdirSync(args.corpus).filter((f) => /^ci\.song\.\d+\.json$/.test(f))
    .sort((a, b) => parseInt(a.split('.')[2], 10) - parseInt(b.split('.')[2], 10));
  const out = [];
  for (const f of files) {
    for (const p of JSON.parse(readFileSync(join(args.corpus, f), 'utf8'))) {
      const tune = tunes.get(p.rhythmic.split('・').pop());
      const sentences = sentencesOf(p.paragraphs.join(''));
      const sig = signature(sentences);
      const body = (bodies.get(tune) ?? []).find((b) => signature(b.sentences) === sig);
      if (body) out.push({ author: p.author, tune, sentences, body });
    }
  }
  return out;
}

// --- usage ---
function groupsOfChar() {
  const groups = readData('yun_cilin.json').groups;
  const cache = new Map();
  return (ch) => {
    if (!cache.has(ch)) {
      cache.set(ch, groups.flatMap((g, i) => (g.simplified.includes(ch) || g.traditional.includes(ch) ? [i] : [])));
    }
    return cache.get(ch);
  };
}

// One use per poem and sentence: a poem that repeats a word counts once.
const distinctUses = (list) => [...new Map(list.map((u) => [`${u.kind}${u.where}`, u])).values()];

// Each use of a candidate: as a foot of the tone of its missing half, or in a
// fixed position of a well-attested body, of that tone ('fixed') or of the
// tone it is listed with ('other').
function uses(poems, wanted) {
  const groupsOf = groupsOfChar();
  const attested = new Map();
  for (const p of poems) attested.set(p.body, (attested.get(p.body) ?? 0) + 1);
  const found = new Map();
  const note = (key, use) => {
    if (!found.has(key)) found.set(key, []);
    found.get(key).push(use);
  };
  for (const p of poems) {
    const rules = p.body.sentences.map((s) => s.rule);
    const rhymeType = (i) => rules[i][p.sentences[i].length] ?? 0;
    const footTone = (i) => (rhymeType(i) === LEVEL_RHYME ? LEVEL : OBLIQUE_RHYMES.includes(rhymeType(i)) ? OBLIQUE : 0);
    p.sentences.forEach((chars, i) => {
      chars.forEach((ch, j) => {
        const targets = wanted.get(ch);
        if (!targets) return;
        const where = `${p.author}《${p.tune}》「${chars.join('')}」`;
        for (const group of targets) {
          const tone = isLevelGroup(group) ? LEVEL : OBLIQUE;
          const last = j === chars.length - 1;
          if (last && footTone(i) === tone) {
            // most of the poem's other feet of this tone stand in the half the
            // candidate lacks
            const partners = p.sentences.map((s, k) => k).filter((k) => k !== i && footTone(k) === tone)
              .map((k) => p.sentences[k].at(-1));
            const inPart = partners.filter((c) => groupsOf(c).includes(group)).length;
            if (partners.length >= 2 && 2 * inPart > partners.length) note(`${ch}${group}`, { kind: 'foot', where });
          } else if ([LEVEL, OBLIQUE].includes(rules[i][j]) && attested.get(p.body) >= WELL_ATTESTED) {
            note(`${ch}${group}`, { kind: rules[i][j] === tone ? 'fixed' : 'other', where });
          }
        }
      });
    });
  }
  return found;
}

// Song usage confirms a tone: feet in two poems or more, or three uses or
// more in fixed positions that are at least a tenth of the character's uses
// in fixed positions (a body fixes a position that up to 15% of its poems
// break, so a few stray uses prove nothing).
const MIN_FEET = 2;
const MIN_FIXED = 3;
const MIN_FIXED_SHARE = 0.1;
const confirms = ({ feet, fixed, other }) =>
  feet.length >= MIN_FEET || (fixed.length >= MIN_FIXED && fixed.length >= MIN_FIXED_SHARE * (fixed.length + other.length));

function main() {
  const list = candidates();
  const wanted = groupBy(list, (c) => c.ch, (c) => c.group);
  const poems = poemsWithBodies();
  const found = uses(poems, wanted);
  const names = cilinGroupNames();
  console.log(`// ${list.length} characters listed in one half of a part, over ${poems.length} poems of known body`);
  const rejected = [];
  for (const c of list) {
    const all = distinctUses(found.get(`${c.ch}${c.group}`) ?? []);
    const kind = (k) => all.filter((u) => u.kind === k);
    const usage = { feet: kind('foot'), fixed: kind('fixed'), other: kind('other') };
    const figures = `feet ${usage.feet.length}, fixed ${usage.fixed.length} of ${usage.fixed.length + usage.other.length}`;
    if (!confirms(usage)) {
      if (usage.feet.length + usage.fixed.length) rejected.push(`${c.ch}${names[c.group]} (${figures})`);
      continue;
    }
    const sample = [...usage.feet, ...usage.fixed].slice(0, 2).map((u) => u.where).join(' ');
    console.log(`  ['${c.ch}', '${names[c.group]}', '${c.rhymes.join(' ')}; ${figures}: ${sample}'],`);
  }
  console.log(`// too little usage: ${rejected.join(', ')}`);
}

main();
