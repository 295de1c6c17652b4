// The Middle Chinese reading chain of the checker over the tables of a data
// folder: rename, traditional form, the 字頭 sharing an id, their 小韻, and
// the verdict P (level), Z (oblique), F (both) or '' (no reading). Every step
// takes the first matching row, as the checker does.
import { groupBy } from './collect.mjs';

const firstBy = (rows, key) => {
  const out = new Map();
  for (const r of rows) if (!out.has(r[key])) out.set(r[key], r);
  return out;
};

export const verdict = (p, z) => (p && z ? 'F' : p ? 'P' : z ? 'Z' : '');

export function readingChain({ renamemap, fanjian, hanzifj, fantoqie, fanqie }) {
  const rename = firstBy(renamemap, 'chr');
  const traditional = firstBy(fanjian, 'jianti');
  const headRow = firstBy(hanzifj, 'char');
  const headsOfId = groupBy(hanzifj, (r) => r.zitouId);
  const readings = groupBy(fantoqie, (r) => r.zitou);
  const spelling = firstBy(fanqie, 'id');
  return (ch) => {
    let c = rename.get(ch)?.fanti ?? ch;
    c = traditional.get(c)?.fanti ?? c;
    const row = headRow.get(c);
    const heads = row ? [...new Set(headsOfId.get(row.zitouId).map((r) => r.char))] : [c];
    const ids = [];
    const own = [];
    for (const h of heads) {
      for (const r of readings.get(h) ?? []) {
        ids.push(r.fanqieId);
        if (h === c) own.push(r.fanqieId);
      }
    }
    const levels = (own.length ? own : ids).map((id) => spelling.get(id)?.soundLevel).filter(Boolean);
    return verdict(levels.some((l) => l === 'a'), levels.some((l) => l !== 'a'));
  };
}
