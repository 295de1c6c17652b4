'use strict';
// The checker itself over many poems: build/cipai-check runs verify against
// the poem's title and match on every "title<TAB>text" line.
const { execFileSync } = require('child_process');

function runChecks(checker, dataDir, poems) {
  const input = poems.map((p) => `${p.title}\t${p.text.replace(/[\t\n]/g, '')}`).join('\n') + '\n';
  const out = execFileSync(checker, [dataDir], { input, maxBuffer: 1 << 28 }).toString('utf8');
  // The loader announces the shi formats on standard output: only result
  // lines count.
  const lines = out.split('\n').filter((line) => /^[01]\t/.test(line));
  return lines.map((line) => {
    const [fits, credit, rhymeOk, titles, clean, flags, places] = line.split('\t');
    return {
      fits: fits === '1',
      credit: Number(credit),
      rhymeOk: rhymeOk === '1',
      matched: titles ? titles.split('|') : [],
      clean: clean === '1',
      flags: flags || '',
      // [position from 1, sentence length] of each flagged character
      places: places ? places.split(' ').map((p) => p.split('/').map(Number)) : [],
    };
  });
}

module.exports = { runChecks };
