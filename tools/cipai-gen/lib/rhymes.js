'use strict';
// Rhyme feet of a body: sentence ends whose characters rhyme with other
// sentence ends in most of the body's poems, grouped into the rhymes the
// tune uses (one group per rhyme; a change of rhyme starts a new group).
const { isLevelGroup, isEnteringGroup, partOf } = require('./tones');

const YUN = { NONE: 0, ZE: 1, PING: 2, RU: 4, CHANGE: 7, REPEAT: 6 };

// Two sentence ends count as rhyming partners when they rhyme in most of the
// poems: more than this share (in half of them, 法曲献仙音's 「记唤酒寻芳处」
// and 疏影's 「但暗忆」 rhyme by chance).
const RHYME_SHARE = 0.5;
// With few poems a chance rhyme weighs more: partners must then rhyme in
// every poem and agree in tone (level with level, oblique with oblique), and
// where the tune has established bodies a foot must stand where one of them
// has a foot (念奴娇's opening sentence rhymes in no established body).
const FEW_POEMS = 5;
// With few poems, feet far apart that rhyme only among themselves are more
// likely chance than a change of rhyme: a changed rhyme keeps its feet close
// together, so such a group (other than the closing rhyme's) is dropped.
const MAX_PAIR_DISTANCE = 2;
// With more poems, two feet farther apart that rhyme only among themselves
// stand for a change of rhyme when this share of the poems rhymes them.
const CHANGE_SHARE = 0.8;
// A sentence repeats its predecessor (叠句) when it does so in this share.
const REPEAT_SHARE = 0.5;

function endInfo(ch, book) {
  const groups = book.cilinGroupsOf(ch);
  const level = groups.some(isLevelGroup);
  const oblique = groups.some((g) => !isLevelGroup(g));
  return {
    ch,
    parts: new Set(groups.map(partOf)),
    pingshui: new Set(book.pingshuiGroupsOf(ch)),
    tone: level && oblique ? 'both' : level ? 'level' : groups.length && groups.every(isEnteringGroup) ? 'entering' : oblique ? 'oblique' : 'none',
  };
}

const shares = (a, b) => [...a].some((x) => b.has(x));
const obliqueSide = (t) => t === 'oblique' || t === 'entering';
const toneAgrees = (a, b) => a === 'both' || b === 'both' || a === b || (obliqueSide(a) && obliqueSide(b));

function rhymesWith(a, b, strictTone) {
  if (!shares(a.parts, b.parts) && !shares(a.pingshui, b.pingshui)) return false;
  return !strictTone || toneAgrees(a.tone, b.tone);
}

// The rhyme tone of a character: 'level' or 'oblique' (entering included);
// null for a character of both tones or none.
function rhymeToneOf(ch, book) {
  const { tone } = endInfo(ch, book);
  return tone === 'level' ? 'level' : obliqueSide(tone) ? 'oblique' : null;
}

// Whether two characters rhyme: a part of 词林正韵 or a group of 平水韵 in common.
const rhymeTogether = (a, b, book) => rhymesWith(endInfo(a, book), endInfo(b, book), false);

function unionFind(n) {
  const parent = [...Array(n).keys()];
  const find = (x) => (parent[x] === x ? x : (parent[x] = find(parent[x])));
  return { find, join: (a, b) => (parent[find(a)] = find(b)) };
}

function endsOfPoem(chars, signature) {
  const ends = [];
  let pos = 0;
  for (const len of signature) {
    pos += len;
    ends.push(chars[pos - 1]);
  }
  return ends;
}

// Sentence k repeats sentence k-1, or the tail of it (忆秦娥's 秦楼月).
function repeatsPrevious(poems, signature, k) {
  if (k === 0) return false;
  const start = signature.slice(0, k).reduce((a, b) => a + b, 0);
  const len = signature[k];
  if (len > signature[k - 1]) return false;
  let hits = 0;
  for (const chars of poems) {
    if (chars.slice(start, start + len).join('') === chars.slice(start - len, start).join('')) hits++;
  }
  return hits / poems.length >= REPEAT_SHARE;
}

function dropChancePairs(uf, partnered, m) {
  const members = new Map();
  for (let k = 0; k < m; k++) {
    if (!partnered[k]) continue;
    const root = uf.find(k);
    if (!members.has(root)) members.set(root, []);
    members.get(root).push(k);
  }
  for (const feet of members.values()) {
    const spread = feet.some((k, i) => i > 0 && k - feet[i - 1] > MAX_PAIR_DISTANCE);
    if (spread && !feet.includes(m - 1)) for (const k of feet) partnered[k] = false;
  }
}

function toneCount(infos) {
  const count = { level: 0, oblique: 0, entering: 0 };
  for (const i of infos) if (i.tone in count) count[i.tone]++;
  return count;
}

const isLevelFoot = (count) => count.level >= count.oblique + count.entering;

// Level feet rhyme 平韵; the oblique feet of a group share one code, 入韵
// when entering-tone rhymes are the majority among them, else 仄韵.
function footCodes(feet, ends) {
  const counts = feet.map((k) => toneCount(ends.map((e) => e[k])));
  const oblique = counts.filter((c) => !isLevelFoot(c));
  const entering = oblique.reduce((n, c) => n + c.entering, 0);
  const plain = oblique.reduce((n, c) => n + c.oblique, 0);
  const obliqueCode = entering > plain ? YUN.RU : YUN.ZE;
  return counts.map((c) => (isLevelFoot(c) ? YUN.PING : obliqueCode));
}

// Rhyme feet of a body. Returns the rhyme-type code of every sentence and
// the groups of feet that share one rhyme, in order of first foot.
// Sentence ends as offsets from the start and from the end of the body.
function endOffsets(signature) {
  const total = signature.reduce((a, b) => a + b, 0);
  let pos = 0;
  return signature.map((n) => {
    pos += n;
    return { fromStart: pos, fromEnd: total - pos };
  });
}

// The feet of established bodies of a tune, as offsets from the start and
// from the end: bodies are [{ signature, codes }].
function footOffsets(bodies) {
  const out = { fromStart: new Set(), fromEnd: new Set() };
  for (const { signature, codes } of bodies) {
    endOffsets(signature).forEach((o, k) => {
      if (codes[k] === YUN.NONE) return;
      out.fromStart.add(o.fromStart);
      out.fromEnd.add(o.fromEnd);
    });
  }
  return out;
}

function unconfirmedFeet(signature, partnered, established) {
  if (!established || !established.fromStart.size) return [];
  const offsets = endOffsets(signature);
  return partnered
    .map((p, k) => (p && !established.fromStart.has(offsets[k].fromStart) && !established.fromEnd.has(offsets[k].fromEnd) ? k : -1))
    .filter((k) => k >= 0 && k < signature.length - 1);
}

function joinedFeet(m, pairs) {
  const uf = unionFind(m);
  const partnered = new Array(m).fill(false);
  for (const { j, k } of pairs) {
    uf.join(j, k);
    partnered[j] = partnered[k] = true;
  }
  return { uf, partnered };
}

// A pair of sentence ends outside the rhyme the body closes on is a change
// of rhyme, and a changed rhyme keeps its feet close together (菩萨蛮,
// 相见欢's 剪不断，理还乱): a pair farther apart stands only where nearly every
// poem rhymes it; in half the poems it is chance (花心动's 「朵」 and 「巷」).
function withoutChanceChanges(m, pairs) {
  const { uf } = joinedFeet(m, pairs);
  const closing = uf.find(m - 1);
  return pairs.filter(({ j, k, share }) => uf.find(j) === closing || k - j <= MAX_PAIR_DISTANCE || share >= CHANGE_SHARE);
}

// established: footOffsets of the tune's established bodies, which confirm
// the feet of a body of few poems.
function deriveRhymes(signature, poems, book, notFeet = [], established = null) {
  const m = signature.length;
  const ends = poems.map((chars) => endsOfPoem(chars, signature).map((c) => endInfo(c, book)));
  const strictTone = poems.length < FEW_POEMS;
  const pairs = [];
  for (let j = 0; j < m; j++) {
    for (let k = j + 1; k < m; k++) {
      const share = ends.filter((e) => rhymesWith(e[j], e[k], strictTone)).length / poems.length;
      if (strictTone ? share === 1 : share > RHYME_SHARE) pairs.push({ j, k, share });
    }
  }
  const { uf, partnered } = joinedFeet(m, withoutChanceChanges(m, pairs));
  // A ci always ends on a rhyme: an unpartnered last sentence joins the
  // nearest foot before it.
  if (!partnered[m - 1]) {
    const prev = partnered.lastIndexOf(true);
    if (prev >= 0) uf.join(m - 1, prev);
    partnered[m - 1] = true;
  }
  if (strictTone) {
    for (const k of unconfirmedFeet(signature, partnered, established)) partnered[k] = false;
    dropChancePairs(uf, partnered, m);
  }
  for (const k of notFeet) partnered[k - 1] = false;
  const groupOfRoot = new Map();
  const groups = [];
  const codes = new Array(m).fill(YUN.NONE);
  for (let k = 0; k < m; k++) {
    if (!partnered[k]) continue;
    const root = uf.find(k);
    if (!groupOfRoot.has(root)) {
      groupOfRoot.set(root, groups.length);
      groups.push({ feet: [] });
    }
    groups[groupOfRoot.get(root)].feet.push(k);
  }
  for (const g of groups) {
    g.codes = footCodes(g.feet, ends);
    g.feet.forEach((k, i) => (codes[k] = g.codes[i]));
  }
  groups.slice(1).forEach((g) => (codes[g.feet[0]] = YUN.CHANGE));
  const repeats = signature.map((_, k) => repeatsPrevious(poems, signature, k));
  repeats.forEach((r, k) => {
    if (r && codes[k] !== YUN.NONE && codes[k] !== YUN.CHANGE) codes[k] = YUN.REPEAT;
  });
  return { codes, groups, repeats };
}

const TONE_LABEL = { [YUN.PING]: '平韵', [YUN.ZE]: '仄韵', [YUN.RU]: '入韵' };

function groupLabel(group) {
  return new Set(group.codes).size > 1 ? '平仄通押' : TONE_LABEL[group.codes[0]];
}

// Rhyme groups are written out only where the sentence codes alone would
// not divide the feet correctly: a change of rhyme, or level and oblique
// feet sharing one rhyme.
function needsGroups(rhymes) {
  if (rhymes.groups.length > 1) return true;
  return new Set(rhymes.groups[0].codes).size > 1;
}

module.exports = { YUN, FEW_POEMS, deriveRhymes, rhymeToneOf, endInfo, footCodes, rhymesWith, footOffsets, rhymeTogether, groupLabel, needsGroups };
