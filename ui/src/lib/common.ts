// The characters of everyday use, for thinning out a rhyme group of thousands:
// the characters of GB2312, read from the browser's own GBK decoder, so
// nothing has to be shipped or fetched.

// GB2312 also encodes the radicals and components under which its second
// level is sorted (讠 礻 宀 冂 …); they are parts of characters, never
// written alone, so they are no characters of everyday use.
const components = '丨丶丿亠冂冖冫凵刂勹匚卩厶廴廾彐彡忄扌攵氵灬犭疒礻纟艹虍衤讠辶钅阝饣宀屮巛夂亻丬肀'

let common: Set<string> | null = null

export function commonChars(): Set<string> {
  if (common) return common
  const bytes: number[] = []
  for (let lead = 0xb0; lead <= 0xf7; lead++) {
    for (let trail = 0xa1; trail <= 0xfe; trail++) bytes.push(lead, trail)
  }
  const text = new TextDecoder('gbk').decode(new Uint8Array(bytes))
  common = new Set(Array.from(text).filter((c) => /\p{Script=Han}/u.test(c) && !components.includes(c)))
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
