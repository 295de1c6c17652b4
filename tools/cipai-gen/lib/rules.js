'use strict';
// Tone rules of a body from the attested tones of its poems, and the credit
// a poem earns against a body (the checker's scoring, repeated here so that
// the generator can pick examples and report on its own output).
const { TONE } = require('./tones');

const RULE = { ZE: 1, PING: 2, FREE_ZE: 3, FREE_PING: 4 };

// A position is fixed (● or ○) when at least this share of the poems pass it.
const STRICT_SHARE = 0.85;
// Bodies with fewer poems than this lean on the rhythm of the line as well:
// only its stressed positions (the even ones and the last) may be fixed, and
// only when every poem agrees.
const MIN_POEMS_FOR_STATISTICS = 5;

// How one character at a position votes.
function voteOf(code, entering) {
  switch (code) {
    case TONE.PING:
    case TONE.FB_PING:
      return 'level';
    case TONE.ZE:
      return entering ? 'entering' : 'oblique';
    case TONE.FB_ZE:
      return 'oblique';
    default:
      return 'either';
  }
}

// An entering-tone character passes a level position as well, so it counts
// for both; characters with both tones or no reading pass anything.
function passes(rule, vote) {
  if (rule === RULE.ZE) return vote !== 'level';
  if (rule === RULE.PING) return vote !== 'oblique';
  return true;
}

function tally(votes) {
  const t = { level: 0, oblique: 0, entering: 0, either: 0, n: votes.length };
  for (const v of votes) t[v]++;
  return t;
}

const isStressed = (pos, len) => pos % 2 === 1 || pos === len - 1;

// The rule of one position from the votes of all poems there.
function ruleOf(votes, stressed) {
  const t = tally(votes);
  const obliqueSide = t.oblique + t.entering;
  const passZe = t.n - t.level;
  const passPing = t.n - t.oblique;
  const freeRule = obliqueSide >= t.level ? RULE.FREE_ZE : RULE.FREE_PING;
  if (t.n < MIN_POEMS_FOR_STATISTICS) {
    if (!stressed) return freeRule;
    if (passZe === t.n && obliqueSide > 0) return RULE.ZE;
    if (passPing === t.n && t.level > 0) return RULE.PING;
    return freeRule;
  }
  if (passZe / t.n >= STRICT_SHARE && obliqueSide >= t.level) return RULE.ZE;
  if (passPing / t.n >= STRICT_SHARE && t.level > t.oblique) return RULE.PING;
  return freeRule;
}

// Rules of every position of a body: poems are lists of characters, all of
// the body's length; signature gives the sentence lengths.
function deriveRules(signature, poems, book) {
  const votes = poems.map((chars) => chars.map((c) => voteOf(book.toneCode(c), book.isEntering(c))));
  const rules = [];
  let pos = 0;
  for (const len of signature) {
    const sentence = [];
    for (let k = 0; k < len; k++, pos++) {
      sentence.push(ruleOf(votes.map((v) => v[pos]), isStressed(k, len)));
    }
    rules.push(sentence);
  }
  return rules;
}

// The checker's credit of a poem (its characters) against flat rules.
function credit(flatRules, chars, book) {
  let divisor = 0;
  for (const r of flatRules) if (r === RULE.ZE || r === RULE.PING) divisor++;
  if (divisor === 0) return 0;
  const weight = 10000.0 / divisor;
  let sum = 0.0;
  flatRules.forEach((r, i) => {
    if (r !== RULE.ZE && r !== RULE.PING) return;
    const c = chars[i];
    if (c === undefined || passes(r, voteOf(book.toneCode(c), book.isEntering(c)))) sum += weight;
  });
  return Math.trunc((sum + 9.0) / 100.0);
}

module.exports = { RULE, STRICT_SHARE, MIN_POEMS_FOR_STATISTICS, deriveRules, credit, voteOf };
