'use strict';
// Tone rules of a body from the attested tones of its poems, and the credit
// a poem earns against a body (the checker's scoring, repeated here so that
// the generator can pick examples and report on its own output).
const { TONE } = require('./tones');

const RULE = { ZE: 1, PING: 2, FREE_ZE: 3, FREE_PING: 4 };

// With this many poems or more a position is fixed (● or ○) by the
// evidence of its poems. The positions a line stands on (a foot; in a
// regular line its even positions, its end and the guards against 孤平 and
// 三平尾) are fixed when at least STRICT_SHARE of the poems pass them: a
// stray poem does not free them. Elsewhere a position is free where
// established poets vary it, as the tune books mark it 可平可仄: at least
// VARYING_POETS distinct poets and VARIED_SHARE of the poems. Slips of the
// text and of the readings mostly stay below that share: 93% of the even
// positions of the regular lines of bodies of 50 poems or more take the
// other tone in fewer than 3 poems in a hundred (half of them in fewer than
// one in 200).
const STRICT_SHARE = 0.85;
const VARIED_SHARE = 0.05;
const VARYING_POETS = 2;
const MIN_POEMS_FOR_STATISTICS = 5;
// With fewer poems a position is fixed where every poem passes it, as the
// tune books fix every position their examples agree on, but for the odd
// positions a regular line leaves free by convention (the first of a
// five-character line, the first and third of a seven) where freeing one
// keeps the line from 孤平.
//
// Below THIN_EVIDENCE poems a body is too thin to show that freedom either:
// over the bodies of 20 poems or more, poets are seen to vary 84 to 100% of
// those positions, over those of 5 to 19 only about 40 to 80%. There they
// are free as they are in the large bodies.
const THIN_EVIDENCE = 20;

// How one character at a position votes, as the checker judges it: an
// entering-tone character passes a level position as well; characters with
// both tones or no reading pass anything.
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

const checkVote = (c, book) => voteOf(book.toneCode(c), book.isEntering(c));

// In derivation a character with both tones votes with the tone it usually
// takes in verse, where the corpus shows one.
function derivationVote(c, book) {
  const vote = checkVote(c, book);
  return vote === 'either' ? book.usualTone(c) || vote : vote;
}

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

// The rule of one position from the votes of all poems there.
function ruleOf(votes) {
  const t = tally(votes);
  const obliqueSide = t.oblique + t.entering;
  const passZe = t.n - t.level;
  const passPing = t.n - t.oblique;
  const share = t.n < MIN_POEMS_FOR_STATISTICS ? 1 : STRICT_SHARE;
  if (passZe / t.n >= share && obliqueSide > 0 && obliqueSide >= t.level) return RULE.ZE;
  if (passPing / t.n >= share && t.level > 0 && t.level > t.oblique) return RULE.PING;
  return obliqueSide >= t.level ? RULE.FREE_ZE : RULE.FREE_PING;
}

const isFixed = (r) => r === RULE.ZE || r === RULE.PING;
const freed = (r) => (r === RULE.ZE ? RULE.FREE_ZE : r === RULE.PING ? RULE.FREE_PING : r);

// A regular line alternates its tones on the even positions (平平仄仄平,
// 仄仄平平仄仄平): its fixed even positions differ pairwise.
function isRegularLine(rules) {
  const even = rules.filter((_, k) => k % 2 === 1);
  return rules.length >= 4 && even.every(isFixed) && even.every((r, i) => i === 0 || r !== even[i - 1]);
}

const isLevelSide = (r) => r === RULE.PING || r === RULE.FREE_PING;

// The tones of a line's last characters, level (true) or not, match pattern.
function endsWith(rules, pattern) {
  const tail = rules.slice(rules.length - pattern.length);
  return rules.length >= pattern.length && tail.every((r, i) => isLevelSide(r) === pattern[i]);
}

// The position that keeps a line ending 平平仄仄平 from 孤平 (the first of
// those five): oblique, it would leave the foot one level companion.
const loneLevelGuard = (rules) => (endsWith(rules, [true, true, false, false, true]) ? rules.length - 5 : -1);
// The position that keeps a line ending 仄平平 from 三平尾.
const threeLevelGuard = (rules) => (endsWith(rules, [false, true, true]) ? rules.length - 3 : -1);

// Whether a line stands on its position k, so that only the usual evidence
// frees it: a foot; in a regular line (律句) the sentence end and the even
// positions, which carry its rhythm (二四六分明), the guard against 三平尾,
// and the guard against 孤平 where no odd position before it can carry the
// level (before: the rules already judged). A line that is not regular (a
// 三字句, 平仄平仄, a 折腰 line of six) has no such rhythm to keep: the tune
// books free its positions, even ones and an end that does not rhyme
// included, where the poets vary them (贺新郎's 三字句 are varied at the
// middle by 16 to 22 poets, 蓦山溪's unrhymed 三字句 ends by 10 and 11).
function standsOn(rules, k, before, isFoot) {
  if (k === rules.length - 1 && isFoot) return true;
  if (!isRegularLine(rules)) return false;
  if (k === rules.length - 1 || k % 2 === 1) return true;
  if (k === threeLevelGuard(rules)) return true;
  const levelBefore = before.some((r, j) => j % 2 === 0 && r !== RULE.ZE);
  return k === loneLevelGuard(rules) && !levelBefore;
}

// Whether established poets vary a position from the tone of its rule: at
// least VARIED_SHARE of the poems, by minPoets distinct poets, take the
// other.
function variedByPoets(rule, votes, authors, minPoets) {
  const other = isLevelSide(rule) ? 'oblique' : 'level';
  const poets = new Set(authors.filter((_, i) => votes[i] === other));
  const varying = votes.filter((v) => v === other).length;
  return varying >= VARIED_SHARE * votes.length && poets.size >= minPoets;
}

// A line's rules on the evidence of many poems: votes[k] are the poems'
// votes at its position k. In a thin body one poet's variation is evidence
// enough, as the tune books free a position where any of the few poems they
// compare varies it.
function withVariedPositionsFree(rules, votes, authors, isFoot) {
  const minPoets = authors.length < THIN_EVIDENCE ? 1 : VARYING_POETS;
  const judged = [];
  rules.forEach((r, k) => {
    const free = !standsOn(rules, k, judged, isFoot) && isFixed(r) && variedByPoets(r, votes[k], authors, minPoets);
    judged.push(free ? freed(r) : r);
  });
  return judged;
}

// Whether a regular line leaves its position k free by convention, where
// freeing it alone keeps the line sound: the odd positions before the last
// three, but for the guard against 孤平.
function conventionallyFree(rules, k) {
  return k % 2 === 0 && k < rules.length - 3 && k !== loneLevelGuard(rules);
}

// Those and the one more the large bodies show free: in a line of even
// length ending 仄仄 (平平仄仄, 仄仄平平仄仄) the odd position before its
// end, which poets vary in 97 and 100% of the bodies of 20 poems or more.
function freeInLargeBodies(rules, k) {
  const n = rules.length;
  return conventionallyFree(rules, k) || (n % 2 === 0 && k === n - 2 && endsWith(rules, [false, false]));
}

function withFreedom(rules, isFree) {
  if (!isRegularLine(rules)) return rules;
  return rules.map((r, k) => (isFree(rules, k) ? freed(r) : r));
}

// votes[k]: the poems' votes at the line's position k; isFoot: whether the
// line ends on a foot.
function lineRules(votes, authors, isFoot) {
  const strict = votes.map(ruleOf);
  if (authors.length < MIN_POEMS_FOR_STATISTICS) return withFreedom(strict, conventionallyFree);
  const judged = withVariedPositionsFree(strict, votes, authors, isFoot);
  return authors.length < THIN_EVIDENCE ? withFreedom(judged, freeInLargeBodies) : judged;
}

// Rules of every position of a body, one list per sentence: poems are
// { chars, author }, their characters all of the body's length; signature
// gives the sentence lengths, feet[s] whether sentence s ends on a foot
// (every one, where the rhymes are not known yet), lineVerses(s) the poems
// that show sentence s (all of them, but where a form keeps a line of its
// own).
function deriveRules(signature, poems, book, feet = signature.map(() => true), lineVerses = () => poems) {
  let pos = 0;
  return signature.map((len, s) => {
    const verses = lineVerses(s);
    const lineVotes = [];
    for (let k = 0; k < len; k++) lineVotes.push(verses.map((v) => derivationVote(v.chars[pos + k], book)));
    pos += len;
    return lineRules(lineVotes, verses.map((v) => v.author), feet[s]);
  });
}

// A regular line of odd length can be written with the other 起 and the
// same end (仄仄平平平仄仄 for 平平仄仄平平仄, 平平平仄仄 for 仄仄平平仄): the
// tune books keep such a line as a form of its own, not as positions free
// one by one, for freeing them one by one would admit lines that are
// neither.
const mayBeSwapped = (rules) => rules.length % 2 === 1 && isRegularLine(rules);

const otherTone = (r) => (isLevelSide(r) ? RULE.ZE : RULE.PING);

// Whether a poem's line (its characters) writes the other shape of a
// regular line: it breaks two even positions or more, passes the other tone
// at every one, and keeps the line's end.
function writesOtherShape(rules, chars, book) {
  const votes = chars.map((c) => checkVote(c, book));
  const evens = rules.map((_, k) => k).filter((k) => k % 2 === 1);
  const broken = evens.filter((k) => !passes(rules[k], votes[k])).length;
  const end = rules.length - 1;
  return broken >= 2 && evens.every((k) => passes(otherTone(rules[k]), votes[k])) && passes(rules[end], votes[end]);
}

// Bodies of this many poems or more teach the usual tone of characters with
// both tones: the tone a character takes at their fixed positions in at
// least USUAL_SHARE of at least USUAL_MIN_SEEN occurrences.
const WELL_ATTESTED = 10;
const USUAL_SHARE = 0.8;
const USUAL_MIN_SEEN = 5;

// drafts: [{ rules (flat), poems (lists of characters) }].
function learnUsualTones(drafts, book) {
  const seen = new Map();
  for (const { rules, poems } of drafts) {
    if (poems.length < WELL_ATTESTED) continue;
    for (const chars of poems) {
      rules.forEach((r, i) => {
        const c = chars[i];
        if (!isFixed(r) || checkVote(c, book) !== 'either' || book.toneCode(c) === TONE.NONE) return;
        if (!seen.has(c)) seen.set(c, { level: 0, oblique: 0 });
        seen.get(c)[r === RULE.PING ? 'level' : 'oblique']++;
      });
    }
  }
  const usual = new Map();
  for (const [c, { level, oblique }] of [...seen].sort((a, b) => (a[0] < b[0] ? -1 : 1))) {
    const n = level + oblique;
    if (n < USUAL_MIN_SEEN) continue;
    if (level >= USUAL_SHARE * n) usual.set(c, 'level');
    else if (oblique >= USUAL_SHARE * n) usual.set(c, 'oblique');
  }
  return usual;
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
    if (c === undefined || passes(r, checkVote(c, book))) sum += weight;
  });
  return Math.trunc((sum + 9.0) / 100.0);
}

module.exports = { RULE, MIN_POEMS_FOR_STATISTICS, deriveRules, mayBeSwapped, writesOtherShape, credit, checkVote, freed, learnUsualTones, WELL_ATTESTED };
