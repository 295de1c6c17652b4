import type { SentenceDetail, BodySentence } from '../api/types'
import { actualMeaning, ciHanzi, chars, ruleGlyph, ruleMeaning } from '../lib/glyphs'

// The cell of a pattern row: one position of a sentence, its demand above
// the character written there.

export type ToneMark = 'ok' | 'err' | 'ru' | 'none' | 'free' | 'punct'

export interface Cell {
  /** The demand of the position: a rule glyph. */
  top: string
  /** The character written there; empty where the text ran out or a slot is open. */
  ch: string
  mark: ToneMark
  /** A character the reader asked to see picked out, such as one used twice. */
  picked?: boolean
  foot?: 'ok' | 'bad' | 'plain'
  /** A third row under the character, such as the tune book's example at this position. */
  under?: string
  title: string
}

const freeGlyphs = new Set(['◎', '⊙'])

/** The pause after a sentence: a full stop where it rhymes, else a comma. */
export function punctCell(stop: boolean): Cell {
  return { top: '', ch: stop ? '。' : '，', mark: 'punct', title: '' }
}

/** One checked sentence: the rule above each character, its verdict as the mark; `pick` is picked out. */
export function detailCells(d: SentenceDetail, pick = ''): Cell[] {
  const rules = chars(d.ruleStr)
  const actual = chars(d.actualStr)
  const text = chars(d.text)
  return rules.map((top, k) => {
    const ch = text[k] ?? ''
    const act = actual[k] ?? ''
    const err = d.errPos.includes(k)
    // A level position that passed with an oblique character: an entering tone let through.
    const ru = !err && top === '○' && act === '●'
    const mark = err ? 'err' : ru ? 'ru' : ch && act === '无' ? 'none' : freeGlyphs.has(top) ? 'free' : 'ok'
    const last = k === rules.length - 1
    const foot = last && d.yunType !== 0 && ch ? (d.yunBad ? 'bad' : d.yunBu ? 'ok' : 'plain') : undefined
    const notes = [`要求${ruleMeaning(top)}`]
    if (ch) notes.push(`「${ch}」${actualMeaning(act)}`)
    if (err) notes.push('平仄不合')
    if (ru) notes.push('入声字作平，放过')
    if (foot) notes.push(`韵脚（${d.yunTypeName}）${d.yunBu ? ' ' + d.yunBu : ''}`)
    return { top, ch, mark, picked: !!ch && ch === pick, foot, title: notes.join(' · ') }
  })
}

/** A sentence of a tune's pattern with its example line under the rules. */
export function patternCells(s: BodySentence): Cell[] {
  const text = ciHanzi(s.text)
  return s.rules.map((code, k) => {
    const top = ruleGlyph(code)
    const last = k === s.rules.length - 1
    return {
      top,
      ch: text[k] ?? '',
      mark: freeGlyphs.has(top) ? 'free' : 'ok',
      foot: last && s.yun ? 'plain' : undefined,
      title: `要求${ruleMeaning(top)}`,
    }
  })
}

/** The rules of a slot with the characters placed there, or open positions. */
export function slotCells(ruleStr: string, actualStr: string, text: string): Cell[] {
  const rules = chars(ruleStr)
  const actual = chars(actualStr)
  const placed = ciHanzi(text)
  return rules.map((top, k) => {
    const ch = placed[k] ?? ''
    const act = actual[k] ?? ''
    const ru = top === '○' && act === '●'
    const mark = ru ? 'ru' : ch && act === '无' ? 'none' : freeGlyphs.has(top) ? 'free' : 'ok'
    const notes = [`要求${ruleMeaning(top)}`]
    if (ch) notes.push(`「${ch}」${actualMeaning(act)}`)
    if (ru) notes.push('入声字作平')
    return { top, ch, mark, title: notes.join(' · ') }
  })
}
