// Later written forms of 廣韻 characters that neither Unihan nor OpenCC links
// to the form the book uses: 瀟 of 瀟湘 is written 潚 (蕭韻, 水名), 魂 is
// written 䰟. Each stands for the readings named here only, not for every
// reading of its 廣韻 form (潚 is also 屋韻 "深清也"), so it becomes a 字頭
// of those 小韻, listed right after the character it stands for.
//
// later form, its 廣韻 form, the 小韻 (by number) where that form means it
const LATER_FORMS = [
  ['魂', '䰟', [483]], // 魂魄
  ['瀟', '潚', [648]], // 水名, 瀟湘
  ['韓', '𩏑', [507]], // 亦作韓
  ['卮', '巵', [87]], // 酒器
  ['蒂', '蔕', [2362]], // 草木綴實
  ['懨', '懕', [1119]], // 安也, 懨懨
  ['聯', '聮', [613]], // 聮綿不絕
  ['崑', '崐', [484]], // 崐崘山名
  ['敧', '攲', [107]], // 去奇切, 攲斜
  ['撐', '橕', [870]], // 丑庚切, 橕柱
  ['髭', '頿', [114]], // 俗作髭
  ['烹', '亨', [874]], // 煑也俗作烹
  ['享', '亯', [1811]], // 亨: 上同亦作享
  ['樣', '㨾', [2893]], // 式㨾
  ['煉', '鍊', [2701]], // 鍊金
  ['鶒', '𪀦', [3697]], // 鸂𪀦
  ['鶗', '鷤', [301, 2365]], // 鷤鴂, 又音啼
  ['䕷', '醿', [93]], // 酴醿
];

// The entries of the book with an entry for each later form after the entry
// of its 廣韻 form. A pair the book does not hold is an error: the table must
// follow the source.
export function withLaterForms(entries) {
  const wanted = new Map();
  for (const [later, head, xiaoyun] of LATER_FORMS) {
    for (const x of xiaoyun) wanted.set(`${head}${x}`, later);
  }
  const out = [];
  for (const e of entries) {
    out.push(e);
    const key = `${e.head}${e.xiaoyun}`;
    const later = wanted.get(key);
    if (later === undefined) continue;
    out.push({ ...e, head: later });
    wanted.delete(key);
  }
  if (wanted.size) throw new Error(`later forms without their 廣韻 entry: ${[...wanted.keys()].join(' ')}`);
  return out;
}
