// A tune name as poets write it: 念奴娇·赤壁怀古, 《浣溪沙》, 定风波 莫听穿林打叶声,
// 念奴娇（赤壁怀古）. The tune is the part before the first separator of tune and
// title: a middle dot, a space, a dash or an opening parenthesis; book-title
// marks around it are dropped.

const separator = /[·・•‧\s\-‐‑–—―－~～（(]/u
const bookMarks = /[《》〈〉「」『』"“”]/gu

/** The tune part of what was typed; empty when nothing of it is a name. */
export function tuneOf(typed: string): string {
  const bare = typed.replace(bookMarks, '').trim()
  return bare.split(separator, 1)[0] ?? ''
}

/** Whether the tune part holds a character that can be part of a name (not only punctuation). */
export function isNameLike(tune: string): boolean {
  return /[\p{L}\p{N}]/u.test(tune)
}

/**
 * A tune's other names, each once and without the tune's own: the book's 又名
 * may run two names together with no mark between (抛球乐小抛球乐), so a name
 * it opens with that the tune is known by is cut off as one name.
 */
export function otherNames(head: { title: string; other: string; aliases: string[] }): string[] {
  const known = [head.title, ...head.aliases].filter(Boolean).sort((a, b) => b.length - a.length)
  const names: string[] = []
  for (let part of head.other.split(/[、，,;；/\s]+/u)) {
    for (let lead = known.find((k) => part.length > k.length && part.startsWith(k)); lead;
      lead = known.find((k) => part.length > k.length && part.startsWith(k))) {
      names.push(lead)
      part = part.slice(lead.length)
    }
    names.push(part)
  }
  return [...new Set([...names, ...head.aliases])].filter((n) => n && n !== head.title)
}
