import type { BodyResult } from '../api/types'

export interface Verdict { tone: 'good' | 'bad'; text: string }

/** One word on a checked body, tones and rhymes together; null when it has no ruled position. */
export function verdictOf(body: BodyResult): Verdict | null {
  if (!body.sentenceDetails) return null
  const errors = Array.from(body.errorChars).length
  if (!errors && body.rhymeOk) return { tone: 'good', text: '合谱：平仄、用韵俱合' }
  const faults: string[] = []
  if (errors) faults.push(`平仄不合 ${errors} 处`)
  if (!body.rhymeOk) {
    const badFeet = body.rhymeFeet.filter((f) => f.bad).length || Array.from(body.rhymeBadChars).length
    faults.push(`出韵 ${badFeet} 处`)
  }
  return { tone: 'bad', text: faults.join('，') }
}
