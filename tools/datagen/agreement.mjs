// Compares the rhyme books of a data folder with the printed lists vendored
// in sources/ (cleaned as the generator cleans them), looking characters up
// as the checker does: a character is in a group when its simplified or
// traditional list holds it. Also compares the tone the reading chain gives
// each printed character with the tone the book gives it.
//
//   node agreement.mjs [DIR]
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { printedPingshui, printedCilin } from './lib/printed.mjs';
import { readingChain } from './lib/chain.mjs';

const dir = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'data');
const read = (name) => JSON.parse(readFileSync(join(dir, name), 'utf8'));
const groups = (name) => read(name).groups;
const items = (name) => read(`${name}.json`).items;
const zhongGuYun = readingChain(Object.fromEntries(
  ['renamemap', 'fanjian', 'hanzifj', 'fantoqie', 'fanqie'].map((name) => [name, items(name)])));

// character → sorted group indices, over the printed lists or the data file
function indexOf(lists) {
  const out = new Map();
  lists.forEach((list, i) => {
    for (const ch of list) {
      if (!out.has(ch)) out.set(ch, new Set());
      out.get(ch).add(i);
    }
  });
  return out;
}
const fileIndex = (name) => indexOf(groups(name).map((g) => new Set([...g.simplified, ...g.traditional])));

const same = (a, b) => a.size === b.size && [...a].every((x) => b.has(x));
const percent = (n, of) => `${((100 * n) / of).toFixed(1)}%`;

// Tone class of a set of groups: 'P' level only, 'Z' oblique only, 'F' both, '' none.
function toneClass(indices, isLevel) {
  const p = [...indices].some(isLevel);
  const z = [...indices].some((i) => !isLevel(i));
  return p && z ? 'F' : p ? 'P' : z ? 'Z' : '';
}

function compare(title, printed, file, isLevel, extra) {
  let exact = 0;
  let toneSame = 0;
  const tally = { bothForOne: 0, oneForBoth: 0, opposite: 0, missing: 0 };
  for (const [ch, book] of printed) {
    const got = file.get(ch) ?? new Set();
    if (same(book, got)) exact++;
    const b = toneClass(book, isLevel);
    const g = toneClass(got, isLevel);
    if (b === g) toneSame++;
    else if (g === '') tally.missing++;
    else if (g === 'F') tally.bothForOne++;
    else if (b === 'F') tally.oneForBoth++;
    else tally.opposite++;
  }
  let chainSame = 0;
  let chainNone = 0;
  for (const [ch, book] of printed) {
    const chain = zhongGuYun(ch);
    if (chain === toneClass(book, isLevel)) chainSame++;
    if (chain === '') chainNone++;
  }
  const n = printed.size;
  console.log(`${title}: ${n} characters`);
  console.log(`  in exactly the book's groups: ${exact} (${percent(exact, n)})`);
  console.log(`  same tone class: ${toneSame} (${percent(toneSame, n)}); both where the book has one tone ` +
    `${tally.bothForOne}, one tone where the book has both ${tally.oneForBoth}, the opposite tone ` +
    `${tally.opposite}, in no group ${tally.missing}`);
  console.log(`  reading chain gives the book's tone class: ${chainSame} (${percent(chainSame, n)}); ` +
    `no reading: ${chainNone}`);
  extra?.(printed, file);
}

const psLevel = (d) => d <= 29;
compare('平水韵', indexOf(printedPingshui()), fileIndex('yun_pingshui.json'), psLevel);

const part = (i) => (i < 28 ? Math.floor(i / 2) + 1 : i - 13);
const ciLevel = (i) => i < 28 && i % 2 === 0;
compare('词林正韵', indexOf(printedCilin()), fileIndex('yun_cilin.json'), ciLevel, (printed, file) => {
  let parts = 0;
  let entering = 0;
  for (const [ch, book] of printed) {
    const got = file.get(ch) ?? new Set();
    if (same(new Set([...book].map(part)), new Set([...got].map(part)))) parts++;
    if ([...book].some((i) => i >= 28) !== [...got].some((i) => i >= 28)) entering++;
  }
  console.log(`  same parts: ${parts} (${percent(parts, printed.size)}); entering status differs: ${entering}`);
});
