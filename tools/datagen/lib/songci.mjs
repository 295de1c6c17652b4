// The Song ci of the corpus, each poem with the tune body of its shape, for
// the scripts that weigh readings by how the poets used them. The corpus is
// the npm package chinese-poetry, which tools/cipai-gen installs; the bodies
// and tune names are those of a data folder.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { groupBy } from './collect.mjs';

// A body is well attested with this many poems of its tune and shape.
export const WELL_ATTESTED = 20;
// Rule codes of a position and rhyme types of a sentence end.
export const OBLIQUE = 1;
export const LEVEL = 2;
const LEVEL_RHYME = 2;
const OBLIQUE_RHYMES = [1, 4];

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

function tuneOfName(names) {
  const out = new Map();
  for (const n of names) {
    for (const name of [n.title, n.other, ...n.aliases.flatMap((a) => [a.title, a.other])]) {
      if (name && !out.has(name)) out.set(name, n.title);
    }
  }
  return out;
}

// Poems whose tune has a body of exactly their sentence lengths, with that
// body (the first of the tune, as the bodies stand by their number of
// poems) and whether the body is well attested.
export function poemsWithBodies(corpusDir, readData) {
  const tunes = tuneOfName(readData('cinames.json').names);
  const bodies = groupBy(readData('cipai.json').bodies, (b) => b.title);
  const signature = (list) => list.map((s) => s.length ?? s.num).join(',');
  const files = readdirSync(corpusDir).filter((f) => /^ci\.song\.\d+\.json$/.test(f))
    .sort((a, b) => parseInt(a.split('.')[2], 10) - parseInt(b.split('.')[2], 10));
  const out = [];
  for (const f of files) {
    for (const p of JSON.parse(readFileSync(join(corpusDir, f), 'utf8'))) {
      const tune = tunes.get(p.rhythmic.split('・').pop());
      const sentences = sentencesOf(p.paragraphs.join(''));
      const sig = signature(sentences);
      const body = (bodies.get(tune) ?? []).find((b) => signature(b.sentences) === sig);
      if (body) out.push({ author: p.author, tune, sentences, body });
    }
  }
  const count = new Map();
  for (const p of out) count.set(p.body, (count.get(p.body) ?? 0) + 1);
  return out.map((p) => ({ ...p, wellAttested: count.get(p.body) >= WELL_ATTESTED }));
}

// The tone a poem's sentence i asks of its last character as a rhyme foot:
// LEVEL, OBLIQUE, or 0 where it is no foot.
export function footTone(poem, i) {
  const rule = poem.body.sentences[i].rule;
  const type = rule[poem.sentences[i].length] ?? 0;
  return type === LEVEL_RHYME ? LEVEL : OBLIQUE_RHYMES.includes(type) ? OBLIQUE : 0;
}

// The tone a poem's body fixes at sentence i, character j: LEVEL, OBLIQUE,
// or 0 where the position is free.
export function fixedTone(poem, i, j) {
  const code = poem.body.sentences[i].rule[j];
  return code === LEVEL || code === OBLIQUE ? code : 0;
}

export const whereOf = (poem, chars) => `${poem.author}《${poem.tune}》「${chars.join('')}」`;
