import { reactive } from 'vue'
import { api } from '../api/client'
import { ciHanzi } from './glyphs'

// A tune's bodies mostly share one caption (双调一百字，前段十句四仄韵……), so a
// poet tells them apart the way tune books do: by the poem each is given with,
// its author and its opening words, as in 苏轼「明月几时有」.

interface Sentences { sentences: { text: string }[] }

/** The opening words of a body's example poem: its first sentence, or two when the first is short. */
export function opening(body: Sentences): string {
  const first = body.sentences.slice(0, 2).map((s) => ciHanzi(s.text).join(''))
  return first[0] && first[0].length < 4 && first[1] ? `${first[0]}，${first[1]}` : (first[0] ?? '')
}

/** The whole example poem, which tells one body from another. */
function exampleKey(title: string, body: Sentences): string {
  return `${title}|${body.sentences.map((s) => s.text).join('')}`
}

/** Authors of the example poems, learnt from the tune search, by example poem. */
const authors = reactive(new Map<string, string>())
const asked = new Set<string>()

/** Looks the tune up once, so its bodies can be named by their authors. */
export function learnAuthors(title: string): void {
  if (!title || asked.has(title)) return
  asked.add(title)
  void api.search(title).then((reply) => {
    if (!reply.ok) { asked.delete(title); return }
    for (const b of reply.data.bodies) authors.set(exampleKey(b.title, b), b.author)
  })
}

/** A poet's name as the tune book gives it, without the number some entries carry to tell namesakes apart (王炎2). */
export function authorName(author: string): string {
  return author.replace(/\d+$/, '')
}

/** 苏轼「明月几时有」; without an author yet, only the opening words; without an example, the caption. */
export function bodyLabel(body: Sentences & { title: string; subtitle: string; author?: string }, i: number): string {
  const words = opening(body)
  if (!words) return body.subtitle || `第${i + 1}体`
  const author = body.author ?? authors.get(exampleKey(body.title, body)) ?? ''
  return `${authorName(author)}「${words}」`
}

const digits = '〇一二三四五六七八九'

/** 十 → 10, 十四 → 14, 二十 → 20, 二十二 → 22; 0 for anything else. */
function readChineseNumber(text: string): number {
  const m = /^([一二三四五六七八九]?)(十?)([一二三四五六七八九]?)$/.exec(text)
  if (!m || !text) return 0
  if (!m[2]) return m[1] || m[3] ? digits.indexOf(m[1] || m[3]) : 0
  return (m[1] ? digits.indexOf(m[1]) : 1) * 10 + (m[3] ? digits.indexOf(m[3]) : 0)
}

/**
 * How many sentences the first stanza (上片) has, read from the body's caption
 * (双调四十二字，前段三句三平韵，后段三句两平韵 → 3); 0 when the caption does not say.
 */
export function firstStanzaLength(subtitle: string): number {
  const m = /前段([一二三四五六七八九十]+)句/.exec(subtitle)
  return m && /后段/.test(subtitle) ? readChineseNumber(m[1]) : 0
}
