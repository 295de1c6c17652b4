// Display names of the tone-rule, tone and rhyme-type codes.
import engineLists from '../../../tools/ci-lists/ci-lists.json'

/** Rule code of a tune position: what tone the position demands. */
export function ruleGlyph(code: number): string {
  return ['?', '●', '○', '◎', '⊙'][code] ?? '?'
}

export function ruleMeaning(glyph: string): string {
  switch (glyph) {
    case '●': return '仄'
    case '○': return '平'
    case '◎': return '可平可仄（谱本作仄）'
    case '⊙': return '可平可仄（谱本作平）'
    default: return '不明'
  }
}

/** Meaning of an actual-tone glyph under a position of a ci body. */
export function actualMeaning(glyph: string): string {
  switch (glyph) {
    case '●': return '仄'
    case '○': return '平'
    case '无': return '查无读音'
    default: return '平仄两读'
  }
}

export function yunTypeName(code: number | undefined): string {
  return code === undefined ? '' : (engineLists.rhymeTypeNames[code] ?? '')
}

/** Shi tone code of a character: 0 none, 1 oblique, 2 level, 3 both. */
export function shiToneGlyph(code: number): string {
  return ['无', '●', '○', '◐'][code] ?? '?'
}

export function shiToneMeaning(code: number): string {
  return ['两部韵书都未收', '仄', '平', '平仄两读'][code] ?? '不明'
}

/** Shi pattern demand: 0 free, 1 oblique, 2 level. */
export function shiNeedGlyph(code: number): string {
  return code === 1 ? '●' : code === 2 ? '○' : '◎'
}

/** Splits text into characters (code points), never into UTF-16 halves. */
export function chars(text: string): string[] {
  return Array.from(text)
}

function inBlocks(c: string, blocks: number[][]): boolean {
  const cp = c.codePointAt(0) ?? 0
  return blocks.some(([first, last]) => cp >= first && cp <= last)
}

function keptByCiChecks(c: string): boolean {
  return inBlocks(c, engineLists.ciHanziBlocks)
}

/** The characters that the ci checks keep (U+4000 to U+9FFF), in text order. */
export function ciHanzi(text: string): string[] {
  return chars(text).filter(keptByCiChecks)
}

export function countHanzi(text: string): number {
  return ciHanzi(text).length
}

/** The lines of a shi text as the checker cuts them: runs of its characters, rare forms too; anything else ends a line. */
export function shiLines(text: string): string[] {
  const lines: string[] = []
  let open = ''
  for (const c of chars(text)) {
    if (inBlocks(c, engineLists.shiHanziBlocks)) { open += c; continue }
    if (open) lines.push(open)
    open = ''
  }
  if (open) lines.push(open)
  return lines
}

/** The display lines of rhyme hits carry a leading "--". */
export function hitLine(line: string): string {
  return line.startsWith('--') ? line.slice(2) : line
}

const numerals = ['〇', '一', '二', '三', '四', '五', '六', '七', '八', '九', '十']

/** 1 → 一, 12 → 十二, 20 → 二十: for ordinals such as 第三句. */
export function chineseNumber(n: number): string {
  if (n < 0 || n >= 100) return String(n)
  if (n <= 10) return numerals[n]
  const tens = Math.floor(n / 10)
  const ones = n % 10
  return (tens > 1 ? numerals[tens] : '') + '十' + (ones ? numerals[ones] : '')
}
