import { ciHanzi } from './glyphs'

// Where a text of the wrong length parts from a body: its pieces, cut at every
// pause, are laid against the body's sentences. A pause may be missing or extra
// (three pieces may fill two sentences), so runs of pieces and of sentences of
// the same length stand for each other; a piece against a sentence of another
// length costs the characters added or dropped there, and a sentence the text
// leaves out (or a piece the body has no room for) costs all of its own. The
// body closest to the text is the one that costs the fewest characters, and
// among those the one whose sentences need the fewest pieces joined.

export interface Parting {
  /** The text's piece (or joined pieces) where it parts from the body; empty when it leaves a sentence out. */
  wrote: string
  /** The body's sentence (or joined sentences) there, from its example; empty when the body has no room for the piece. */
  example: string
  wroteCount: number
  wantCount: number
  /** The body's sentence there, counted from 1. */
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

/** The longest run of pieces, or of sentences, that stands for a run on the other side. */
const MAX_RUN = 4
/** A character added or dropped weighs more than any number of joined pieces. */
const CHAR_WEIGHT = 1000

export interface Alignment {
  /** Characters added or dropped over the whole text. */
  cost: number
  /** Pieces and sentences joined to another run. */
  joins: number
  /** Every place where the text parts from the body, in order. */
  partings: Parting[]
}

/** The cheapest way to lay the text against the body, sentence by sentence. */
export function align(text: string, sentences: Sentence[]): Alignment {
  const mine = pieces(text)
  const pieceLen = mine.map((p) => Array.from(p).length)
  const sentLen = sentences.map((s) => s.rules.length)
  const n = mine.length
  const m = sentences.length
  type Step = { cost: number; di: number; dj: number } | null
  // best[i][j]: the cheapest alignment of pieces i.. against sentences j..
  const best: number[][] = Array.from({ length: n + 1 }, () => new Array<number>(m + 1).fill(Infinity))
  const step: Step[][] = Array.from({ length: n + 1 }, () => new Array<Step>(m + 1).fill(null))
  const sum = (lens: number[], from: number, count: number) => lens.slice(from, from + count).reduce((a, b) => a + b, 0)
  for (let i = n; i >= 0; i--) {
    for (let j = m; j >= 0; j--) {
      if (i === n && j === m) { best[i][j] = 0; continue }
      const tries: { cost: number; di: number; dj: number }[] = []
      if (i < n) tries.push({ cost: pieceLen[i], di: 1, dj: 0 })
      if (j < m) tries.push({ cost: sentLen[j], di: 0, dj: 1 })
      if (i < n && j < m) tries.push({ cost: Math.abs(pieceLen[i] - sentLen[j]), di: 1, dj: 1 })
      for (let di = 1; di <= MAX_RUN && i + di <= n; di++) {
        for (let dj = 1; dj <= MAX_RUN && j + dj <= m; dj++) {
          if ((di > 1 || dj > 1) && sum(pieceLen, i, di) === sum(sentLen, j, dj)) tries.push({ cost: 0, di, dj })
        }
      }
      for (const t of tries) {
        const joined = t.di > 0 && t.dj > 0 ? t.di + t.dj - 2 : 0
        const total = t.cost * CHAR_WEIGHT + joined + best[i + t.di][j + t.dj]
        if (total < best[i][j]) { best[i][j] = total; step[i][j] = t }
      }
    }
  }
  const partings: Parting[] = []
  for (let i = 0, j = 0; i < n || j < m;) {
    const s = step[i][j]!
    if (s.cost > 0) {
      const wrote = mine.slice(i, i + s.di)
      const said = sentences.slice(j, j + s.dj)
      partings.push({
        wrote: wrote.join('，'), example: exampleOf(said),
        wroteCount: sum(pieceLen, i, s.di), wantCount: sum(sentLen, j, s.dj), sentence: Math.min(j, m - 1) + 1,
      })
    }
    i += s.di
    j += s.dj
  }
  return { cost: Math.floor(best[0][0] / CHAR_WEIGHT), joins: best[0][0] % CHAR_WEIGHT, partings }
}

/** The body the text is closest to, the earlier listed among equals, with where the text parts from it. */
export function closestBody<B extends { sentences: Sentence[] }>(text: string, bodies: B[]): { body: B; at: Alignment } | null {
  let found: { body: B; at: Alignment } | null = null
  for (const body of bodies) {
    const at = align(text, body.sentences)
    if (!found || at.cost < found.at.cost || (at.cost === found.at.cost && at.joins < found.at.joins)) found = { body, at }
  }
  return found
}
