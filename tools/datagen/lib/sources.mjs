// Readers of the three sources: the 廣韻 of tshet-uinh, the character
// tables of OpenCC and the Unihan database.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import TshetUinh from 'tshet-uinh';
import STCharacters from 'opencc-js/dict/STCharacters';
import TSCharacters from 'opencc-js/dict/TSCharacters';
import TWVariantsRev from 'opencc-js/dict/TWVariantsRev';
import HKVariantsRev from 'opencc-js/dict/HKVariantsRev';
import JPShinjitaiCharacters from 'opencc-js/dict/JPShinjitaiCharacters';

// One entry per 字頭 and 小韻 of the 廣韻, in the order of the book.
// Entries whose head is not one encoded character are left out: they could
// not be searched for in a rhyme list without matching their parts.
export function guangyunEntries() {
  const out = [];
  for (const e of TshetUinh.資料.廣韻.iter條目()) {
    if ([...e.字頭].length !== 1) continue;
    const d = e.音韻地位;
    out.push({
      head: e.字頭,
      xiaoyun: parseInt(e.來源.小韻號, 10),
      yunmu: e.來源.韻目,
      fanqie: e.反切 ?? '',
      initial: d ? d.母 : '',
      hu: d ? d.呼 : null,
      deng: d ? d.等 : '',
      she: d ? d.攝 : '',
    });
  }
  return out;
}

// OpenCC's character tables as maps of one character to its first candidate.
function openccMap(dict) {
  const map = new Map();
  for (const pair of dict.split('|')) {
    const [from, to] = pair.split(' ');
    if (from && to && [...from].length === 1 && [...to].length === 1) map.set(from, to);
  }
  return map;
}

export function openccTables() {
  return {
    toTraditional: openccMap(STCharacters),
    toSimplified: openccMap(TSCharacters),
    // regional and Japanese forms → OpenCC's standard traditional form
    regional: [openccMap(TWVariantsRev), openccMap(HKVariantsRev), openccMap(JPShinjitaiCharacters)],
  };
}

function readBz2(path) {
  return execFileSync('bzcat', [path], { maxBuffer: 256 << 20, encoding: 'utf8' });
}

const codePointChar = (u) => String.fromCodePoint(parseInt(u.slice(2), 16));

// Unihan fields as Map(field → Map(character → raw value)).
function readUnihan(path, fields) {
  const wanted = new Map(fields.map((f) => [f, new Map()]));
  for (const line of readBz2(path).split('\n')) {
    if (!line.startsWith('U+')) continue;
    const [cp, field, value] = line.split('\t');
    const table = wanted.get(field);
    if (table) table.set(codePointChar(cp), value);
  }
  return wanted;
}

// Variant fields: character → list of characters ("U+540E U+5F8C", sources after '<' dropped).
function variantLists(raw) {
  const out = new Map();
  for (const [ch, value] of raw) {
    out.set(ch, value.split(' ').map((v) => codePointChar(v.split('<')[0])));
  }
  return out;
}

export function unihanTables(dir) {
  const readings = readUnihan(join(dir, 'Unihan_Readings.txt.bz2'),
    ['kTGHZ2013', 'kXHC1983', 'kMandarin', 'kHanyuPinyin']);
  const variants = readUnihan(join(dir, 'Unihan_Variants.txt.bz2'),
    ['kTraditionalVariant', 'kSimplifiedVariant', 'kZVariant', 'kSemanticVariant',
      'kSpecializedSemanticVariant']);
  return {
    readings,
    traditional: variantLists(variants.get('kTraditionalVariant')),
    simplified: variantLists(variants.get('kSimplifiedVariant')),
    zVariants: variantLists(variants.get('kZVariant')),
    semanticVariants: variantLists(variants.get('kSemanticVariant')),
    specializedSemanticVariants: variantLists(variants.get('kSpecializedSemanticVariant')),
  };
}
