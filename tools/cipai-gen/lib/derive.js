'use strict';
// Bodies of a tune from its poems: poems of one length form a body; a
// sentence-length signature used by enough of them gets a body of its own.
const { deriveRules, credit, RULE, MIN_POEMS_FOR_STATISTICS } = require('./rules');
const { deriveRhymes, groupLabel, needsGroups, YUN } = require('./rhymes');
const { subtitle, stanzaBreak } = require('./caption');
const { sentenceTips } = require('./tips');

// A signature gets a body of its own when at least this share of the poems
// of its length use it (and at least MIN_POEMS_FOR_STATISTICS poems).
const OWN_BODY_SHARE = 0.15;
// A length attested by few poems and far from the tune's main length is
// taken for a fragment or a damaged text, not a body.
const FRAGMENT_BELOW = 0.75;
const FRAGMENT_ABOVE = 1.35;
// The example poem: credit against the body, plus this bonus for poems of
// the anthology 宋词三百首.
const FAMOUS_BONUS = 15;

const charsOf = (poem) => poem.sentences.flatMap((s) => s.chars);
const sigKey = (sig) => sig.join(',');

function groupBy(items, keyOf) {
  const m = new Map();
  for (const x of items) {
    const k = keyOf(x);
    if (!m.has(k)) m.set(k, []);
    m.get(k).push(x);
  }
  return m;
}

const bySize = (a, b) => b[1].length - a[1].length;

function keptLengths(poems) {
  const byCount = [...groupBy(poems, (p) => p.count)].sort((a, b) => bySize(a, b) || b[0] - a[0]);
  const [mainCount, mainPoems] = byCount[0];
  const rare = mainPoems.length < MIN_POEMS_FOR_STATISTICS;
  return byCount.filter(([count, group]) =>
    rare || group.length >= MIN_POEMS_FOR_STATISTICS ||
    (count >= FRAGMENT_BELOW * mainCount && count <= FRAGMENT_ABOVE * mainCount));
}

// The signature that speaks for poems of one length when none has enough
// poems on its own: the most used, a famous poem's first, then the earliest.
function leadingSignature(group) {
  const sigs = [...groupBy(group, (p) => sigKey(p.signature))];
  sigs.sort((a, b) => bySize(a, b) || b[1].some((p) => p.famous) - a[1].some((p) => p.famous) || a[1][0].id - b[1][0].id);
  return sigs[0][1][0].signature;
}

function bodiesOfLength(group, book) {
  const threshold = Math.max(MIN_POEMS_FOR_STATISTICS, OWN_BODY_SHARE * group.length);
  let sigs = [...groupBy(group, (p) => sigKey(p.signature))]
    .filter(([, ps]) => ps.length >= threshold)
    .sort((a, b) => bySize(a, b) || (a[0] < b[0] ? -1 : 1))
    .map(([, ps]) => ps[0].signature);
  if (!sigs.length) sigs = [leadingSignature(group)];
  const drafts = sigs.map((signature) => {
    const own = group.filter((p) => sigKey(p.signature) === sigKey(signature));
    return { signature, poems: own, rules: deriveRules(signature, own.map(charsOf), book).flat() };
  });
  // Poems of other signatures join the body they fit best.
  for (const p of group) {
    if (drafts.some((d) => sigKey(d.signature) === sigKey(p.signature))) continue;
    const chars = charsOf(p);
    let best = drafts[0];
    for (const d of drafts) if (credit(d.rules, chars, book) > credit(best.rules, chars, book)) best = d;
    best.poems.push(p);
  }
  return drafts;
}

function exampleOf(draft, rules, book) {
  const key = sigKey(draft.signature);
  const score = (p) => credit(rules, charsOf(p), book) + (p.famous ? FAMOUS_BONUS : 0);
  let best = null;
  for (const p of draft.poems) {
    if (sigKey(p.signature) !== key) continue;
    const s = score(p);
    if (!best || s > best.s) best = { p, s };
  }
  return best.p;
}

function yunGroupsOf(signature, rhymes) {
  if (!needsGroups(rhymes)) return [];
  const p = stanzaBreak(signature, rhymes.codes);
  return rhymes.groups.map((g, i) => ({
    no: i + 1,
    pian: p > 0 && g.feet[0] >= p ? 2 : 1,
    tone: groupLabel(g),
    feet: g.feet.map((k) => k + 1),
  }));
}

function buildBody(title, draft, book) {
  const { signature } = draft;
  const poemChars = draft.poems.map(charsOf);
  const rules = deriveRules(signature, poemChars, book);
  const rhymes = deriveRhymes(signature, poemChars, book);
  const example = exampleOf(draft, rules.flat(), book);
  const tips = sentenceTips(signature, poemChars, rules, rhymes);
  return {
    body: {
      title,
      subtitle: subtitle(signature, rhymes.codes, rhymes.groups),
      author: example.author,
      sentenceNum: signature.length,
      sentences: signature.map((num, k) => ({
        num,
        text: example.sentences[k].chars.join('') + example.sentences[k].mark,
        rule: rhymes.codes[k] === YUN.NONE ? rules[k] : [...rules[k], rhymes.codes[k]],
        tip: tips[k],
      })),
      yunGroups: yunGroupsOf(signature, rhymes),
    },
    poems: draft.poems.length,
    count: signature.reduce((a, b) => a + b, 0),
  };
}

// Every body of one tune, the most attested first.
function deriveTune(title, poems, book) {
  const drafts = keptLengths(poems).flatMap(([, group]) => bodiesOfLength(group, book));
  return drafts
    .map((d) => buildBody(title, d, book))
    .sort((a, b) => b.poems - a.poems || b.count - a.count);
}

module.exports = { deriveTune, charsOf, OWN_BODY_SHARE, FRAGMENT_BELOW, FRAGMENT_ABOVE, FAMOUS_BONUS, RULE };
