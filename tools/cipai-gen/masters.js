#!/usr/bin/env node
'use strict';
// The clean rate of the major poets' own poems in the derivation corpus: a
// broad development measure beside development.js (thousands of poems, not
// a hundred and sixty). The well-known poems, the canonical table and the
// held-out famous list are left out, so this set overlaps neither.
//
//   node masters.js [--checker PATH] [--data DIR] [--flags]
//
// --flags: each poem that is not clean, with its credit and what is flagged.
// It always prints where the flagged characters stand in their sentence
// (an even position, an odd one, the sentence end) and how many feet are out
// of rhyme, so a change can be judged by what it moves.
const { loadPoems, usableForDerivation } = require('./lib/corpus');
const { outsideTheLists, checkCleanRate } = require('./lib/clean-rate');

const MASTERS = new Set([
  '苏轼', '辛弃疾', '周邦彦', '柳永', '姜夔', '吴文英', '李清照', '秦观', '晏殊', '欧阳修', '晏几道', '贺铸', '陆游',
  '张炎', '王沂孙', '史达祖', '周密', '张先', '黄庭坚', '朱敦儒', '陈与义', '刘克庄', '张孝祥', '蒋捷', '范仲淹',
  '晁补之', '毛滂', '李之仪', '叶梦得', '向子諲',
]);

function mastersSet(poems) {
  const outside = outsideTheLists();
  return poems.filter((p) => MASTERS.has(p.author) && !p.famous && usableForDerivation(p) && outside(p));
}

// Where the flagged characters stand in their sentence, and how many feet
// are out of rhyme (flagged "!foot").
function flagPlaces(runs) {
  const places = { even: 0, odd: 0, end: 0, feet: 0 };
  for (const r of runs) {
    for (const [k, n] of r.places) places[k === n ? 'end' : k % 2 === 0 ? 'even' : 'odd']++;
    places.feet += (r.flags.match(/!/g) || []).length;
  }
  return places;
}

function main() {
  const poems = mastersSet(loadPoems());
  const runs = checkCleanRate(poems, `${poems.length} poems of ${MASTERS.size} major poets`);
  const p = flagPlaces(runs);
  console.log(`  flagged characters  ${p.even} at even positions, ${p.odd} at odd ones, ${p.end} at sentence ends; ${p.feet} feet out of rhyme`);
  if (!process.argv.includes('--flags')) return;
  runs.forEach((r, i) => {
    if (!r.clean) console.log(`${poems[i].title} ${poems[i].author} ${poems[i].count} ${r.fits ? r.credit : '(no body)'}: ${r.flags}`);
  });
}

main();
