'use strict';
// The rhyme schemes of the tune books (钦定词谱, 龙榆生《唐宋词格律》) for the
// bodies of the common tunes, and their audit: a body of a listed shape takes
// the book's feet, and the generator stops when the body's own poems do not
// rhyme where the book puts a foot, or rhyme there in another tone.
const { YUN, endInfo, footCodes, rhymesWith } = require('./rhymes');

// A scheme is one token a sentence: its length, then the tone of its rhyme
// when it is a foot (平 level, 仄 oblique, 入 entering), then the number of
// its rhyme when the body changes rhyme (1 when left out). 菩萨蛮:
// "7仄1 7仄1 5平2 5平2 5仄3 5仄3 5平4 5平4". Level and oblique feet of one
// rhyme (西江月's closing feet) are one rhyme.
const TONE_CODE = { 平: YUN.PING, 仄: YUN.ZE, 入: YUN.RU };
const TOKEN = /^(\d+)([平仄入]?)(\d*)$/;

function parseScheme(text) {
  return text.split(' ').map((token) => {
    const m = TOKEN.exec(token);
    if (!m) throw new Error(`rhyme scheme "${text}": bad token "${token}"`);
    return { num: Number(m[1]), code: m[2] ? TONE_CODE[m[2]] : YUN.NONE, rhyme: m[2] ? Number(m[3] || 1) : 0 };
  });
}

// [tune, scheme, source]: source names the book (词谱: 钦定词谱; 格律:
// 唐宋词格律) and the poet of the book's example of that form.
const SCHEMES = [
  ['浣溪沙', '7平 7平 7平 7 7平 7平', '词谱'],
  ['水调歌头', '5 5平 6 5平 6 6 5平 5 5平 3 3 3平 6 5平 6 6 5平 5 5平', '词谱'],
  ['鹧鸪天', '7平 7平 7 7平 3 3平 7平 7 7平', '词谱'],
  ['菩萨蛮', '7仄1 7仄1 5平2 5平2 5仄3 5仄3 5平4 5平4', '词谱'],
  ['念奴娇', '4 5 4入 7 6入 4 4 5入 4 6入 6 4 5入 7 6入 4 4 5入 4 6入', '词谱'],
  ['满江红', '4 3 4入 3 4 4入 7 7入 3 5 3入 3 3入 3 3入 5 4入 7 7入 3 5 3入', '词谱'],
  ['西江月', '6 6平 7平 6仄 6 6平 7平 6仄', '词谱'],
  ['临江仙', '7 6平 7平 5 5平 7 6平 7平 5 5平', '词谱'],
  ['蝶恋花', '7仄 4 5仄 7仄 7仄 7仄 4 5仄 7仄 7仄', '词谱'],
  ['减字木兰花', '4仄1 7仄1 4平2 7平2 4仄3 7仄3 4平4 7平4', '词谱'],
  ['贺新郎', '5仄 3 4 4仄 7 6仄 3 4仄 7 3 5仄 3 3仄 7仄 3 4 4仄 7 6仄 3 4仄 7 3 5仄 3 3仄', '词谱'],
  ['沁园春', '4 4 4平 5 4 4 4平 4 4 7平 3 5 4平 6平 8平 5 4 4 4平 4 4 7平 3 5 4平', '词谱'],
  ['点绛唇', '4 7仄 4仄 5仄 4 5仄 3仄 4仄 5仄', '词谱'],
  ['清平乐', '4仄1 5仄1 7仄1 6仄1 6平2 6平2 6 6平2', '词谱'],
  ['满庭芳', '4 4 6平 4 5平 6 3 4平 3 4 5平 2 3 4 4平 5 4平 6 3 4平 3 4 5平', '词谱'],
  ['玉楼春', '7仄 7仄 7 7仄 7仄 7仄 7 7仄', '词谱'],
  ['虞美人', '7仄1 5仄1 7平2 6 3平2 7仄3 5仄3 7平4 6 3平4', '词谱'],
  ['好事近', '5 6入 6 5入 7 5入 6 5入', '词谱'],
  ['水龙吟', '6 7仄 4 4 4仄 4 4 4仄 5 4 3 3仄 6仄 3 4仄 4 4 4仄 4 4 4仄 5 4 4仄', '词谱'],
  ['渔家傲', '7仄 7仄 7仄 3仄 7仄 7仄 7仄 7仄 3仄 7仄', '词谱'],
  ['南歌子', '5 5平 7平 6 3平 5 5平 7平 6 3平', '词谱'],
  ['朝中措', '7平 5平 6 6平 4 4 4平 6 6平', '词谱'],
  ['卜算子', '5 5仄 7 5仄 5 5仄 7 5仄', '词谱'],
  ['谒金门', '3仄 6仄 7仄 5仄 6仄 6仄 7仄 5仄', '词谱'],
  ['踏莎行', '4 4仄 7仄 7 7仄 4 4仄 7仄 7 7仄', '词谱'],
  ['南乡子', '5平 7平 7 2平 7平 5平 7平 7 2平 7平', '词谱'],
  ['如梦令', '6仄 6仄 5 6仄 2仄 2仄 6仄', '词谱'],
  ['忆江南', '3 5平 7 7平 5平 3 5平 7 7平 5平', '词谱'],
  ['柳梢青', '4平 4 4平 4 4 4平 6平 3 4平 4 4 4平', '词谱'],
  ['浪淘沙', '5平 4平 7平 7 4平 5平 4平 7平 7 4平', '词谱'],
  ['采桑子', '7 4平 4平 7平 7 4平 4平 7平', '词谱'],
  ['生查子', '5 5仄 5 5仄 5 5仄 5 5仄', '词谱'],
  ['蓦山溪', '4 5仄 5 3 4仄 4 5 3 3 5仄 4 5仄 5 3 4仄 4 5 3 3 5仄', '词谱'],
  ['江城子', '7平 3平 3平 4 5平 7 3 3平 7平 3平 3平 4 5平 7 3 3平', '词谱'],
  ['阮郎归', '7平 5平 7平 5平 3 3平 5平 7平 5平', '词谱'],
  ['鹊桥仙', '4 4 6仄 7 3 4仄 4 4 6仄 7 3 4仄', '词谱'],
  ['诉衷情', '7平 5平 6 5平 3 3平 3平 4 4 4平', '词谱'],
  ['忆秦娥', '3入 7入 3入 4 4入 7入 7入 3入 4 4入', '词谱'],
  ['木兰花慢', '5 3 3平 5 4 4平 6 3 5平 6 6平 7平 5平 5 4 4平 6 3 5平 6 6平', '词谱'],
  ['一斛珠', '4入 7入 7入 4 5入 7入 7入 7入 4 5入', '词谱'],
  ['洞仙歌', '4 5仄 7仄 5 4 3 6仄 5 4 7仄 5 4 3 4仄 3 5 5 4仄', '词谱'],
  ['青玉案', '7仄 3 3仄 7仄 4 4 5仄 7仄 7仄 7仄 4 4 5仄', '词谱'],
  ['小重山', '7平 5 3平 7平 3 5平 5平 5 3平 7平 3 5平', '词谱'],
  ['摸鱼儿', '3 4 6仄 7 6仄 3仄 5 5仄 4仄 5 4 5仄 3 6仄 6仄 7 6仄 3仄 5 5仄 4仄 5 4 5仄', '词谱'],
  ['长相思', '3平 3平 7平 5平 3平 3平 7平 5平', '词谱'],
  ['齐天乐', '7 6仄 4 4 6仄 4仄 5 4仄 4 7仄 6 5 4仄 4 4 6仄 4仄 5 4仄 4 5仄', '词谱'],
  ['瑞鹤仙', '5仄 5 4仄 5仄 5 4仄 4仄 3 4仄 3 4 6仄 2仄 4 4 4仄 4仄 3 3仄 5 4 6仄 3 4 4仄', '词谱'],
  ['醉蓬莱', '5 4 4仄 4 5仄 4 4 5仄 4 4 4仄 4 4 4 4仄 4 5仄 4 4 5仄 4 4 4仄', '词谱'],
  ['八声甘州', '3 5 5平 5 4 4平 6 5平 5 4平 6 5 4平 5 5平 3 4 3 5平 3 4 4平', '词谱'],
  ['感皇恩', '5 4仄 7仄 4 6仄 5 3仄 4 4仄 7仄 4 6仄 5 3仄', '词谱'],
  ['喜迁莺', '4仄 5 4仄 4 4 6仄 6 6仄 3 5 4仄 2仄 3 4 5仄 4 4 6仄 6 6仄 3 5 4仄', '词谱'],
  ['霜天晓角', '4入 5入 6 3 3入 5入 5入 6 3 3入', '词谱'],
  ['导引', '4 5平 5平 7 5平 7平 5平 7 5平', '词谱'],
  ['眼儿媚', '7平 5平 4 4 4平 7 5平 4 4 4平', '词谱'],
  ['少年游', '7平 5平 4 4 5平 7 5平 4 4 5平', '词谱'],
  ['祝英台近', '3 3 5仄 4 5仄 6 4 3 4仄 3仄 6 5仄 4 5仄 6 4 3 4仄', '词谱'],
  ['声声慢', '4 4 6平 4 6平 6 3 4平 3 5 4平 6 5 4平 4 6平 6 3 4平 3 3 4平', '词谱'],
  ['定风波', '7平1 7平1 7仄2 2仄2 7平1 7仄3 2仄3 7平1 7仄4 2仄4 7平1', '词谱'],
  ['调笑令', '2仄 3仄 7仄 7仄 6仄 7仄 6仄', '词谱'],
  ['千秋岁', '4仄 5仄 3 3仄 5 5仄 3 7仄 5仄 5仄 3 3仄 5 5仄 3 7仄', '词谱'],
  ['汉宫春', '4 5 4平 6 4平 4 3 4平 3 4 6平 6 5 4平 6 4平 4 3 4平 3 4 6平', '词谱'],
  ['永遇乐', '4 4 4仄 4 4 5仄 4 4 6仄 3 4 6仄 4 4 6仄 4 4 5仄 4 4 6仄 3 4 4仄', '词谱'],
  ['夜行船', '7仄 3 4仄 4 4 6仄 7仄 3 4仄 4 4 6仄', '词谱'],
  ['渔父', '7平 7平 3 3平 7平', '词谱'],
  ['风入松', '7平 5平 7 3 4平 6 6平 7平 5平 7 3 4平 6 6平', '词谱'],
  ['瑞鹧鸪', '7平 7平 7 7平 7 7平 7 7平', '词谱'],
  ['一剪梅', '7平 4 4平 7 4平 4平 7平 4平 4平 7 4平 4平', '词谱'],
  ['更漏子', '3 3仄1 6仄1 3 3平2 5平2 3 3仄3 6仄3 3 3平4 5平4', '词谱'],
  ['忆王孙', '7平 7平 7平 3平 7平', '词谱'],
  ['乌夜啼', '6 6平 7 5平 6 6平 7 5平', '词谱'],
  ['行香子', '4平 4平 3 4平 4 4平 4 3 3平 4 4平 3 4平 4 4平 4 3 3平', '词谱'],
  ['风流子', '5 3 5平 5 4 4 4平 3 5 5平 4 4 4 4平 5 3 6平 6 4平 5 4 4 4平 6 4平', '词谱'],
  ['唐多令', '5平 5平 3 4平 7 3 3平 5平 5平 3 4平 7 3 3平', '词谱'],
  ['桃源忆故人', '7仄 6仄 6仄 5仄 7仄 6仄 6仄 5仄', '词谱'],
  ['烛影摇红', '4 7仄 7 5仄 6仄 3 4仄 4 4 4仄 4 7仄 7 5仄 6仄 3 4仄 4 4 4仄', '词谱'],
  ['一落索', '6仄 4仄 7 3 3仄 6仄 4仄 7 3 3仄', '词谱'],
  ['武陵春', '7 5平 7平 5平 7 5平 7平 5平', '词谱'],
  ['最高楼', '3 5平1 5平1 7 7平1 3 3 3平1 3仄2 5仄3 3仄2 5仄3 3 3平1 7 7平1 3 3 3平1', '词谱'],
  ['杏花天', '7仄 3 4仄 7仄 6仄 3 4仄 3 4仄 7仄 6仄', '词谱'],
  ['高阳台', '4 4 6平 4 6平 7 3 4平 3 4 4平 7 5 4平 4 6平 7 3 4平 3 4 4平', '词谱'],
  ['忆少年', '4 4 4入 5 5入 7入 3 4入 5 5入', '词谱'],
  ['画堂春', '7平 6平 7平 4平 6 6平 7平 4平', '词谱'],
  ['御街行', '7仄 5仄 7 6仄 4 4 5仄 7仄 5仄 7 6仄 4 4 5仄', '词谱'],
  ['恋绣衾', '7平 3 4平 3 3 3 4平 7 3 4平 3 3 3 4平', '词谱'],
  ['望海潮', '4 4 6平 4 4 6平 5平 5 4平 4 7平 6平 5 4平 4 4 6平 5平 5 4平 6 5平', '词谱'],
  ['昭君怨', '6仄1 6仄1 5平2 3平2 6仄3 6仄3 5平4 3平4', '词谱'],
  ['品令', '4仄 3 3仄 4 4 4仄 4 6仄 4仄 3 3仄 4 4 4仄 4 6仄', '词谱'],
  ['春光好', '3 3平 3平 7 3平 6平 3 4平 7 3平', '词谱'],
  ['醉花阴', '7仄 5仄 5 4 5仄 7仄 5仄 5 4 5仄', '词谱'],
  ['多丽', '3 6平 3 4 6平 3 4 3 4平 4 4 7平 3 4 5平 3 4 4平 3 4 6平 3 4 3 4平 4 4 7平 3 4 5平 3 4 4平', '词谱'],
  ['桂枝香', '4入 5 4入 6 4入 7 3 4入 4 4 4入 3 4入 5 4入 4 6入 7 3 4入 4 4 4入', '词谱'],
  ['促拍满路花', '5 5入 5 3入 4 5入 5入 4 6入 4 5入 5 3入 4 5入 5入 4 6入', '词谱'],
  ['兰陵王', '3入 6入 3 4 7入 5入 6入 3 4 7入 5入 5 4入 7入 5 4 7入 5入 2入 3入 5 4入 7入 5 4入 4 3 3入', '词谱'],
  ['天仙子', '7仄 7仄 7 3仄 3仄 7仄 7仄 7仄 7 3仄 3仄 7仄', '词谱'],
  ['惜分飞', '7仄 6仄 5仄 7仄 7仄 6仄 5仄 7仄', '词谱'],
  ['捣练子', '3 3平 7平 7 7平', '词谱'],
  ['玉蝴蝶', '6 4 4平 4 6平 3 4 3 4平 3平 4 4平 2平 4 4 4平 4 7平 3 4 3 4平 3平 4 4平', '词谱'],
  ['花心动', '4 3 6仄 4 4 6仄 7 3 4仄 3 4 4仄 6仄 5 4仄 4 4 6仄 7 3 4仄 3 6仄', '词谱'],
  ['万年欢', '4 5 4仄 4 6仄 6 3 4仄 3 4 6仄 6仄 5 4仄 4 6仄 6 3 4仄 3 4 6仄', '词谱'],
  ['惜奴娇', '4 3 3仄 3 4仄 4 3 3 2仄 3 4仄 4 3 3仄 3 4仄 4平 6仄 2仄 3 4仄', '词谱'],
  // Other forms: the entering-rhymed 柳梢青 and 声声慢 (高观国); 人月圆, whose
  // 「更阑人静」 is no foot.
  ['柳梢青', '4入 4 4入 4 4 4入 6 3 4入 4 4 4入', '词谱'],
  ['声声慢', '4 4 6入 4 6入 6 3 4入 3 5 4入 6 3 6入 4 6入 6 3 4入 3 3 4入', '词谱·高观国'],
  ['人月圆', '7 5平 4 4 4平 4 4 4平 4 4 4平', '词谱·王诜'],
  ['满江红', '4 3 4平 3 4 4平 7 7平 3 5 3平 3 3平 3 3 5 4平 7 7平 3 5 3平', '词谱·姜夔'],
];

const sigKey = (signature) => signature.join(',');
const toneSide = (code) => (code === YUN.PING ? 'level' : 'oblique');

const SCHEMES_BY_SHAPE = new Map(SCHEMES.map(([title, text, source]) => {
  const sentences = parseScheme(text);
  const closing = sentences[sentences.length - 1].code;
  if (!closing) throw new Error(`rhyme scheme of ${title} (${source}): the closing sentence rhymes`);
  const key = `${title}|${sigKey(sentences.map((s) => s.num))}|${toneSide(closing)}`;
  return [key, { key, title, text, source, sentences }];
}));
if (SCHEMES_BY_SHAPE.size !== SCHEMES.length) throw new Error('two rhyme schemes of one tune, shape and tone');
const BOOK_SCHEMES = [...SCHEMES_BY_SHAPE.values()];

// The scheme of a body of the tune with this signature and closing rhyme
// tone (a level-rhymed and an oblique-rhymed form may share one shape).
function schemeOf(title, signature, closingCode) {
  const key = sigKey(signature);
  return SCHEMES_BY_SHAPE.get(`${title}|${key}|${toneSide(closingCode)}`);
}

// The rhymes of a body after its scheme, in the form deriveRhymes gives:
// feet grouped by rhyme in order of first foot, 换韵 on the first foot of
// every rhyme after the first, 叠韵 where the poems repeat a sentence.
function rhymesOfScheme(scheme, repeats) {
  const codes = scheme.sentences.map((s) => s.code);
  const byRhyme = new Map();
  scheme.sentences.forEach((s, k) => {
    if (!s.rhyme) return;
    if (!byRhyme.has(s.rhyme)) byRhyme.set(s.rhyme, { feet: [], codes: [] });
    byRhyme.get(s.rhyme).feet.push(k);
    byRhyme.get(s.rhyme).codes.push(s.code);
  });
  const groups = [...byRhyme.values()];
  groups.slice(1).forEach((g) => (codes[g.feet[0]] = YUN.CHANGE));
  repeats.forEach((r, k) => {
    if (r && codes[k] !== YUN.NONE && codes[k] !== YUN.CHANGE) codes[k] = YUN.REPEAT;
  });
  return { codes, groups, repeats };
}

// A foot of the book must rhyme with another foot of its rhyme in at least
// this share of the body's poems.
const CONFIRM_SHARE = 0.5;

// What the body's poems say against the scheme: feet they do not rhyme at,
// and feet whose tone they do not share (the tone the derivation would give
// the feet of that rhyme from the same poems).
function disagreements(scheme, poems, book) {
  const ends = poems.map((chars) => {
    const out = [];
    let pos = 0;
    for (const s of scheme.sentences) out.push(endInfo(chars[(pos += s.num) - 1], book));
    return out;
  });
  const { groups } = rhymesOfScheme(scheme, scheme.sentences.map(() => false));
  const out = [];
  for (const g of groups) {
    const derived = footCodes(g.feet, ends);
    g.feet.forEach((k, i) => {
      if (derived[i] !== g.codes[i]) out.push(`sentence ${k + 1}: the poems rhyme in tone ${derived[i]}, the book ${g.codes[i]}`);
      if (g.feet.length < 2) return;
      const hits = ends.filter((e) => g.feet.some((j) => j !== k && rhymesWith(e[k], e[j], false))).length;
      if (hits < CONFIRM_SHARE * ends.length) out.push(`sentence ${k + 1}: ${hits} of ${ends.length} poems rhyme there`);
    });
  }
  return out;
}

module.exports = { BOOK_SCHEMES, schemeOf, rhymesOfScheme, disagreements, parseScheme };
