'use strict';
// The lists the generator shares with the checker, read from the file that
// tools/ci-lists writes out of the engine's sources.
const { commonTitles, ciHanziBlocks } = require('../../ci-lists/ci-lists.json');

// The ci checks keep exactly the characters of one block of code points.
const [[HAN_FIRST, HAN_LAST]] = ciHanziBlocks;
const isHan = (c) => {
  const cp = c.codePointAt(0);
  return cp >= HAN_FIRST && cp <= HAN_LAST;
};

module.exports = { COMMON_TITLES: commonTitles, isHan };
