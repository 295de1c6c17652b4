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

// Mends of derived principal bodies: the tune, the body's character count,
// the 1-based sentence, and the corrected rule string of that sentence.
const MENDS = [];

module.exports = { ADDED_BODIES, MENDS, parseRule };
