// The characters of everyday use, for thinning out a rhyme group of thousands:
// the characters of GB2312, read from the browser's own GBK decoder, so
// nothing has to be shipped or fetched.

// GB2312 also encodes the radicals and components under which its second
// level is sorted (讠 礻 宀 冂 …); they are parts of characters, never
// written alone, so they are no characters of everyday use.
const components = '丨丶丿亅乚乛亠冂冖冫凵刂勹匚卩厶廴廾彐彡忄扌攵氵灬犭疒礻纟艹虍衤讠辶钅阝饣宀屮巛夂亻丬肀'

/** A radical or stroke of its own block, or one of the components above: a part of characters, not one. */
function isComponent(c: string): boolean {
  const cp = c.codePointAt(0) ?? 0
  return components.includes(c) || (cp >= 0x2e80 && cp <= 0x2fdf) || (cp >= 0x31c0 && cp <= 0x31ef)
}

let common: Set<string> | null = null

export function commonChars(): Set<string> {
  if (common) return common
  const bytes: number[] = []
  for (let lead = 0xb0; lead <= 0xf7; lead++) {
    for (let trail = 0xa1; trail <= 0xfe; trail++) bytes.push(lead, trail)
  }
  const text = new TextDecoder('gbk').decode(new Uint8Array(bytes))
  common = new Set(Array.from(text).filter((c) => /\p{Script=Han}/u.test(c) && !isComponent(c)))
  return common
}

/** The characters of a rhyme group's list, each once, without its bracketed notes. */
export function groupChars(list: string): string[] {
  return [...new Set(Array.from(list.replace(/\[[^\]]*\]|\s/g, '')))]
}

/** Those of everyday use, and `keep` (the character looked up) whatever it is. */
export function everyday(list: string[], keep = ''): string[] {
  const known = commonChars()
  return list.filter((c) => known.has(c) || c === keep)
}

/**
 * A group's list as a reader can use it: no radicals or components; each
 * compatibility ideograph folded into the character it is a look-alike of
 * (里 and its double are one character); and apart, the characters beyond the
 * basic plane that this page's fonts cannot draw, which would show as empty boxes.
 */
export function readable(list: string[]): { shown: string[]; undrawable: string[] } {
  const drawn = fontDraws()
  const shown = new Set<string>()
  const undrawable = new Set<string>()
  for (const c of list) {
    if (isComponent(c)) continue
    const unified = c.normalize('NFC')
    if ((unified.codePointAt(0) ?? 0) > 0xffff && !drawn(unified)) undrawable.add(unified)
    else shown.add(unified)
  }
  return { shown: [...shown], undrawable: [...undrawable] }
}

let draws: ((c: string) => boolean) | null = null

/**
 * Whether the page's verse font (or any the browser falls back to) has a
 * glyph for a character: drawn, it must differ from a code point that no font
 * has. Without a canvas every character counts as drawn.
 */
function fontDraws(): (c: string) => boolean {
  if (draws) return draws
  const size = 24
  const context = document.createElement('canvas').getContext('2d', { willReadFrequently: true })
  if (!context) return (draws = () => true)
  context.canvas.width = context.canvas.height = size
  const probe = document.querySelector('.poem') ?? document.body
  context.font = `${size - 4}px ${getComputedStyle(probe).fontFamily}`
  const picture = (c: string): string => {
    context.clearRect(0, 0, size, size)
    context.fillText(c, 0, size - 4)
    return context.getImageData(0, 0, size, size).data.join(',')
  }
  const nothing = picture('\u{10FFFD}')
  const seen = new Map<string, boolean>()
  draws = (c) => {
    if (!seen.has(c)) seen.set(c, picture(c) !== nothing)
    return seen.get(c)!
  }
  return draws
}
