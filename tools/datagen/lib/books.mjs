// The two rhyme books of the data folder: the printed lists first, then the
// characters they lack, placed the way each book was made.
//
// 平水韵: the printed characters in exactly their printed rhymes, then every
// other 廣韻 character by its 廣韻 rhyme.
// 词林正韵: the printed characters in exactly their printed parts and halves;
// then the characters of the printed 平水韵 it lacks, each in the part that
// holds its 平水韵 rhyme (the rhymes the book splits divided by the
// character's 廣韻 rhyme); then every other 廣韻 character by its 廣韻 rhyme.
import {
  PINGSHUI, pingshuiGroupOf, cilinGroupsOf, cilinParts, cilinIndex, toneOfRhyme,
} from './rhymebooks.mjs';
import { distinct, groupBy } from './collect.mjs';
import { ALSO_WRITES } from './readings.mjs';

// Each group's characters in order, every character once.
class GroupLists {
  constructor(count) {
    this.traditional = Array.from({ length: count }, () => new Set());
    this.simplified = Array.from({ length: count }, () => new Set());
  }
  add(index, traditional, simplified) {
    for (const f of traditional) this.traditional[index].add(f);
    for (const f of simplified) this.simplified[index].add(f);
  }
  // how many distinct characters (either form) the lists hold
  characterCount() {
    const all = new Set();
    for (const lists of [this.traditional, this.simplified]) for (const set of lists) for (const ch of set) all.add(ch);
    return all.size;
  }
  records(names) {
    return names.map((name, i) => ({
      name,
      simplified: [...this.simplified[i]].join(''),
      traditional: [...this.traditional[i]].join(''),
    }));
  }
}

// Map of each character to the indices of the groups that list it.
const indexOfLists = (lists) =>
  groupBy(lists.flatMap((list, i) => list.map((ch) => [ch, i])), ([ch]) => ch, ([, i]) => i);

const PS_TONE = PINGSHUI.map(([, rhymes]) => toneOfRhyme(rhymes[0]));
const cilinTone = (psTone) => (psTone === 'ping' ? 'ping' : 'ze');

// The 词林正韵 groups a 平水韵 rhyme can fall in: one part, or two for the
// rhymes the book splits (and 有, whose labials go to part 4).
export const CILIN_GROUPS_OF_PS = PINGSHUI.map(([, rhymes], r) => distinct(
  [...rhymes].flatMap((yunmu) => [null, '開', '合'].flatMap((hu) =>
    [null, '幫'].flatMap((initial) => cilinParts({ yunmu, hu, initial, head: '' })))),
).map((part) => cilinIndex(part, cilinTone(PS_TONE[r]))));

// The part of a rhyme's characters that the 廣韻 does not settle: the part
// of the rhyme's first 廣韻 rhyme for a syllable with no medial.
const DEFAULT_CILIN_GROUP = PINGSHUI.map(([, rhymes], r) =>
  cilinIndex(cilinParts({ yunmu: rhymes[0], hu: null, initial: '', head: '' })[0], cilinTone(PS_TONE[r])));

export function buildBooks({ entries, forms, variants, opencc, fanjian, printedPs, printedCi }) {
  const psIndex = indexOfLists(printedPs);
  const ciIndex = indexOfLists(printedCi);
  const entriesOf = groupBy(entries, (e) => e.head);
  const traditionalOf = groupBy(fanjian, (r) => r.jianti, (r) => r.fanti);
  const headOfVariant = (ch) => variants.get(ch);
  const ownEntries = (ch) => entriesOf.get(ch) ?? entriesOf.get(headOfVariant(ch)) ?? [];

  // A character the printed 平水韵 stands for: listed, the 字頭 of a listed
  // variant form, or a simplified form whose traditional form is listed (烟
  // for 煙, 圣 for 聖: their own rare readings do not count).
  const psHeads = new Set([...psIndex.keys()].map(headOfVariant).filter(Boolean));
  const psCovers = (ch) => psIndex.has(ch) || psHeads.has(ch) || psIndex.has(opencc.toTraditional.get(ch));
  // A character the printed 词林正韵 stands for: listed, or written so in
  // simplified form.
  const ciCovers = (ch) => ciIndex.has(ch) || forms.simplifiedOf(ch).some((s) => ciIndex.has(s));
  // Whether the printed 词林正韵 puts a character where a 平水韵 rhyme would.
  const ciAgrees = (ch, r) => !ciIndex.has(ch) || ciIndex.get(ch).some((g) => CILIN_GROUPS_OF_PS[r].includes(g));

  // Written forms of a listed character: its variants, and the 字頭 it is a
  // variant of, except forms the book lists in their own right.
  const printedForms = (ch, listed) => distinct([ch, headOfVariant(ch), ...forms.variantsOf(ch),
    ...forms.variantsOf(headOfVariant(ch))].filter((f) => f && (f === ch || !listed(f))));
  const simplifiedOfAll = (traditional) => distinct(traditional.flatMap(forms.simplifiedOf));

  // 平水韵 characters of a split rhyme that no 廣韻 reading places
  const unsettled = [];

  // distinct characters each step brings into a book
  const sources = { pingshui: {}, cilin: {} };
  const counted = (book, lists, step) => {
    const before = Object.values(sources[book]).reduce((a, b) => a + b, 0);
    sources[book][step] = lists.characterCount() - before;
  };

  // --- 平水韵 ---
  const pingshui = new GroupLists(PINGSHUI.length);
  const psTraditional = (ch) => printedForms(ch, (f) => psIndex.has(f));
  // The printed characters each simplified form writes, itself left out:
  // 张 writes 張 alone, 离 writes 離 (and is 离 chī itself), 闲 writes 閑 and 閒.
  const written = groupBy([...psIndex.keys()].flatMap((ch) =>
    simplifiedOfAll(psTraditional(ch)).filter((s) => s !== ch).map((s) => [s, ch])), ([s]) => s, ([, ch]) => ch);
  const writesSeveral = (s) => (written.get(s) ?? []).length > 1;
  printedPs.forEach((list, r) => {
    for (const ch of list) {
      const traditional = psTraditional(ch);
      // A simplified form that writes one character carries every printed
      // rhyme of it (张 in 二十三漾 as 張). One that writes several stands
      // here only where the printed 词林正韵 agrees: 闲 is written for 閑
      // and 閒 xián, never for 閒 jiàn.
      const simplified = simplifiedOfAll(traditional)
        .filter((s) => traditional.includes(s) || !writesSeveral(s) || ciAgrees(s, r));
      pingshui.add(r, traditional, simplified);
    }
  });
  counted('pingshui', pingshui, 'printed lists and their written forms');
  for (const e of entries) {
    if (psCovers(e.head)) continue;
    const traditional = forms.traditionalForms(e.head).filter((f) => f === e.head || !psIndex.has(f));
    const simplified = forms.simplifiedForms(e.head).filter((s) => s === e.head || !psCovers(s));
    pingshui.add(pingshuiGroupOf(e), traditional, simplified);
  }
  counted('pingshui', pingshui, '廣韻');

  // --- 词林正韵 ---
  const cilin = new GroupLists(33);
  // Traditional forms of a listed simplified character in group g: those the
  // 平水韵 lists in a rhyme of this part and tone, else OpenCC's.
  const traditionalIn = (s, g) => {
    const candidates = distinct([s, ...(traditionalOf.get(s) ?? [])]);
    const fitting = candidates.filter((t) => (psIndex.get(t) ?? []).some((r) => CILIN_GROUPS_OF_PS[r].includes(g)));
    const chosen = fitting.length ? fitting : [opencc.toTraditional.get(s) ?? s];
    return distinct(chosen.flatMap((t) => printedForms(t, (f) => psIndex.has(f) || ciIndex.has(f))));
  };
  // A simplified form the book does not list that also writes a listed
  // character stands with it (缲 with 缫, for 繅).
  const alsoWritten = (traditional) =>
    [...ALSO_WRITES].filter(([s, written]) => !ciIndex.has(s) && written.some((t) => traditional.includes(t)))
      .map(([s]) => s);
  printedCi.forEach((list, g) => {
    for (const s of list) {
      const traditional = traditionalIn(s, g);
      cilin.add(g, traditional, [s, ...alsoWritten(traditional)]);
    }
  });
  counted('cilin', cilin, 'printed lists and their traditional forms');
  // The group of a 平水韵 character in rhyme r: by its 廣韻 readings in the
  // rhymes r merges, else the rhyme's main part.
  const cilinGroupsOfPrinted = (ch, r) => {
    const readings = ownEntries(ch).filter((e) => pingshuiGroupOf(e) === r);
    if (readings.length === 0) {
      if (CILIN_GROUPS_OF_PS[r].length > 1 && !unsettled.includes(ch)) unsettled.push(ch);
      return [DEFAULT_CILIN_GROUP[r]];
    }
    return distinct(readings.flatMap(cilinGroupsOf));
  };
  printedPs.forEach((list, r) => {
    for (const ch of list) {
      if (ciCovers(ch)) continue;
      const traditional = printedForms(ch, (f) => psIndex.has(f) || ciCovers(f));
      const simplified = simplifiedOfAll(traditional).filter((s) => !ciIndex.has(s));
      for (const g of cilinGroupsOfPrinted(ch, r)) cilin.add(g, traditional, simplified);
    }
  });
  counted('cilin', cilin, 'printed 平水韵');
  for (const e of entries) {
    if (psCovers(e.head) || ciCovers(e.head)) continue;
    const traditional = forms.traditionalForms(e.head).filter((f) => f === e.head || !(psIndex.has(f) || ciCovers(f)));
    const simplified = forms.simplifiedForms(e.head).filter((s) => s === e.head || !(psCovers(s) || ciIndex.has(s)));
    for (const g of cilinGroupsOf(e)) cilin.add(g, traditional, simplified);
  }
  counted('cilin', cilin, '廣韻');

  return { pingshui, cilin, psIndex, unsettled, sources };
}

// The 廣韻 readings as the printed 平水韵 has them: a character it lists
// keeps the readings that fall in its printed rhymes, and gains, for a
// printed rhyme none of its readings falls in, the 小韻 of that rhyme nearest
// to its own readings (same initial, then medial, then division): 忘 gains
// 亡's 武方切 beside 巫放切, 風 loses 諷's 方鳳切. A 字頭's printed rhymes
// include those of its variant forms, which read through it (間 through 閒).
export function readingsAsPrinted(entries, psIndex, forms) {
  const printedRhymes = (head) => {
    const rhymes = [head, ...forms.variantsOf(head)].flatMap((f) => psIndex.get(f) ?? []);
    return rhymes.length ? [...new Set(rhymes)] : undefined;
  };
  // each rhyme's 小韻 in number order, by their first entry with a status
  const xiaoyunByRhyme = new Map();
  for (const [r, list] of groupBy(entries, pingshuiGroupOf)) {
    const first = new Map();
    for (const e of list) if (!first.get(e.xiaoyun)?.initial) first.set(e.xiaoyun, e);
    xiaoyunByRhyme.set(r, [...first.values()].sort((a, b) => a.xiaoyun - b.xiaoyun));
  }
  const nearest = (own, r) => {
    let best = null;
    let bestScore = -1;
    for (const x of xiaoyunByRhyme.get(r)) {
      const score = Math.max(...own.map((e) =>
        (e.initial === x.initial ? 4 : 0) + (e.hu === x.hu ? 2 : 0) + (e.deng === x.deng ? 1 : 0)));
      if (score > bestScore) [best, bestScore] = [x, score];
    }
    return best;
  };
  const byHead = groupBy(entries, (e) => e.head);
  // for each listed character: its readings outside its printed rhymes, and
  // the readings it gains, written after its last own reading
  const dropped = new Set();
  const gained = new Map();
  for (const [head, own] of byHead) {
    const rhymes = printedRhymes(head);
    if (!rhymes) continue;
    const kept = own.filter((e) => rhymes.includes(pingshuiGroupOf(e)));
    for (const e of own) if (!kept.includes(e)) dropped.add(e);
    const missing = rhymes.filter((r) => !kept.some((e) => pingshuiGroupOf(e) === r));
    gained.set(own[own.length - 1], missing.map((r) => ({ ...nearest(own, r), head })));
  }
  const out = [];
  for (const e of entries) {
    if (!dropped.has(e)) out.push(e);
    out.push(...(gained.get(e) ?? []));
  }
  const added = [...gained.values()].reduce((n, list) => n + list.length, 0);
  return { entries: out, figures: { dropped: dropped.size, added } };
}
