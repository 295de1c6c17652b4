// Checks the generated data folder against well-known facts, with the lookup
// rules of the engine: a character is in a group when its bytes occur in the
// group's simplified or traditional list; 词林正韵 group i is level when it is
// even and below 28; 平水韵 groups 0–29 are level.
//
//   node sanity.mjs [DIR]
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readingChain, verdict } from './lib/chain.mjs';

const dir = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'data');
const read = (name) => JSON.parse(readFileSync(join(dir, name), 'utf8'));

const cilin = read('yun_cilin.json').groups;
const pingshui = read('yun_pingshui.json').groups;
const formats = read('shi_formats.json').formats;
const fanqie = read('fanqie.json').items;
const fantoqie = read('fantoqie.json').items;
const hanzifj = read('hanzifj.json').items;
const fanjian = read('fanjian.json').items;
const renamemap = read('renamemap.json').items;
const hanzi = read('hanzi.json').items;

const failures = [];
let checks = 0;
function expect(ok, what) {
  checks++;
  if (!ok) failures.push(what);
}

const groupsHolding = (groups, ch) =>
  groups.flatMap((g, i) => (g.simplified.includes(ch) || g.traditional.includes(ch) ? [i] : []));
const PART = (i) => (i < 28 ? Math.floor(i / 2) + 1 : i - 13);
const PS_NAMES = pingshui.map((g) => g.name);

function shiSign(ch) {
  const ci = groupsHolding(cilin, ch);
  if (ci.length) return { ping: ci.some((i) => i < 28 && i % 2 === 0), ze: ci.some((i) => i >= 28 || i % 2 === 1) };
  const ps = groupsHolding(pingshui, ch);
  return { ping: ps.some((d) => d <= 29), ze: ps.some((d) => d >= 30) };
}
const shiTone = (ch) => { const s = shiSign(ch); return (s.ping ? 2 : 0) + (s.ze ? 1 : 0); };
const shiSameYun = (a, b) =>
  groupsHolding(cilin, a).some((x) => groupsHolding(cilin, b).some((y) => PART(x) === PART(y))) ||
  groupsHolding(pingshui, a).some((x) => groupsHolding(pingshui, b).includes(x));

// The shi check of the engine, reduced to its verdict.
function shiOk(text) {
  const lines = text.split(/[^\p{Script=Han}]+/u).filter(Boolean).map((l) => [...l]);
  const yan = lines[0].length;
  let best = null;
  for (const f of formats.filter((f) => f.yan === yan && f.lines === lines.length)) {
    let hit = 0;
    f.pattern.forEach((row, r) => row.forEach((v, p) => {
      const t = shiTone(lines[r][p]);
      if (!isFree(yan, p) && (t === v || t === 3)) hit++;
    }));
    if (!best || hit > best.hit) best = { f, hit };
  }
  const tonesFit = lines.every((line, r) => best.f.pattern[r].every((v, p) => {
    const t = shiTone(line[p]);
    return t === 0 || t === 3 || (isFree(yan, p) && p !== yan - 1) || t === v;
  }));
  const feet = lines.filter((_, i) => i % 2 === 1 || (i === 0 && best.f.yun[0])).map((l) => l[l.length - 1]);
  const rhymes = feet.slice(1).every((c) => shiSameYun(feet[0], c));
  return { ok: tonesFit && rhymes, title: best.f.title };
}
const isFree = (yan, p) => (yan === 5 ? p === 0 || p === 2 : p === 0 || p === 2 || p === 4);

const zhongGuYun = readingChain({ renamemap, fanjian, hanzifj, fantoqie, fanqie });
function hanziYun(ch) {
  const rows = hanzi.filter((r) => r.char === ch);
  return verdict(rows.some((r) => r.level <= 2), rows.some((r) => r.level > 2));
}

// --- the form of the files ---
expect(cilin.length === 33, '33 groups of 词林正韵');
expect(pingshui.length === 106, '106 groups of 平水韵');
const ascii = /[\x00-\x7f]/;
for (const g of [...cilin, ...pingshui]) {
  expect(!ascii.test(g.simplified + g.traditional), `no ASCII in the lists of ${g.name}`);
}
expect(formats.length === 160, '160 shi formats');
expect(hanzi.every((r) => r.level >= 1 && r.level <= 4), 'hanzi levels 1–4');
expect(fanqie.every((r) => 'abcd'.includes(r.soundLevel)), 'fanqie soundLevel a–d');

// --- well-known characters ---
const PART_NAMES = ['', '一', '二', '三', '四', '五', '六', '七', '八', '九', '十', '十一', '十二', '十三', '十四', '十五', '十六', '十七', '十八', '十九'];
const cases = [
  // char, 词林正韵 parts, a 平水韵 group, shi tone (1 oblique, 2 level, 3 both), entering
  ['东', [1], '一东', 2, false], ['東', [1], '一东', 2, false],
  ['月', [18], '六月', 1, true], ['看', [7], '十四寒', 3, false], ['思', [3], '四支', 3, false],
  ['杯', [3], '十灰', 2, false], ['来', [5], '十灰', 2, false], ['家', [10], '六麻', 2, false],
  ['十', [17], '十四缉', 1, true], ['白', [17], '十一陌', 1, true], ['国', [17], '十三职', 1, true],
  ['花', [10], '六麻', 2, false], ['春', [6], '十一真', 2, false], ['风', [1], '一东', 2, false],
  ['外', [3], '九泰', 1, false], ['带', [5], '九泰', 1, false], ['挂', [10], '十卦', 1, false],
  ['涯', [5, 10], '九佳', 2, false], ['元', [7], '十三元', 2, false], ['门', [6], '十三元', 2, false],
  ['叶', [18], '十六枼', 1, true], ['业', [19], '十七洽', 1, true], ['觉', [8, 16], '三觉', 1, true],
  // later forms of 廣韻 characters, with only the reading they stand for (潚 is also 屋韻)
  ['潇', [8], '二萧', 2, false], ['瀟', [8], '二萧', 2, false], ['魂', [6], '十三元', 2, false],
];
for (const [ch, parts, ps, tone, ru] of cases) {
  const groups = groupsHolding(cilin, ch);
  const got = [...new Set(groups.map(PART))];
  expect(parts.every((p) => got.includes(p)), `${ch} in 第${parts.map((p) => PART_NAMES[p])}部 (got ${got})`);
  expect(groupsHolding(pingshui, ch).some((d) => PS_NAMES[d] === ps), `${ch} in ${ps}`);
  expect(shiTone(ch) === tone, `${ch} shi tone ${tone} (got ${shiTone(ch)})`);
  expect(groups.some((i) => i >= 28) === ru, `${ch} entering: ${ru}`);
}

// --- the fallback readings ---
for (const [ch, zg, modern] of [['東', 'P', 'P'], ['后', 'Z', 'Z'], ['为', 'F', 'F'], ['们', '', 'P'], ['峰', 'P', 'P'], ['看', 'F', 'F']]) {
  expect(zhongGuYun(ch) === zg, `zhongGuYun ${ch} = ${zg} (got ${zhongGuYun(ch)})`);
  expect(hanziYun(ch) === modern, `hanziYun ${ch} = ${modern} (got ${hanziYun(ch)})`);
}

// --- shi ---
const chunwang = '国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。';
const r1 = shiOk(chunwang);
expect(r1.ok && r1.title === '五言律诗·仄起首句不入韵', `春望 ok (got ${JSON.stringify(r1)})`);
expect(!shiOk('床前明月光，疑是地上霜。举头望明月，低头思故乡。').ok, '静夜思 not regulated');
// Regulated poems of the Tang that must pass.
for (const [name, text] of [
  ['杜甫《绝句》', '两个黄鹂鸣翠柳，一行白鹭上青天。窗含西岭千秋雪，门泊东吴万里船。'],
  ['王维《山居秋暝》', '空山新雨后，天气晚来秋。明月松间照，清泉石上流。竹喧归浣女，莲动下渔舟。随意春芳歇，王孙自可留。'],
  ['杜甫《登高》', '风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。'],
  ['王之涣《登鹳雀楼》', '白日依山尽，黄河入海流。欲穷千里目，更上一层楼。'],
  ['李白《早发白帝城》', '朝辞白帝彩云间，千里江陵一日还。两岸猿声啼不住，轻舟已过万重山。'],
  ['李白《送友人》', '青山横北郭，白水绕东城。此地一为别，孤蓬万里征。浮云游子意，落日故人情。挥手自兹去，萧萧班马鸣。'],
  ['杜甫《闻官军收河南河北》', '剑外忽传收蓟北，初闻涕泪满衣裳。却看妻子愁何在，漫卷诗书喜欲狂。白日放歌须纵酒，青春作伴好还乡。即从巴峡穿巫峡，便下襄阳向洛阳。'],
  ['张继《枫桥夜泊》', '月落乌啼霜满天，江枫渔火对愁眠。姑苏城外寒山寺，夜半钟声到客船。'],
]) {
  const r = shiOk(text);
  expect(r.ok, `${name} ok (got ${JSON.stringify(r)})`);
}

for (const f of failures) console.log('FAIL', f);
console.log(`${checks - failures.length} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
