'use strict';
// The canonical poems of the common tunes (canonical.json): the poems the
// tune books and every anthology print as the tune's example. A body is
// derived to admit the canonical poems of its tune and shape, as the tune
// books' patterns admit their examples: a fixed position one of them
// contradicts is free, and a sentence end that rhymes with no other foot of
// its rhyme in one of them is no foot. The data tests check each of them
// against its tune.
const fs = require('fs');
const path = require('path');
const { splitSentences } = require('./corpus');
const { checkVote, freed, RULE } = require('./rules');
const { rhymeTogether } = require('./rhymes');

function loadCanonical() {
  const list = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'canonical.json'), 'utf8'));
  return list.map((p) => {
    const sentences = splitSentences(p.text);
    return {
      ...p,
      chars: sentences.flatMap((s) => s.chars),
      signature: sentences.map((s) => s.chars.length),
    };
  });
}

function contradicts(rule, vote) {
  return (rule === RULE.ZE && vote === 'level') || (rule === RULE.PING && vote === 'oblique');
}

// rules: one list per sentence. Returns them with every fixed position a
// canonical poem contradicts made free.
function admittingTones(rules, canon, book) {
  return rules.map((sentence, k) => {
    const start = rules.slice(0, k).reduce((n, s) => n + s.length, 0);
    return sentence.map((r, i) => {
      const against = canon.some((p) => contradicts(r, checkVote(p.chars[start + i], book)));
      return against ? freed(r) : r;
    });
  });
}

// 1-based sentences whose end, in some canonical poem, rhymes with no other
// foot of its rhyme group; the closing sentence always rhymes.
function unrhymedFeet(signature, groups, canon, book) {
  const ends = [];
  let pos = 0;
  for (const n of signature) ends.push((pos += n) - 1);
  const out = [];
  for (const g of groups) {
    for (const k of g.feet) {
      if (k === signature.length - 1 || g.feet.length < 2) continue;
      const alone = canon.some((p) => !g.feet.some((j) => j !== k && rhymeTogether(p.chars[ends[k]], p.chars[ends[j]], book)));
      if (alone) out.push(k + 1);
    }
  }
  return out;
}

module.exports = { loadCanonical, admittingTones, unrhymedFeet };
