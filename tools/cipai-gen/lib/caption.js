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
// alike, so the break is the rhymed sentence end after which the longest
// run of closing sentence lengths repeats, with both stanzas of fair size.
// Returns the number of sentences in the first stanza, or 0 for one stanza.
function stanzaBreak(signature, codes) {
  const total = signature.reduce((a, b) => a + b, 0);
  let best = { run: 1, p: 0, balance: Infinity };
  let before = 0;
  for (let p = 1; p < signature.length; p++) {
    before += signature[p - 1];
    if (codes[p - 1] === YUN.NONE) continue;
    const share = before / total;
    if (share < 0.3 || share > 0.7) continue;
    let run = 0;
    while (run < p && run < signature.length - p && signature[p - 1 - run] === signature[signature.length - 1 - run]) run++;
    const balance = Math.abs(share - 0.5);
    if (run > best.run || (run === best.run && run > 1 && balance < best.balance)) best = { run, p, balance };
  }
  return best.run >= 2 ? best.p : 0;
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

function subtitle(signature, codes, groups) {
  const tones = toneCodes(codes, groups);
  const total = signature.reduce((a, b) => a + b, 0);
  const p = stanzaBreak(signature, codes);
  const chars = chineseNumber(total) + '字';
  if (p > 0) {
    return `双调${chars}，前段${stanzaText(tones.slice(0, p))}，后段${stanzaText(tones.slice(p))}`;
  }
  return `${chars}，${countWord(signature.length)}句，${rhymeCounts(tones)}`;
}

module.exports = { chineseNumber, stanzaBreak, subtitle, toneCodes };
