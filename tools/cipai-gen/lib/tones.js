'use strict';
// Character tones and rhymes, asked of the checker itself: build/cipai-tones
// (built with the project) answers, for every character the generator will
// meet, the checker's tone code, whether it is an entering-tone character and
// the groups of both rhyme books that hold it. The bodies are thus derived
// from the very verdicts the checks will give.
const { execFileSync } = require('child_process');

// Character tone codes, as the checker assigns them.
const TONE = { NONE: 0, ZE: 1, PING: 2, BOTH: 5, FB_PING: 6, FB_ZE: 7, FB_BOTH: 8 };

// 词林正韵 group index → part number 1–19; level exactly for even indices below 28.
const partOf = (i) => (i < 28 ? (i >> 1) + 1 : i - 13);
const isLevelGroup = (i) => i < 28 && i % 2 === 0;
const isEnteringGroup = (i) => i >= 28;

const indices = (field) => (field ? field.split(',').map(Number) : []);

// Answers of the checker for one character.
function readingOf(line) {
  const [ch, tone, entering, cilin, pingshui] = line.split('\t');
  return [ch, { tone: Number(tone), entering: entering === '1', cilin: indices(cilin), pingshui: indices(pingshui) }];
}

const NO_READING = { tone: TONE.NONE, entering: false, cilin: [], pingshui: [] };

class ToneBook {
  // tool: path of cipai-tones; dataDir: the data folder it reads; chars: every
  // character that will be asked about.
  constructor(tool, dataDir, chars) {
    const input = [...new Set(chars)].join('\n') + '\n';
    const out = execFileSync(tool, [dataDir], { input, maxBuffer: 1 << 28 }).toString('utf8');
    // The loader announces the shi formats on standard output: only answer
    // lines count.
    this.readings = new Map(out.split('\n').filter((line) => line.split('\t').length === 5).map(readingOf));
    this.usual = new Map();
  }

  reading(ch) {
    return this.readings.get(ch) || NO_READING;
  }

  toneCode(ch) {
    return this.reading(ch).tone;
  }

  isEntering(ch) {
    return this.reading(ch).entering;
  }

  cilinGroupsOf(ch) {
    return this.reading(ch).cilin;
  }

  pingshuiGroupsOf(ch) {
    return this.reading(ch).pingshui;
  }

  // The tone a character with both tones usually takes in verse ('level' or
  // 'oblique'), where the corpus shows one; derivation only.
  usualTone(ch) {
    return this.usual.get(ch);
  }

  setUsualTones(usual) {
    this.usual = usual;
  }
}

module.exports = { ToneBook, TONE, partOf, isLevelGroup, isEnteringGroup };
