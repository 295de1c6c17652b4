'use strict';
// The Song ci corpus: poems, their tunes, their sentences, and the fixed
// held-out tenth used only for validation.
const fs = require('fs');
const path = require('path');
const { nameReader, titleResolver, fileOtherNamesUnderTunes, UNKNOWN_TUNE } = require('./names');
const { isWellKnown } = require('./famous');
const { isHan } = require('./engine-lists');

const SONGCI_DIR = path.join(path.dirname(require.resolve('chinese-poetry/package.json')), 'dist', 'songci');
const HOLDOUT_SEED = 20240601;
const SENTENCE_MARKS = /[，。、；？！：]/;

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function corpusFiles() {
  const order = (f) => (/\.(\d+)\.json$/.test(f) ? Number(RegExp.$1) : Infinity);
  return fs
    .readdirSync(SONGCI_DIR)
    .filter((f) => /^ci\.song\.(\d+|2019y)\.json$/.test(f))
    .sort((a, b) => order(a) - order(b) || (a < b ? -1 : 1));
}

// Sentences with their characters and the mark that closed each one.
function splitSentences(text) {
  const sentences = [];
  let chars = [];
  for (const c of text) {
    if (SENTENCE_MARKS.test(c)) {
      if (chars.length) sentences.push({ chars, mark: c });
      chars = [];
    } else if (isHan(c)) {
      chars.push(c);
    }
  }
  if (chars.length) sentences.push({ chars, mark: '' });
  return sentences;
}

// A poem is damaged when the text holds placeholders or characters the
// checker would drop (□, mojibake, supplementary-plane characters).
function isDamaged(text) {
  for (const c of text) if (!isHan(c) && !SENTENCE_MARKS.test(c)) return true;
  return false;
}

// Misprints of the corpus text that change a tone, a rhyme or the length,
// mended before use as the books print the poem: [author, as printed, as
// written]. 姜夔's level-rhymed 满江红 has 千顷翠澜, 晏几道's 六么令 偷掐 (a
// foot), 范成大's 霜天晓角 春威折, 贺铸's 浣溪沙 送余春 (a foot on 人/频),
// 秦观's 满庭芳 低按小秦筝 (one character too many), and 五侯 (the five
// marquises of 韩翃's 寒食, printed 五候) in 周邦彦's 应天长 and two more.
const TEXT_MISPRINTS = [
  ['姜夔', '千倾翠澜', '千顷翠澜'],
  ['晏几道', '暗许闲人带偷掏', '暗许闲人带偷掐'],
  ['范成大', '一夜春折威', '一夜春威折'],
  ['贺铸', '老人几度送春归', '老人几度送余春'],
  ['秦观', '低底按小秦筝', '低按小秦筝'],
  ['周邦彦', '飞烟五候宅', '飞烟五侯宅'],
  ['伍梅城', '五候家数', '五侯家数'],
  ['无名氏', '五候台榭', '五侯台榭'],
];

function mendedText(author, text) {
  return TEXT_MISPRINTS.reduce((t, [who, printed, written]) => (who === author ? t.replace(printed, written) : t), text);
}

function loadPoems() {
  const raw = [];
  for (const f of corpusFiles()) raw.push(...JSON.parse(fs.readFileSync(path.join(SONGCI_DIR, f), 'utf8')));
  const famous = famousKeys();
  const readNames = nameReader(raw.map((p) => p.rhythmic));
  const nameLists = raw.map((p) => readNames(p.rhythmic));
  const titleOf = titleResolver(nameLists);
  const poems = raw.map((p, id) => {
    const text = mendedText(p.author, p.paragraphs.join('').replace(/（[^）]*）/g, ''));
    const sentences = splitSentences(text);
    return {
      id,
      author: p.author,
      names: nameLists[id],
      title: titleOf(nameLists[id]),
      text,
      sentences,
      signature: sentences.map((s) => s.chars.length),
      count: sentences.reduce((n, s) => n + s.chars.length, 0),
      damaged: isDamaged(text),
      famous: famous.has(famousKey(p.author, p.paragraphs.join(''))) || isWellKnown(p.author, sentences.flatMap((s) => s.chars)),
      heldOut: false,
    };
  });
  markKnownPoets(poems);
  markHoldout(poems);
  fileOtherNamesUnderTunes(poems, usableForDerivation);
  return poems;
}

// A known poet: one named, and known by more than this one poem.
const ANONYMOUS = '无名氏';

function markKnownPoets(poems) {
  const poemsOf = new Map();
  for (const p of poems) poemsOf.set(p.author, (poemsOf.get(p.author) || 0) + 1);
  for (const p of poems) p.byKnownPoet = p.author !== ANONYMOUS && poemsOf.get(p.author) > 1;
}

function markHoldout(poems) {
  const rand = mulberry32(HOLDOUT_SEED);
  const order = poems.map((p) => p.id);
  for (let i = order.length - 1; i > 0; i--) {
    const j = Math.floor(rand() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  for (const id of order.slice(0, Math.round(poems.length / 10))) poems[id].heldOut = true;
}

const famousKey = (author, text) => author + '|' + [...text].filter(isHan).slice(0, 12).join('');

// The anthology 宋词三百首 marks the well-known poems.
function famousKeys() {
  const list = JSON.parse(fs.readFileSync(path.join(SONGCI_DIR, '宋词三百首.json'), 'utf8'));
  return new Set(list.map((p) => famousKey(p.author, p.paragraphs.join(''))));
}

const usableForDerivation = (p) => !p.heldOut && !p.damaged && p.title !== UNKNOWN_TUNE && p.count > 0;

module.exports = { loadPoems, splitSentences, usableForDerivation, UNKNOWN_TUNE };
