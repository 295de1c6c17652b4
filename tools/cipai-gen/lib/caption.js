'use strict';
// The caption of a body in the manner of the tune books:
// "双调四十四字，前段四句三平韵，后段四句两平韵".
const { YUN } = require('./rhymes');

const DIGITS = '零一二三四五六七八九';

function chineseNumber(n) {
  if (n < 10) return DIGITS[n];
  if (n < 20) return '十' + (n % 10 ? DIGITS[n % 10] : '');
  if (n < 100) return DIGITS[Math.floor(n / 10)] + '十' + (n % 10 ? DIGITS[n % 10] : '');
  const rest = n % 100;
  const head = DIGITS[Math.floor(n / 100)] + '百';
  if (rest === 0) return head;
  if (rest < 10) return head + '零' + DIGITS[rest];
  return head + (rest < 20 ? '一' : '') + chineseNumber(rest);
}

// Counting words use 两 for two: 两句, 两平韵.
const countWord = (n) => (n === 2 ? '两' : chineseNumber(n));

// The stanza break of a double-stanza tune: the two stanzas of a 双调 end
// alike, so the break is a rhymed sentence end after which the closing
// sentence lengths repeat. A longer repeated run and a change of rhyme right
// after the break count for a candidate, an uneven division of the
// characters against it. Returns the number of sentences in the first
// stanza, or 0 when no break stands out (one stanza, or three).
const MIN_REPEATED_RUN = 2;
const RHYME_CHANGE_WEIGHT = 2;
const IMBALANCE_WEIGHT = 20;

function repeatedRun(signature, p) {
  let run = 0;
  while (run < p && run < signature.length - p && signature[p - 1 - run] === signature[signature.length - 1 - run]) run++;
  return run;
}

// Whether the first rhyme foot after sentence p opens a new rhyme group.
function rhymeChangesAfter(codes, groups, p) {
  const next = codes.findIndex((c, k) => k >= p && c !== YUN.NONE);
  return next >= 0 && groups.some((g, i) => i > 0 && g.feet[0] === next);
}

function stanzaBreak(signature, codes, groups) {
  const total = signature.reduce((a, b) => a + b, 0);
  let best = { score: -Infinity, p: 0 };
  let before = 0;
  for (let p = 1; p < signature.length; p++) {
    before += signature[p - 1];
    const share = before / total;
    if (codes[p - 1] === YUN.NONE || share < 0.3 || share > 0.7) continue;
    const run = repeatedRun(signature, p);
    const change = rhymeChangesAfter(codes, groups, p);
    if (run < MIN_REPEATED_RUN && !(change && run > 0)) continue;
    const score = run + (change ? RHYME_CHANGE_WEIGHT : 0) - IMBALANCE_WEIGHT * Math.abs(share - 0.5);
    if (score > best.score) best = { score, p };
  }
  return best.p;
}

function rhymeCounts(codes) {
  const order = [];
  const count = {};
  for (const c of codes) {
    if (c === YUN.NONE) continue;
    const key = c === YUN.REPEAT ? '叠韵' : c === YUN.PING ? '平韵' : c === YUN.CHANGE ? null : '仄韵';
    if (!key) continue;
    if (!(key in count)) {
      order.push(key);
      count[key] = 0;
    }
    count[key]++;
  }
  return order.map((k) => countWord(count[k]) + k).join('、');
}

// The rhyme-type codes of the body, with every change-of-rhyme foot given
// the tone of its own group so that it is counted as what it rhymes on.
function toneCodes(codes, groups) {
  const out = codes.slice();
  for (const g of groups) g.feet.forEach((k, i) => {
    if (out[k] === YUN.CHANGE) out[k] = g.codes[i];
  });
  return out;
}

function stanzaText(codes) {
  const rhymes = rhymeCounts(codes);
  return countWord(codes.length) + '句' + rhymes;
}

function subtitle(signature, codes, groups, p) {
  const tones = toneCodes(codes, groups);
  const total = signature.reduce((a, b) => a + b, 0);
  const chars = chineseNumber(total) + '字';
  if (p > 0) {
    return `双调${chars}，前段${stanzaText(tones.slice(0, p))}，后段${stanzaText(tones.slice(p))}`;
  }
  return `${chars}，${countWord(signature.length)}句，${rhymeCounts(tones)}`;
}

module.exports = { chineseNumber, stanzaBreak, subtitle, toneCodes };
