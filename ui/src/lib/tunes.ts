import engineLists from '../../../tools/ci-lists/ci-lists.json'

// Tune names offered while a name is typed: the tunes most often written to.
export const commonTunes = engineLists.commonTitles

/** Common tunes a mistyped or half-remembered name may mean: sharing a stretch of it, or two of its characters. */
export function similarTunes(name: string, most = 8): string[] {
  const wanted = name.replace(/[《》〈〉\s]/g, '')
  if (!wanted) return []
  const own = new Set(Array.from(wanted))
  const shared = (t: string) => Array.from(t).filter((c) => own.has(c)).length
  return commonTunes
    .filter((t) => t.includes(wanted) || wanted.includes(t) || shared(t) >= Math.min(2, own.size))
    .sort((a, b) => shared(b) - shared(a))
    .slice(0, most)
}
