'use strict';
// Notes on sentences that have something a writer should know: a repeated
// line (叠句) and a leading word (领字) that carries the sentence.

// Words that commonly lead a sentence in ci.
const LEADING_WORDS = new Set([...'看念渐正但又更况似纵甚算问怅叹恨怕料奈想记对望向任待便早乍漫尽恰应莫最被把听试怎仗趁']);
// A sentence has a leading word when this share of the poems open it with one.
const LEADING_SHARE = 0.4;
// How many of the most used leading words the note names.
const LEADING_EXAMPLES = 3;

function leadingWords(poemChars, start) {
  const count = new Map();
  for (const chars of poemChars) {
    const c = chars[start];
    if (LEADING_WORDS.has(c)) count.set(c, (count.get(c) || 0) + 1);
  }
  const total = [...count.values()].reduce((a, b) => a + b, 0);
  if (total / poemChars.length < LEADING_SHARE) return [];
  return [...count].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1)).slice(0, LEADING_EXAMPLES).map(([c]) => c);
}

function sentenceTips(signature, poemChars, rules, rhymes) {
  let start = 0;
  return signature.map((len, k) => {
    const notes = [];
    if (rhymes.repeats[k]) {
      notes.push(len === signature[k - 1] ? '叠上句' : `叠上句末${len}字`);
    } else if (len >= 4 && poemChars.length >= 5) {
      const words = leadingWords(poemChars, start);
      if (words.length) {
        const tone = rules[k][0] === 1 ? '，宜用去声' : '';
        notes.push(`首字为领字${tone}，如「${words.join('」「')}」`);
      }
    }
    start += len;
    return notes.join('；');
  });
}

module.exports = { sentenceTips, LEADING_SHARE };
