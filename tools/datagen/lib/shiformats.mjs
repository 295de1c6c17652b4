// The tone patterns of regulated verse, built by rule.
//
// A five-character line is one of four by the tone of its second character
// (its key) and of its last: 仄仄平平仄, 平平仄仄平, 平平平仄仄, 仄仄仄平平.
// A seven-character line puts two characters of the opposite tone before the
// five. Within a couplet the key alternates (对); the first line of the next
// couplet keeps the key of the line before it (粘). Even lines rhyme; the
// first line does when the pattern says so. Most poems rhyme on a level tone
// and end their other odd lines oblique; a quatrain or an eight-line poem may
// rhyme on an oblique tone instead (春晓, 江雪), and then ends its unrhymed
// lines level.

const OBLIQUE = 1;
const LEVEL = 2;
const opposite = (t) => (t === LEVEL ? OBLIQUE : LEVEL);

function fiveCharLine(key, end) {
  if (key === OBLIQUE) {
    return end === OBLIQUE ? [1, 1, 2, 2, 1] : [1, 1, 1, 2, 2];
  }
  return end === LEVEL ? [2, 2, 1, 1, 2] : [2, 2, 2, 1, 1];
}

function line(yan, key, end) {
  const core = fiveCharLine(key, end);
  return yan === 5 ? core : [opposite(key), opposite(key), ...core];
}

const NUMERALS = '一二三四五六七八九十'.split('');
function chineseNumber(n) {
  const tens = Math.floor(n / 10);
  const units = n % 10;
  const tensText = tens === 0 ? '' : (tens === 1 ? '' : NUMERALS[tens - 1]) + '十';
  return tensText + (units ? NUMERALS[units - 1] : '');
}

function formName(yan, lines) {
  const prefix = yan === 5 ? '五言' : '七言';
  if (lines === 4) return prefix + '绝句';
  if (lines === 8) return prefix + '律诗';
  return `${prefix}排律${chineseNumber(lines)}句`;
}

// startsOblique: whether the first line's second character is oblique (仄起);
// rhymeTone: the tone of the rhyming line ends.
function format(yan, lines, startsOblique, firstLineRhymes, rhymeTone) {
  const firstSecond = startsOblique ? OBLIQUE : LEVEL;
  // the key of a seven-character line sits two places further on
  let key = yan === 5 ? firstSecond : opposite(firstSecond);
  const pattern = [];
  const yun = [];
  for (let i = 0; i < lines; i++) {
    if (i > 0) key = i % 2 === 1 ? opposite(key) : key;
    const rhymes = i % 2 === 1 || (i === 0 && firstLineRhymes);
    pattern.push(line(yan, key, rhymes ? rhymeTone : opposite(rhymeTone)));
    yun.push(rhymes ? rhymeTone : 0);
  }
  const rhymeName = rhymeTone === OBLIQUE ? '仄韵·' : '';
  const title = `${formName(yan, lines)}·${rhymeName}${startsOblique ? '仄起' : '平起'}首句${firstLineRhymes ? '入韵' : '不入韵'}`;
  return { yan, lines, title, pattern, yun };
}

// Where a poem fits two patterns equally the earlier one is taken, so each
// length lists its usual form first: a five-character poem mostly leaves its
// first line unrhymed, a seven-character poem mostly rhymes it. The
// oblique-rhymed patterns come after all others: a pattern and its
// oblique-rhymed twin differ only in the line ends, so a poem whose rhyming
// lines end level never fits the twin better, and on a tie keeps the
// level-rhymed pattern.
export function shiFormats() {
  const lineCounts = [4, 8];
  for (let n = 10; n <= 40; n += 2) lineCounts.push(n);
  const out = [];
  for (const yan of [5, 7]) {
    const firstLineRhyming = yan === 5 ? [false, true] : [true, false];
    for (const lines of lineCounts) {
      for (const startsOblique of [true, false]) {
        for (const firstLineRhymes of firstLineRhyming) {
          out.push(format(yan, lines, startsOblique, firstLineRhymes, LEVEL));
        }
      }
    }
  }
  for (const yan of [5, 7]) {
    for (const lines of [4, 8]) {
      for (const startsOblique of [true, false]) {
        for (const firstLineRhymes of [true, false]) {
          out.push(format(yan, lines, startsOblique, firstLineRhymes, OBLIQUE));
        }
      }
    }
  }
  return out;
}
