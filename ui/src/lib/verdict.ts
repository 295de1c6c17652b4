import type { BodyResult } from '../api/types'
import { chars, chineseNumber, ruleMeaning } from './glyphs'

export interface Verdict { tone: 'good' | 'bad'; text: string; first: string }

/** The first fault of a checked body in text order, said as a reader finds it: 第二句「新」应平. */
function firstFault(body: BodyResult): string {
  const details = body.sentenceDetails ?? []
  for (const [i, d] of details.entries()) {
    const where = `第${chineseNumber(i + 1)}句`
    if (d.errPos.length) return `${where}「${d.errChars[0]}」应${ruleMeaning(chars(d.ruleStr)[d.errPos[0]] ?? '')}`
    if (d.yunBad) return d.yunBadNote ? `${where}${d.yunBadNote}` : `${where}韵脚「${d.footChar}」出韵`
  }
  const foot = body.rhymeFeet.find((f) => f.bad)
  return foot ? `第${chineseNumber(foot.sent + 1)}句韵脚「${foot.ch}」出韵` : ''
}

/** One word on a checked body, tones and rhymes together, with its first fault; null when it has no ruled position. */
export function verdictOf(body: BodyResult): Verdict | null {
  if (!body.sentenceDetails) return null
  const errors = Array.from(body.errorChars).length
  if (!errors && body.rhymeOk) return { tone: 'good', text: '合谱：平仄、用韵俱合', first: '' }
  const faults: string[] = []
  if (errors) faults.push(`平仄不合 ${errors} 处`)
  if (!body.rhymeOk) {
    const badFeet = body.rhymeFeet.filter((f) => f.bad).length || Array.from(body.rhymeBadChars).length
    faults.push(`出韵 ${badFeet} 处`)
  }
  return { tone: 'bad', text: faults.join('，'), first: firstFault(body) }
}
