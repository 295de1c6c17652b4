// The tables of the reading chain (fanqie, fantoqie, hanzifj, fanjian,
// renamemap) and the modern readings (hanzi).
import { toneOfRhyme } from './rhymebooks.mjs';

const TONE_LETTER = { ping: 'a', shang: 'b', qu: 'c', ru: 'd' };
const KAIHE_LETTER = { 開: 'k', 合: 'h' };
const DENG_DIGIT = { 一: '1', 二: '2', 三: '3', 四: '4' };

const byCodePoint = (a, b) => a.codePointAt(0) - b.codePointAt(0);

// One row per 小韻 of the book; its status is taken from the first entry
// that has one (a few entries of the source carry none).
export function fanqieRows(entries) {
  const rows = new Map();
  for (const e of entries) {
    const row = rows.get(e.xiaoyun);
    if (row && row.shengmu) continue;
    rows.set(e.xiaoyun, {
      id: e.xiaoyun,
      fanqie: e.fanqie,
      shengmu: e.initial,
      yunmu: e.yunmu,
      soundLevel: TONE_LETTER[toneOfRhyme(e.yunmu)],
      she: e.she,
      kaihe: KAIHE_LETTER[e.hu] ?? '',
      level: DENG_DIGIT[e.deng] ?? '',
    });
  }
  return [...rows.values()].sort((a, b) => a.id - b.id);
}

// Every distinct 字頭 gets an id in the order of its first entry.
export function headIds(entries) {
  const ids = new Map();
  for (const e of entries) if (!ids.has(e.head)) ids.set(e.head, ids.size + 1);
  return ids;
}

export function fantoqieRows(entries, ids) {
  const seen = new Set();
  const rows = [];
  for (const e of entries) {
    const key = e.head + e.xiaoyun;
    if (seen.has(key)) continue;
    seen.add(key);
    rows.push({ zitou: e.head, fanqieId: e.xiaoyun, zitouId: ids.get(e.head) });
  }
  return rows;
}

// Simplified forms that also write a character neither OpenCC nor Unihan
// links them to: 缲 is written for 繅 in 缲车 and 缲丝 (sāo, as 缫).
export const ALSO_WRITES = new Map([['缲', ['繅']]]);

// Simplified → traditional pairs. A simplified form that is a traditional
// character in its own right (后, 干, 里) keeps itself first, so its own
// readings win; then OpenCC's choice, then the other forms Unihan knows,
// then those of ALSO_WRITES.
export function fanjianRows(opencc, unihan) {
  const simplified = new Set([...opencc.toTraditional.keys()]);
  for (const [ch, forms] of unihan.traditional) {
    if (forms.some((f) => f !== ch)) simplified.add(ch);
  }
  const rows = [];
  for (const s of [...simplified].sort(byCodePoint)) {
    const unihanForms = unihan.traditional.get(s) ?? [];
    const ordered = [];
    if (unihanForms.includes(s)) ordered.push(s);
    if (opencc.toTraditional.has(s)) ordered.push(opencc.toTraditional.get(s));
    ordered.push(...unihanForms, ...(ALSO_WRITES.get(s) ?? []));
    const forms = [...new Set(ordered)];
    if (forms.length === 1 && forms[0] === s) continue;
    for (const t of forms) rows.push({ jianti: s, fanti: t });
  }
  return rows;
}

// Variant forms that are neither a 字頭 nor a simplified form (those go
// through fanjian), each with the 字頭 it stands for: compatibility
// ideographs, regional and Japanese forms and Unihan's z-variants, then
// Unihan's semantic variants (full, then partial) where the two characters
// share a modern syllable; the first source that names a 字頭 wins.
export function variantHeads(ids, simplifiedForms, opencc, unihan, compatibility) {
  const syllables = modernSyllables(unihan);
  const out = new Map();
  const offer = (variant, head) => {
    if (variant === head || ids.has(variant) || simplifiedForms.has(variant)) return;
    if (ids.has(head) && !out.has(variant)) out.set(variant, head);
  };
  const offerIfSounding = (variant, head) => {
    const own = syllables(variant);
    if (syllables(head).some((s) => own.includes(s))) offer(variant, head);
  };
  for (const ch of compatibility) offer(ch, ch.normalize('NFC'));
  for (const table of opencc.regional) for (const [v, h] of table) offer(v, h);
  for (const [v, heads] of unihan.zVariants) for (const h of heads) offer(v, h);
  for (const table of [unihan.semanticVariants, unihan.specializedSemanticVariants]) {
    for (const [v, heads] of table) for (const h of heads) offerIfSounding(v, h);
  }
  return new Map([...out].sort(([a], [b]) => byCodePoint(a, b)));
}

// Every pinyin syllable, without its tone, that Unihan gives a character.
function modernSyllables(unihan) {
  const fields = [...unihan.readings.values()];
  return (ch) => [...new Set(fields.flatMap((t) => (t.has(ch) ? pinyinList(t.get(ch)) : [])))]
    .map((p) => p.normalize('NFD').replace(/[\u0300-\u036f]/g, ''));
}

export function renamemapRows(variants) {
  return [...variants].map(([chr, fanti]) => ({ chr, fanti }));
}

// The written forms of each 字頭: its variants (traditional forms that are no
// 字頭 themselves) and the simplified forms of both. The first simplified form
// of a character is OpenCC's (or the character itself); further simplified
// forms from Unihan and from the simplified → traditional pairs are kept only
// when they are no 字頭, which keep their own readings.
export class WrittenForms {
  constructor(ids, opencc, unihan, fanjian, variants) {
    this.ids = ids;
    this.variants = new Map();
    for (const [variant, head] of variants) pushTo(this.variants, head, variant);
    const simplifiedAlso = new Map();
    for (const [traditional, forms] of unihan.simplified) {
      for (const f of forms) if (!ids.has(f)) pushTo(simplifiedAlso, traditional, f);
    }
    for (const { jianti, fanti } of fanjian) if (!ids.has(jianti)) pushTo(simplifiedAlso, fanti, jianti);
    this.simplifiedOf = (ch) =>
      [...new Set([opencc.toSimplified.get(ch) ?? ch, ...(simplifiedAlso.get(ch) ?? [])])];
  }

  variantsOf(head) {
    return this.variants.get(head) ?? [];
  }

  traditionalForms(head) {
    return [head, ...this.variantsOf(head)];
  }

  simplifiedForms(head) {
    return [...new Set(this.traditionalForms(head).flatMap(this.simplifiedOf))];
  }
}

function pushTo(map, key, value) {
  if (!map.has(key)) map.set(key, []);
  map.get(key).push(value);
}

// Each 字頭 that has other written forms, followed by those forms, all under
// the 字頭's id. A form that is a 字頭 itself keeps its own readings and is
// not listed; a form shared by several 字頭 goes with the first.
export function hanzifjRows(forms) {
  const assigned = new Set();
  const rows = [];
  for (const [head, id] of forms.ids) {
    const own = [...forms.traditionalForms(head), ...forms.simplifiedForms(head)]
      .filter((f) => !forms.ids.has(f) && !assigned.has(f));
    if (own.length === 0) continue;
    rows.push({ char: head, zitouId: id });
    for (const f of new Set(own)) {
      assigned.add(f);
      rows.push({ char: f, zitouId: id });
    }
  }
  return rows;
}

const TONE_MARKS = { '\u0304': 1, '\u0301': 2, '\u030C': 3, '\u0300': 4 };

// Modern tone number of a pinyin syllable written with tone marks; 5 for the
// neutral tone.
export function pinyinTone(syllable) {
  for (const c of syllable.normalize('NFD')) if (TONE_MARKS[c]) return TONE_MARKS[c];
  return 5;
}

// Pinyin of the Unihan reading fields: "kān kàn" (kMandarin),
// "0632.020:kān 0633.060:kàn" (kXHC1983, kTGHZ2013),
// "42280.040:sī,sāi" (kHanyuPinyin).
function pinyinList(value) {
  const out = [];
  for (const item of value.split(' ')) {
    const readings = item.includes(':') ? item.slice(item.lastIndexOf(':') + 1) : item;
    out.push(...readings.split(','));
  }
  return out.filter(Boolean).map((p) => p.normalize('NFC'));
}

// One row per modern reading: the readings of the two dictionaries of the
// present-day language and the customary one (kMandarin); a character that
// none of them gives a toned reading takes those of the 漢語大字典
// (kHanyuPinyin). Neutral-tone readings get no row: they say nothing about
// level or oblique.
export function hanziRows(unihan) {
  const r = unihan.readings;
  const modern = [r.get('kTGHZ2013'), r.get('kXHC1983'), r.get('kMandarin')];
  const dazidian = r.get('kHanyuPinyin');
  const toned = (sounds) => [...new Set(sounds)].filter((s) => pinyinTone(s) !== 5);
  const chars = new Set([...modern.flatMap((t) => [...t.keys()]), ...dazidian.keys()]);
  const rows = [];
  // The checks ask modern readings only of characters below U+A000; the
  // supplementary planes would only make the file slower to load.
  const basicPlane = (ch) => ch.codePointAt(0) <= 0xffff;
  for (const ch of [...chars].filter(basicPlane).sort(byCodePoint)) {
    let sounds = toned(modern.flatMap((t) => (t.has(ch) ? pinyinList(t.get(ch)) : [])));
    if (sounds.length === 0 && dazidian.has(ch)) sounds = toned(pinyinList(dazidian.get(ch)));
    for (const sound of sounds) rows.push({ char: ch, sound, level: pinyinTone(sound) });
  }
  return rows;
}
