'use strict';
// What the tune books say where the corpus cannot: bodies of common tunes
// that no Song poem of the corpus uses, and mends of derived principal bodies
// that disagree with the standard pattern.

const { splitSentences } = require('./corpus');
const { deriveRules } = require('./rules');
const { parseScheme, rhymesOfScheme } = require('./schemes');
const { subtitle, stanzaBreak } = require('./caption');
const { YUN } = require('./rhymes');

// Rule strings use the tune books' signs; a trailing code after "|" is the
// sentence's rhyme type (2 平韵, 1 仄韵, 4 入韵, 7 换韵, 6 叠韵).
const SIGN = { '●': 1, '○': 2, '◎': 3, '⊙': 4 };

function parseRule(pattern) {
  const [signs, yun] = pattern.split('|');
  const rule = [...signs].map((s) => SIGN[s]);
  return yun ? [...rule, Number(yun)] : rule;
}

// groups: the rhyme groups of a body that changes its rhyme, each with its
// label, stanza and 1-based feet.
function handBody({ title, subtitle, author, lines, groups = [] }) {
  return {
    title,
    subtitle,
    author,
    sentenceNum: lines.length,
    sentences: lines.map(([text, pattern, tip]) => {
      const rule = parseRule(pattern);
      return { num: [...text].length - 1, text, rule, tip: tip || '' };
    }),
    yunGroups: groups.map(({ tone, feet }, i) => ({ no: i + 1, pian: 1, tone, feet })),
  };
}

// Each is written after the tune books from its example poem, the form's
// source; the early forms of 花间集 and 李清照's entering-rhymed 声声慢 are
// forms that no Song poem of the corpus uses.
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
  handBody({
    title: '声声慢',
    subtitle: '双调九十七字，前段十一句四仄韵，后段十一句五仄韵',
    author: '李清照',
    lines: [
      ['寻寻觅觅，', '⊙○⊙●'],
      ['冷冷清清，', '⊙●⊙○'],
      ['凄凄惨惨戚戚。', '⊙○⊙●⊙●|4'],
      ['乍暖还寒时候，', '⊙●⊙○○●'],
      ['最难将息。', '⊙○○●|4'],
      ['三杯两盏淡酒，', '⊙○⊙●⊙●'],
      ['怎敌他、', '⊙●○'],
      ['晚来风急。', '⊙○○●|4'],
      ['雁过也，', '⊙⊙●'],
      ['正伤心，', '⊙○○'],
      ['却是旧时相识。', '⊙●⊙○○●|4'],
      ['满地黄花堆积。', '⊙●⊙○○●|4'],
      ['憔悴损，', '○●●'],
      ['如今有谁忺摘。', '⊙○⊙○○●|4'],
      ['守著窗儿，', '⊙●○○'],
      ['独自怎生得黑。', '⊙●⊙○⊙●|4'],
      ['梧桐更兼细雨，', '⊙○⊙○⊙●'],
      ['到黄昏、', '⊙○○'],
      ['点点滴滴。', '⊙●⊙●|4'],
      ['这次第，', '⊙●●'],
      ['怎一个、', '⊙●●'],
      ['愁字了得。', '⊙●⊙●|4'],
    ],
  }),
  handBody({
    title: '南歌子',
    subtitle: '单调二十三字，五句三平韵',
    author: '温庭筠',
    lines: [
      ['手里金鹦鹉，', '⊙●○○●'],
      ['胸前绣凤凰。', '⊙○●●○|2'],
      ['偷眼暗形相，', '⊙●●○○|2'],
      ['不如从嫁与，', '⊙○⊙●●'],
      ['作鸳鸯。', '●○○|2'],
    ],
  }),
  handBody({
    title: '南乡子',
    subtitle: '单调二十七字，五句两平韵、三仄韵',
    author: '欧阳炯',
    lines: [
      ['画舸停桡，', '⊙●○○|2'],
      ['槿花篱外竹横桥。', '⊙○⊙●●○○|2'],
      ['水上游人沙上女，', '⊙●⊙○○●●|7'],
      ['回顾，', '○●|1'],
      ['笑指芭蕉林里住。', '⊙●⊙○○●●|1'],
    ],
    groups: [{ tone: '平韵', feet: [1, 2] }, { tone: '仄韵', feet: [3, 4, 5] }],
  }),
  handBody({
    title: '江城子',
    subtitle: '单调三十五字，八句五平韵',
    author: '韦庄',
    lines: [
      ['髻鬟狼藉黛眉长，', '⊙○⊙●●○○|2'],
      ['出兰房，', '●○○|2'],
      ['别檀郎。', '●○○|2'],
      ['角声呜咽，', '⊙○○●'],
      ['星斗渐微茫。', '⊙●●○○|2'],
      ['露冷月残人未起，', '⊙●⊙○○●●'],
      ['留不住，', '○⊙●'],
      ['泪千行。', '●○○|2'],
    ],
  }),
  handBody({
    title: '诉衷情',
    subtitle: '单调三十三字，九句六平韵、两仄韵',
    author: '韦庄',
    lines: [
      ['烛尽香残帘半卷，', '⊙●⊙○○●●'],
      ['梦初惊。', '●○○|2'],
      ['花欲谢，', '○●●|7'],
      ['深夜，', '○●|1'],
      ['月胧明。', '●○○|2'],
      ['何处按歌声，', '⊙●●○○|2'],
      ['轻轻。', '○○|2'],
      ['舞衣尘暗生，', '⊙○○●○|2'],
      ['负春情。', '●○○|2'],
    ],
    groups: [{ tone: '平韵', feet: [2, 5, 6, 7, 8, 9] }, { tone: '仄韵', feet: [3, 4] }],
  }),
  handBody({
    title: '浪淘沙',
    subtitle: '单调二十八字，四句三平韵',
    author: '皇甫松',
    lines: [
      ['滩头细草接疏林，', '⊙○⊙●●○○|2'],
      ['浪恶罾船半欲沉。', '⊙●⊙○⊙●○|2'],
      ['宿鹭眠鸥飞旧浦，', '⊙●⊙○○●●'],
      ['去年沙嘴是江心。', '⊙○⊙●●○○|2'],
    ],
  }),
  handBody({
    title: '杨柳枝',
    subtitle: '单调二十八字，四句三平韵',
    author: '温庭筠',
    lines: [
      ['宜春苑外最长条，', '⊙○⊙●●○○|2'],
      ['闲袅春风伴舞腰。', '⊙●⊙○⊙●○|2'],
      ['正是玉人肠绝处，', '⊙●⊙○○●●'],
      ['一渠春水赤栏桥。', '⊙○⊙●●○○|2'],
    ],
  }),
  handBody({
    title: '临江仙',
    subtitle: '双调五十四字，前段四句三平韵，后段四句三平韵',
    author: '和凝',
    lines: [
      ['披袍窣地红宫锦，', '⊙○⊙●○○●'],
      ['莺语时啭轻音。', '⊙●⊙●○○|2'],
      ['碧罗冠子稳犀簪，', '⊙○⊙●●○○|2'],
      ['凤凰双飐步摇金。', '⊙○⊙●●○○|2'],
      ['肌骨细匀红玉软，', '⊙●⊙○○●●'],
      ['脸波微送春心。', '⊙○⊙●○○|2'],
      ['娇羞不肯入鸳衾，', '⊙○⊙●●○○|2'],
      ['兰膏光里两情深。', '⊙○⊙●●○○|2'],
    ],
  }),
];

// Forms the tune books print after one poem that the corpus lacks or holds
// only in its held-out tenth: the example's text and the book's rhyme
// scheme (as in schemes.js). Its tones are the example's, free where a
// regular line is free by convention, as for a body of one poem.
const EXAMPLE_FORMS = [
  { title: '南浦', author: '张炎', scheme: '5 3 6仄 5 3 6仄 4 7仄 7 6仄 6 5 4仄 5 3 6仄 4仄 7仄 7 6仄',
    text: '波暖绿粼粼，燕飞来、好是苏堤才晓。鱼没浪痕圆，流红去、翻笑东风难扫。荒桥断浦，柳阴撑出扁舟小。回首池塘青欲遍，绝似梦中芳草。和云流出空山，甚年年净洗，花香不了。新渌乍生时，孤村路、犹忆那回曾到。馀情渺渺。茂林觞咏如今悄。前度刘郎归去后，溪上碧桃多少。' },
  { title: '双双燕', author: '史达祖', scheme: '4 5 4仄 4 6仄 6仄 3 4仄 6 6仄 2仄 4仄 5 4仄 4 6仄 6仄 3 4仄 6 6仄',
    text: '过春社了，度帘幕中间，去年尘冷。差池欲住，试入旧巢相并。还相雕梁藻井。又软语、商量不定。飘然快拂花梢，翠尾分开红影。芳径。芹泥雨润。爱贴地争飞，竞夸轻俊。红楼归晚，看足柳昏花暝。应自栖香正稳。便忘了、天涯芳信。愁损翠黛双蛾，日日画阑独凭。' },
  { title: '唐多令', author: '吴文英', scheme: '5平 5平 3 5平 7 3 3平 5平 5平 3 4平 7 3 3平',
    text: '何处合成愁。离人心上秋。纵芭蕉、不雨也飕飕。都道晚凉天气好，有明月、怕登楼。年事梦中休。花空烟水流。燕辞归、客尚淹留。垂柳不萦裙带住，漫长是、系行舟。' },
  { title: '千秋岁', author: '晁补之', scheme: '4 5入 3 3入 5 5入 3 7入 5 5入 3 3入 5 5入 3 7入',
    text: '玉京仙侣，同受琅函结。风雨隔，尘埃绝。霞觞翻手破，阆苑花前别。鹏翼敛，人间泛梗无由歇。岂忆山中酒，还共溪边月。愁闷火，时间灭。何妨心似水，莫遣头如雪。春近也，江南雁识归时节。' },
];

function bodyOfExample({ title, author, scheme, text }, book) {
  const sentences = splitSentences(text);
  const signature = sentences.map((s) => s.chars.length);
  const parsed = parseScheme(scheme);
  if (parsed.map((s) => s.num).join(',') !== signature.join(',')) throw new Error(`${title} (${author}): the scheme does not fit the text`);
  const rules = deriveRules(signature, [{ chars: sentences.flatMap((s) => s.chars), author }], book);
  const { codes, groups } = rhymesOfScheme({ sentences: parsed }, signature.map(() => false));
  if (groups.length > 1) throw new Error(`${title} (${author}): one rhyme only`);
  return {
    title,
    subtitle: subtitle(signature, codes, groups, stanzaBreak(signature, codes, groups)),
    author,
    sentenceNum: signature.length,
    sentences: sentences.map((s, k) => ({
      num: s.chars.length,
      text: s.chars.join('') + s.mark,
      rule: codes[k] === YUN.NONE ? rules[k] : [...rules[k], codes[k]],
      tip: '',
    })),
    yunGroups: [],
  };
}

const examplesForms = (book) => EXAMPLE_FORMS.map((form) => bodyOfExample(form, book));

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

module.exports = { ADDED_BODIES, MENDS, parseRule, examplesForms };
