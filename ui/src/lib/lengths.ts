import { ciHanzi } from './glyphs'

// Where a text of the wrong length parts from a body: its pieces, cut at every
// pause, are laid against the body's sentences. A pause may be missing or extra
// (three pieces may fill two sentences), so runs of pieces and of sentences are
// joined until their lengths agree; where no joining makes them agree, the text
// parts from the body.

export interface Parting {
  /** The text's piece (or joined pieces) where it parts from the body; empty when the text runs short. */
  wrote: string
  /** The body's sentence (or joined sentences) there, from its example; empty when the text runs on past the body. */
  example: string
  wroteCount: number
  wantCount: number
  /** Sentences of the body that agreed before it, counted from 1 for the first sentence that does not. */
  sentence: number
}

/** A body's sentence as the tune search gives it: one rule per character. */
interface Sentence { rules: number[]; text: string }

/** The pieces of a text between its pauses: runs of the characters the ci checks keep. */
export function pieces(text: string): string[] {
  const out: string[] = []
  let open = ''
  for (const c of Array.from(text)) {
    if (ciHanzi(c).length) open += c
    else if (open) { out.push(open); open = '' }
  }
  if (open) out.push(open)
  return out
}

function exampleOf(sentences: Sentence[]): string {
  return sentences.map((s) => ciHanzi(s.text).join('')).join('，')
}

/** The first place where the text parts from the body; null when every sentence agrees. */
export function parting(text: string, sentences: Sentence[]): Parting | null {
  const mine = pieces(text)
  let i = 0
  let j = 0
  while (i < mine.length && j < sentences.length) {
    let a = Array.from(mine[i]).length
    let b = sentences[j].rules.length
    let ia = i
    let jb = j
    while (a !== b) {
      if (a < b && ia + 1 < mine.length && a + Array.from(mine[ia + 1]).length <= b) a += Array.from(mine[++ia]).length
      else if (b < a && jb + 1 < sentences.length && b + sentences[jb + 1].rules.length <= a) b += sentences[++jb].rules.length
      else break
    }
    if (a !== b) {
      return { wrote: mine.slice(i, ia + 1).join('，'), example: exampleOf(sentences.slice(j, jb + 1)), wroteCount: a, wantCount: b, sentence: j + 1 }
    }
    i = ia + 1
    j = jb + 1
  }
  if (i < mine.length) {
    const rest = mine.slice(i)
    return { wrote: rest.join('，'), example: '', wroteCount: Array.from(rest.join('')).length, wantCount: 0, sentence: j + 1 }
  }
  if (j < sentences.length) {
    const rest = sentences.slice(j)
    return { wrote: '', example: exampleOf(rest), wroteCount: 0, wantCount: rest.reduce((n, s) => n + s.rules.length, 0), sentence: j + 1 }
  }
  return null
}
