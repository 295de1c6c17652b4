// A tune name as poets write it: 念奴娇·赤壁怀古, 《浣溪沙》, 定风波 莫听穿林打叶声.
// The tune is the part before the first separator of tune and title: a middle
// dot, a space or a dash; book-title marks around it are dropped.

const separator = /[·・•‧\s\-‐‑–—―－~～]/u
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
