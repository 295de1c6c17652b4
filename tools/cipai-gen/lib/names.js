'use strict';
// Tune titles and their other names. The corpus writes "A・B" when a poem
// carries the name A of the tune B: B is the tune, A one of its other names.
const { COMMON_TITLES, isHan } = require('./engine-lists');

// The common tunes, which the tune finder may list first.
const COMMON = new Set(COMMON_TITLES);

// Well-known other names of the common tunes and a few others (the first
// is the one shown as the tune's other name when the corpus offers none
// more used).
const KNOWN_OTHER_NAMES = {
  江城子: ['江神子', '村意远'],
  // The corpus writes 水调歌・水调 for poems of 水调歌头's 95 characters.
  水调歌头: ['元会曲', '凯歌', '台城游', '水调歌', '水调'],
  // 白雪 is 米友仁's name of it (白雪词), 双翠羽 赵鼎's (his note: 旧名念奴娇).
  念奴娇: ['百字令', '酹江月', '大江东去', '湘月', '壶中天', '百字谣', '无俗念', '大江西上曲', '白雪', '双翠羽'],
  沁园春: ['东仙', '寿星明', '洞庭春色'],
  满江红: ['上江虹', '念良游', '伤春曲'],
  浣溪沙: ['浣沙溪', '小庭花', '玩丹砂', '试香罗', '清和风', '醉木犀', '减字浣溪沙'],
  蝶恋花: ['鹊踏枝', '凤栖梧', '黄金缕', '卷珠帘', '一箩金', '鱼水同欢', '明月生南浦'],
  临江仙: ['谢新恩', '雁后归', '画屏春', '庭院深深', '瑞鹤仙令'],
  菩萨蛮: ['子夜歌', '重叠金', '巫山一片云', '菩萨鬘', '花间意', '梅花句'],
  鹧鸪天: ['思佳客', '思越人', '剪朝霞', '骊歌一叠', '醉梅花', '半死桐'],
  西江月: ['白苹香', '步虚词', '江月令'],
  清平乐: ['清平乐令', '醉东风', '忆萝月'],
  虞美人: ['一江春水', '玉壶冰', '忆柳曲', '虞美人令'],
  卜算子: ['百尺楼', '眉峰碧', '楚天遥', '缺月挂疏桐', '卜算子令'],
  青玉案: ['横塘路', '西湖路'],
  定风波: ['定风流', '定风波令', '卷春空', '醉琼枝'],
  如梦令: ['忆仙姿', '宴桃源', '比梅'],
  一剪梅: ['一翦梅', '腊梅香', '玉簟秋'],
  醉花阴: ['睡花阴令'],
  点绛唇: ['点樱桃', '十八香', '南浦月', '沙头雨', '寻瑶草'],
  南乡子: ['好离乡', '蕉叶怨'],
  相见欢: ['乌夜啼', '秋夜月', '上西楼', '西楼子', '忆真妃', '月上瓜洲'],
  渔家傲: ['吴门柳', '荆溪咏', '游仙关'],
  踏莎行: ['喜朝天', '柳长春', '踏雪行', '芳心苦', '惜余春'],
  忆江南: ['望江南', '梦江南', '江南好', '谢秋娘', '春去也', '望江梅'],
  长相思: ['双红豆', '吴山青', '山渐青', '忆多娇', '长相思令'],
  采桑子: ['丑奴儿', '丑奴儿令', '罗敷媚', '罗敷艳歌'],
  玉楼春: ['木兰花', '春晓曲', '惜春容', '西湖曲', '归朝欢令'],
  声声慢: ['胜胜慢', '凤求凰', '寒松叹', '人在楼上'],
  雨霖铃: ['雨淋铃'],
  八声甘州: ['甘州', '潇潇雨', '宴瑶池'],
  苏幕遮: ['鬓云松令', '云雾敛'],
  少年游: ['玉腊梅枝', '小阑干'],
  破阵子: ['十拍子'],
  诉衷情: ['桃花水', '诉衷情令', '渔父家风'],
  生查子: ['楚云深', '梅和柳', '晴色入青山', '陌上郎'],
  谒金门: ['空相忆', '花自落', '垂杨碧', '出塞', '东风吹酒面', '不怕醉'],
  天仙子: ['万年枝'],
  风入松: ['远山横'],
  唐多令: ['糖多令', '南楼令', '箜篌曲'],
  小重山: ['小重山令', '柳色新', '群玉轩'],
  高阳台: ['庆春宫', '庆宫春'],
  疏影: ['绿意', '解佩环'],
  暗香: ['红情'],
  齐天乐: ['台城路', '五福降中天', '如此江山'],
  贺新郎: ['金缕曲', '乳燕飞', '貂裘换酒', '贺新凉', '金缕歌'],
  摸鱼儿: ['摸鱼子', '买陂塘', '迈陂塘', '双蕖怨', '山鬼谣'],
  烛影摇红: ['忆故人', '归去曲', '玉珥坠金环'],
  眼儿媚: ['秋波媚', '小阑干'],
  千秋岁: ['千秋节'],
  乌夜啼: ['圣无忧', '锦堂春'],
  减字木兰花: ['减兰', '木兰香', '天下乐令'],
  阮郎归: ['醉桃源', '碧桃春'],
  朝中措: ['照江梅', '芙蓉曲', '梅月圆'],
  武陵春: ['武林春', '花想容'],
  应天长: ['应天长令'],
  桂枝香: ['疏帘淡月'],
  水龙吟: ['龙吟曲', '小楼连苑', '鼓笛慢', '庄椿岁', '丰年瑞'],
  永遇乐: ['消息'],
  醉太平: ['四字令', '醉思凡', '凌波曲'],
  河传: ['月照梨花', '庆同天'],
  杨柳枝: ['柳枝'],
  竹枝: ['竹枝词'],
  浪淘沙: ['卖花声', '过龙门', '浪淘沙令'],
  忆王孙: ['豆叶黄', '阑干万里心', '怨王孙', '画娥眉', '独脚令'],
  风流子: ['内家娇'],
  // 折丹桂 of 50 characters stays a tune of its own; of 56 it is 步蟾宫.
  步蟾宫: ['折丹桂', '钓台词'],
};

// The corpus's mark of a poem whose tune name is lost.
const UNKNOWN_TUNE = '失调名';

// Pieces of a court entertainment's programme, not tunes: the address
// (致语, 乐语, 念语), the recited verse (口号) and the calls that lead the
// dancers in and out (勾队, 放队, 遣队). 王义山's 乐语 are 蝶恋花 and others
// under the programme's heading.
const NOT_TUNES = ['乐语', '致语', '念语', '口号', '勾队', '放队', '遣队'];

// Corpus names that are not tune names. Labels: 自度曲 (a tune of the
// poet's own making: 琵琶仙・自度曲), 琴调 (the qin mode: 琴调相思引 is
// 相思引), 小品 (a short piece: 醉吟商小品・小品); the tune is the name beside
// the label, and a poem with a label alone has no tune name. Titles of one
// piece: 西湖念语 (the prose preface to 欧阳修's West Lake 采桑子), 秋日田父辞
// (the title of 高翥's poem).
const NOT_TUNE_NAMES = new Set(['自度曲', '琴调', '小品', '西湖念语', '秋日田父辞', ...NOT_TUNES]);

// Names the corpus cut short to their first character, restored from the
// poets' titles; no tune name has one character, so any other such name (红)
// names no tune.
const SHORTENED = new Map([
  ['大', '大酺'],
  ['双', '双鸂鶒'],
  ['凌', '凌歊'],
]);

// Misprinted titles of the corpus, each the tune of the title it misprints
// (李持正's 人月园 is 人月圆, 刘辰翁's 归朝歌 归朝欢): the misprint stays an
// other name of the tune, as a poet may find it printed.
const MISPRINTED_TITLES = new Map([
  ['人月园', '人月圆'],
  ['归朝歌', '归朝欢'],
]);

const isPlainName = (name) => name !== '' && [...name].every(isHan);

// The characters after the last one that is not Chinese.
function hanTail(name) {
  const chars = [...name];
  let start = chars.length;
  while (start > 0 && isHan(chars[start - 1])) start--;
  return chars.slice(start).join('');
}

// A name holding quotation marks, placeholders or other signs is the tune
// written after the last of them when the corpus uses that as a name of its
// own (“僮至”念奴娇 is 念奴娇); else it names no tune (□□□).
function repairedName(name, plainNames) {
  const tail = hanTail(name);
  const tune = isPlainName(name) ? name : tail && plainNames.has(tail) ? tail : '';
  return [...tune].length === 1 ? SHORTENED.get(tune) || '' : tune;
}

// Returns the function that gives the tune names of a corpus name "A・B",
// repaired, without the names that are not tune names.
function nameReader(rhythmics) {
  const plainNames = new Set(rhythmics.flatMap((r) => r.split('・')).filter(isPlainName));
  return (rhythmic) =>
    rhythmic
      .split('・')
      .map((name) => repairedName(name, plainNames))
      .filter((name) => name && !NOT_TUNE_NAMES.has(name));
}

// The tune is the last of a poem's names. A tune whose corpus name is a
// variant spelling of a common title is filed under the common title (the
// corpus writes 一剪梅・一翦梅). Returns the function that gives the tune
// title of a poem's names (from nameReader).
function titleResolver(nameLists) {
  const spellingOf = new Map();
  for (const parts of nameLists) {
    const tune = parts[parts.length - 1];
    const common = parts.find((p) => COMMON.has(p));
    if (parts.length > 1 && common && !COMMON.has(tune) && !spellingOf.has(tune)) spellingOf.set(tune, common);
  }
  return (parts) => {
    if (!parts.length) return UNKNOWN_TUNE;
    const printed = parts[parts.length - 1];
    const tune = MISPRINTED_TITLES.get(printed) || printed;
    return spellingOf.get(tune) || tune;
  };
}

// A corpus title that is a well-known other name of a common tune is that
// tune when its poems mostly have the tune's principal length (思佳客 of 55
// characters is 鹧鸪天). Other names that are common titles themselves
// (乌夜啼, 木兰花) keep their own bodies. Only the derivation's poems count.
function fileOtherNamesUnderTunes(poems, counted) {
  const principal = principalLengths(poems.filter(counted));
  const tuneOf = new Map();
  for (const [tune, others] of Object.entries(KNOWN_OTHER_NAMES)) {
    for (const name of others) {
      if (!COMMON.has(name) && principal.has(name) && principal.get(name) === principal.get(tune)) tuneOf.set(name, tune);
    }
  }
  for (const p of poems) p.title = tuneOf.get(p.title) || p.title;
}

// The most attested length of each title's poems (the longer among equals).
function principalLengths(poems) {
  const counts = new Map();
  for (const p of poems) {
    if (!counts.has(p.title)) counts.set(p.title, new Map());
    const byLength = counts.get(p.title);
    byLength.set(p.count, (byLength.get(p.count) || 0) + 1);
  }
  const out = new Map();
  for (const [title, byLength] of counts) {
    out.set(title, [...byLength].sort((a, b) => b[1] - a[1] || b[0] - a[0])[0][0]);
  }
  return out;
}

// One name entry per tune title that has bodies. Other names come from the
// corpus (most used first), from the well-known names of common tunes, and
// from the titles filed under a tune (filed: [title, tune] pairs).
function buildNameEntries(titles, poems, filed) {
  const corpusNames = new Map();
  for (const p of poems) {
    for (const name of p.names) {
      if (name === p.title) continue;
      if (!corpusNames.has(p.title)) corpusNames.set(p.title, new Map());
      const m = corpusNames.get(p.title);
      m.set(name, (m.get(name) || 0) + 1);
    }
  }
  return titles.map((title) => {
    const fromCorpus = [...(corpusNames.get(title) || new Map())]
      .sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1))
      .map(([name]) => name);
    const known = KNOWN_OTHER_NAMES[title] || [];
    const filedHere = filed.filter(([, tune]) => tune === title).map(([name]) => name);
    const all = [...new Set([...known.slice(0, 1), ...fromCorpus, ...known, ...filedHere])].filter((n) => n !== title);
    return {
      title,
      other: all[0] || '',
      aliases: all.slice(1).map((name) => ({ title: name, other: '' })),
    };
  });
}

module.exports = {
  COMMON_TITLES,
  COMMON,
  KNOWN_OTHER_NAMES,
  UNKNOWN_TUNE,
  nameReader,
  titleResolver,
  fileOtherNamesUnderTunes,
  buildNameEntries,
};
