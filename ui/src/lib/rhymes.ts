import { reactive } from 'vue'
import { api } from '../api/client'
import type { YunHit } from '../api/types'

// How rhyme groups are named to a reader: always with their book, each part of
// 词林正韵 by the half (平声, 仄声, 入声) its feet rhyme in, and the book's notes
// on shared rhymes written one way.

/** The book of a rhyme group, told by its name: 词林正韵's parts are 第N部, 平水韵's rhymes are not. */
export function bookOf(folder: string): string {
  return /^第[一二三四五六七八九十]+部$/.test(folder) ? '词林正韵' : '平水韵'
}

/** The group names mark shared rhymes as both [半] and (半); one way reads better. */
export function tidyLabel(label: string): string {
  return label.replace(/\[(半|独用)\]/g, '($1)')
}

/** The half of a part that a rhyme of this type rhymes in; empty when the type does not say. */
export function halvesOf(rhymeType: string): string[] {
  if (rhymeType === '平韵') return ['平声']
  if (rhymeType === '仄韵') return ['仄声', '入声']
  if (rhymeType === '入韵') return ['入声']
  return []
}

/** 平声 of "第八部[平声：二萧三肴四豪]" or "平声：二萧三肴四豪". */
export function halfOf(label: string): string {
  return /(平声|仄声|入声|上声|去声)/.exec(label)?.[1] ?? ''
}

/**
 * A foot's group as a reader should see it: of all the groups its character
 * stands in (the hits of the check, "--第八部[平声：…]"), the one of its part in
 * the half its rhyme asks for; else the label the check gave.
 */
export function footLabel(bu: string, label: string, hits: string[], rhymeType: string): string {
  const halves = halvesOf(rhymeType)
  if (!bu || !halves.length || halves.includes(halfOf(label))) return label
  for (const hit of hits) {
    const text = hit.replace(/^-+/, '')
    if (text.startsWith(bu + '[') && halves.includes(halfOf(text))) return text
  }
  return label
}

/** 词林正韵 第八部（仄声：上声十七篠……）: the book, the part and the half with its rhymes. */
export function groupName(bu: string, label: string): string {
  if (!bu) return ''
  const rest = tidyLabel(label.startsWith(bu) ? label.slice(bu.length) : label).replace(/^\[(.*)\]$/, '$1')
  return `${bookOf(bu)} ${bu}${rest ? `（${rest}）` : ''}`
}

/** Whether a character stands in an entering-tone group of either book, by character, once looked up. */
const enteringChars = reactive(new Map<string, boolean>())

/** The 词林正韵 groups from this index on are its entering-tone parts (第十五部 to 第十九部). */
const firstEnteringGroup = 28

/** By 词林正韵, the book of ci rhymes; by 平水韵 only for a character 词林正韵 does not hold. */
function enteringBy(hits: YunHit[]): boolean {
  const cilin = hits.filter((h) => h.table === '词林正韵')
  if (cilin.length) return cilin.some((h) => h.group >= firstEnteringGroup)
  return hits.some((h) => h.label.startsWith('入声'))
}

const askedChars = new Set<string>()

/** Whether a character is of the entering tone; undefined until the rhyme books have answered. */
export function isEntering(ch: string): boolean | undefined {
  if (ch && !askedChars.has(ch)) {
    askedChars.add(ch)
    void api.yunChar(ch).then((reply) => {
      if (reply.ok) enteringChars.set(ch, enteringBy(reply.data.hits))
      else askedChars.delete(ch)
    })
  }
  return enteringChars.get(ch)
}
