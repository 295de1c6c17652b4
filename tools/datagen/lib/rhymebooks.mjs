// The two rhyme books as merges of the 206 rhymes (韻目) of the 廣韻.

// The 206 rhymes by tone, in the order of the book.
const RHYMES_BY_TONE = {
  ping: '東冬鍾江支脂之微魚虞模齊佳皆灰咍真諄臻文欣元魂痕寒桓刪山先仙蕭宵肴豪歌戈麻陽唐庚耕清青蒸登尤侯幽侵覃談鹽添咸銜嚴凡',
  shang: '董腫講紙旨止尾語麌姥薺蟹駭賄海軫準吻隱阮混很旱緩潸產銑獮篠小巧晧哿果馬養蕩梗耿靜迥拯等有厚黝寑感敢琰忝儼豏檻范',
  qu: '送宋用絳寘至志未御遇暮霽祭泰卦怪夬隊代廢震稕問焮願慁恨翰換諫襇霰線嘯笑效号箇過禡漾宕映諍勁徑證嶝宥候幼沁勘闞豔㮇釅陷鑑梵',
  ru: '屋沃燭覺質術櫛物迄月沒曷末黠鎋屑薛藥鐸陌麥昔錫職德緝合盍葉怗洽狎業乏',
};

const TONE_OF_RHYME = new Map();
for (const [tone, rhymes] of Object.entries(RHYMES_BY_TONE)) {
  for (const r of rhymes) TONE_OF_RHYME.set(r, tone);
}

// Places of the rhymes in a book: every one of the 206 rhymes in exactly one
// place, except those the book splits by syllable.
function placesOfRhymes(bookName, lists, exempt = '') {
  const places = new Map();
  lists.forEach((rhymes, place) => {
    for (const r of rhymes) {
      if (!TONE_OF_RHYME.has(r) || places.has(r)) throw new Error(`${bookName}: bad or repeated rhyme ${r}`);
      places.set(r, place);
    }
  });
  for (const r of TONE_OF_RHYME.keys()) {
    if (!places.has(r) && !exempt.includes(r)) throw new Error(`${bookName} lacks the rhyme ${r}`);
  }
  return places;
}

export function toneOfRhyme(yunmu) {
  const tone = TONE_OF_RHYME.get(yunmu);
  if (!tone) throw new Error(`unknown rhyme ${yunmu}`);
  return tone;
}

// 平水韵: the 106 groups in their canonical order, each the 廣韻 rhymes it merges.
export const PINGSHUI = [
  // 上平
  ['一东', '東'], ['二冬', '冬鍾'], ['三江', '江'], ['四支', '支脂之'], ['五微', '微'],
  ['六鱼', '魚'], ['七虞', '虞模'], ['八齐', '齊'], ['九佳', '佳皆'], ['十灰', '灰咍'],
  ['十一真', '真諄臻'], ['十二文', '文欣'], ['十三元', '元魂痕'], ['十四寒', '寒桓'], ['十五删', '刪山'],
  // 下平
  ['一先', '先仙'], ['二萧', '蕭宵'], ['三肴', '肴'], ['四豪', '豪'], ['五歌', '歌戈'],
  ['六麻', '麻'], ['七阳', '陽唐'], ['八庚', '庚耕清'], ['九青', '青'], ['十蒸', '蒸登'],
  ['十一尤', '尤侯幽'], ['十二侵', '侵'], ['十三覃', '覃談'], ['十四盐', '鹽添嚴'], ['十五咸', '咸銜凡'],
  // 上声
  ['一董', '董'], ['二肿', '腫'], ['三讲', '講'], ['四纸', '紙旨止'], ['五尾', '尾'],
  ['六语', '語'], ['七麌', '麌姥'], ['八荠', '薺'], ['九蟹', '蟹駭'], ['十贿', '賄海'],
  ['十一轸', '軫準'], ['十二吻', '吻隱'], ['十三阮', '阮混很'], ['十四旱', '旱緩'], ['十五潸', '潸產'],
  ['十六铣', '銑獮'], ['十七篠', '篠小'], ['十八巧', '巧'], ['十九皓', '晧'], ['二十哿', '哿果'],
  ['二十一马', '馬'], ['二十二养', '養蕩'], ['二十三梗', '梗耿靜'], ['二十四迥', '迥拯等'], ['二十五有', '有厚黝'],
  ['二十六寝', '寑'], ['二十七感', '感敢'], ['二十八俭', '琰忝儼'], ['二十九豏', '豏檻范'],
  // 去声
  ['一送', '送'], ['二宋', '宋用'], ['三绛', '絳'], ['四寘', '寘至志'], ['五未', '未'],
  ['六御', '御'], ['七遇', '遇暮'], ['八霁', '霽祭'], ['九泰', '泰'], ['十卦', '卦怪夬'],
  ['十一队', '隊代廢'], ['十二震', '震稕'], ['十三问', '問焮'], ['十四愿', '願慁恨'], ['十五翰', '翰換'],
  ['十六谏', '諫襇'], ['十七霰', '霰線'], ['十八啸', '嘯笑'], ['十九效', '效'], ['二十号', '号'],
  ['二十一个', '箇過'], ['二十二祃', '禡'], ['二十三漾', '漾宕'], ['二十四敬', '映諍勁'], ['二十五径', '徑證嶝'],
  ['二十六宥', '宥候幼'], ['二十七沁', '沁'], ['二十八勘', '勘闞'], ['二十九艳', '豔㮇釅'], ['三十陷', '陷鑑梵'],
  // 入声
  ['一屋', '屋'], ['二沃', '沃燭'], ['三觉', '覺'], ['四质', '質術櫛'], ['五物', '物迄'],
  ['六月', '月沒'], ['七曷', '曷末'], ['八黠', '黠鎋'], ['九屑', '屑薛'], ['十药', '藥鐸'],
  ['十一陌', '陌麥昔'], ['十二锡', '錫'], ['十三职', '職德'], ['十四缉', '緝'], ['十五合', '合盍'],
  ['十六枼', '葉怗'], ['十七洽', '洽狎業乏'],
];

const PINGSHUI_OF_RHYME = placesOfRhymes('平水韵', PINGSHUI.map(([, rhymes]) => rhymes));

export function pingshuiGroupOf(entry) {
  return PINGSHUI_OF_RHYME.get(entry.yunmu);
}

// 词林正韵: the 19 parts over the 廣韻 rhymes. Parts 1–14 list their level,
// rising and departing rhymes; parts 15–19 are the entering rhymes.
const CILIN_PARTS = [
  '東冬鍾董腫送宋用',
  '江陽唐講養蕩絳漾宕',
  '支脂之微齊灰紙旨止尾薺賄寘至志未霽祭隊廢',
  '魚虞模語麌姥御遇暮',
  '皆咍蟹駭海怪夬代',
  '真諄臻文欣魂痕軫準吻隱混很震稕問焮慁恨',
  '元寒桓刪山先仙阮旱緩潸產銑獮願翰換諫襇霰線',
  '蕭宵肴豪篠小巧晧嘯笑效号',
  '歌戈哿果箇過',
  '麻馬禡',
  '庚耕清青蒸登梗耿靜迥拯等映諍勁徑證嶝',
  '尤侯幽有厚黝宥候幼',
  '侵寑沁',
  '覃談鹽添咸銜嚴凡感敢琰忝儼豏檻范勘闞豔㮇釅陷鑑梵',
  '屋沃燭',
  '覺藥鐸',
  '質術櫛陌麥昔錫職德緝',
  '物迄月沒曷末黠鎋屑薛葉怗',
  '合盍業洽狎乏',
];

const CILIN_INDEX_OF_RHYME = placesOfRhymes('词林正韵', CILIN_PARTS, '佳卦泰');

// Three rhymes are split between two parts by the medial: 佳 and 卦 give
// their 合口 syllables to part 10 (with 麻), the rest to part 5; 泰 gives its
// 開口 syllables to part 5, the rest to part 3. Labial initials carry no
// 開合 in the source; they follow their later reading (貝沛 -ei: part 3;
// 牌賣派 -ai: part 5).
function splitPart(entry) {
  switch (entry.yunmu) {
    case '佳':
    case '卦':
      return entry.hu === '合' ? 10 : 5;
    case '泰':
      return entry.hu === '開' ? 5 : 3;
    default:
      return undefined;
  }
}

// Characters of 開口 佳 and of 夬 that ci poets rhyme with 麻 (天涯, 說話):
// they stand in part 10 as well as in part 5.
const ALSO_IN_PART_10 = new Map([
  ['佳', '佳涯崖厓娃洼哇'],
  ['夬', '話'],
]);

// The labial syllables of 有 and 厚 (母 畝 牡 婦 負 阜) rhyme with 魚虞 in ci.
const LABIALS = '幫滂並明';
function labialYou(entry) {
  return (entry.yunmu === '有' || entry.yunmu === '厚') && LABIALS.includes(entry.initial);
}

export function cilinParts(entry) {
  const part = splitPart(entry) ?? (labialYou(entry) ? 4 : CILIN_INDEX_OF_RHYME.get(entry.yunmu) + 1);
  const parts = [part];
  if (ALSO_IN_PART_10.get(entry.yunmu)?.includes(entry.head)) parts.push(10);
  return parts;
}

// Group index of a part and tone: two groups (level, oblique) for parts 1–14,
// then one entering group for each of the parts 15–19.
export function cilinIndex(part, tone) {
  if (part >= 15) return part + 13;
  return (part - 1) * 2 + (tone === 'ping' ? 0 : 1);
}

export function cilinGroupsOf(entry) {
  const tone = toneOfRhyme(entry.yunmu);
  return cilinParts(entry).map((part) => cilinIndex(part, tone));
}

const PART_NAMES = '一二三四五六七八九十'.split('');
function partName(part) {
  const tens = part >= 10 ? (part >= 20 ? PART_NAMES[Math.floor(part / 10) - 1] : '') + '十' : '';
  const units = part % 10 ? PART_NAMES[(part % 10) - 1] : '';
  return `第${tens}${units}部`;
}

// A short name of each of the 33 groups, for people reading the file.
export function cilinGroupNames() {
  const names = [];
  for (let part = 1; part <= 14; part++) names.push(partName(part) + '平声', partName(part) + '仄声');
  for (let part = 15; part <= 19; part++) names.push(partName(part) + '入声');
  return names;
}
