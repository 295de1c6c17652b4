'use strict';
// What the tune books say where the corpus cannot: bodies of common tunes
// that no Song poem of the corpus uses, and mends of derived principal bodies
// that disagree with the standard pattern.

// Rule strings use the tune books' signs; a trailing code after "|" is the
// sentence's rhyme type (2 平韵, 1 仄韵, 4 入韵, 7 换韵, 6 叠韵).
const SIGN = { '●': 1, '○': 2, '◎': 3, '⊙': 4 };

function parseRule(pattern) {
  const [signs, yun] = pattern.split('|');
  const rule = [...signs].map((s) => SIGN[s]);
  return yun ? [...rule, Number(yun)] : rule;
}

function handBody({ title, subtitle, author, lines }) {
  return {
    title,
    subtitle,
    author,
    sentenceNum: lines.length,
    sentences: lines.map(([text, pattern, tip]) => {
      const rule = parseRule(pattern);
      return { num: [...text].length - 1, text, rule, tip: tip || '' };
    }),
    yunGroups: [],
  };
}

const ADDED_BODIES = [
  handBody({
    title: '醉花间',
    subtitle: '双调四十一字，前段五句四仄韵，后段四句两仄韵',
    author: '毛文锡',
    lines: [
      ['休相问，', '⊙○●|1'],
      ['怕相问，', '◎○●|1', '与上句同押「问」字'],
      ['相问还添恨。', '⊙●○○●|1'],
      ['春水满塘生，', '⊙●●○○'],
      ['鸂鶒还相趁。', '⊙●○○●|1'],
      ['昨夜雨霏霏，', '◎●◎○○'],
      ['临明寒一阵。', '⊙○⊙●●|1'],
      ['偏忆戍楼人，', '⊙●◎○○'],
      ['久绝边庭信。', '◎●○○●|1'],
    ],
  }),
  handBody({
    title: '竹枝',
    subtitle: '单调二十八字，四句三平韵',
    author: '刘禹锡',
    lines: [
      ['杨柳青青江水平，', '◎●⊙○◎●○|2'],
      ['闻郎江上踏歌声。', '⊙○◎●●○○|2'],
      ['东边日出西边雨，', '⊙○◎●⊙○●'],
      ['道是无晴却有晴。', '◎●⊙○◎●○|2'],
    ],
  }),
];

// Mends of derived principal bodies, each found by comparing the body with
// the tune books: the tune, the body's character count, and what to mend:
// "stanza", the number of sentences of the first stanza where the two
// stanzas end too differently for the caption to find the break; "notFeet",
// 1-based sentences taken for rhyme feet by chance.
const MENDS = [
  { title: '雨霖铃', count: 102, stanza: 11 },
  { title: '八声甘州', count: 97, stanza: 10 },
  { title: '诉衷情', count: 44, stanza: 4 },
  { title: '声声慢', count: 97, stanza: 11 },
  { title: '扬州慢', count: 98, stanza: 12 },
  { title: '水龙吟', count: 102, stanza: 12 },
  { title: '望海潮', count: 107, stanza: 11 },
  { title: '暗香', count: 97, stanza: 11 },
  { title: '齐天乐', count: 102, stanza: 10 },
  { title: '永遇乐', count: 104, stanza: 12 },
  { title: '玉漏迟', count: 94, stanza: 11 },
  { title: '风流子', count: 110, stanza: 14 },
  { title: '解语花', count: 100, notFeet: [22] },
];

module.exports = { ADDED_BODIES, MENDS, parseRule };
