import { reactive, watch } from 'vue'

// Hash routes: the server serves "/" only, so every view lives behind "#/".

export type ViewName = 'ci' | 'match' | 'find' | 'shi' | 'yun' | 'pu'

export interface ViewInfo {
  name: ViewName
  label: string
  hint: string
}

export const views: ViewInfo[] = [
  { name: 'ci', label: '填词校验', hint: '按词牌逐字核对平仄与用韵' },
  { name: 'match', label: '识别词牌', hint: '不知词牌时，由字数句读推出最可能的体' },
  { name: 'find', label: '寻调', hint: '手头有几句，找能容纳它们的词牌' },
  { name: 'shi', label: '诗律校验', hint: '五七言绝句、律诗、排律的平仄与押韵' },
  { name: 'yun', label: '韵书', hint: '查字的韵部，翻检词林正韵与平水韵' },
  { name: 'pu', label: '词谱', hint: '按词牌名、别名查看各体格律' },
]

function parse(hash: string): { name: ViewName; params: Record<string, string> } {
  const [path, query = ''] = hash.replace(/^#\/?/, '').split('?', 2)
  const known = views.find((v) => v.name === path)
  const params: Record<string, string> = {}
  new URLSearchParams(query).forEach((value, key) => { params[key] = value })
  return { name: known ? known.name : 'ci', params }
}

export const route = reactive(parse(location.hash))

window.addEventListener('hashchange', () => {
  Object.assign(route, parse(location.hash))
})

export function link(name: ViewName, params: Record<string, string> = {}): string {
  const query = new URLSearchParams(params).toString()
  return `#/${name}${query ? '?' + query : ''}`
}

/**
 * Hands a view the parameters it was opened with, once: the address is then
 * cleaned, so going back to the view later does not redo the request.
 */
function takeParams(name: ViewName): Record<string, string> | null {
  if (route.name !== name || Object.keys(route.params).length === 0) return null
  const params = { ...route.params }
  route.params = {}
  history.replaceState(null, '', `#/${name}`)
  return params
}

/** Hands `take` the parameters the view is opened with, each time it is opened with some. */
export function whenOpenedWith(name: ViewName, take: (params: Record<string, string>) => void): void {
  watch(() => route.params, () => {
    const given = takeParams(name)
    if (given) take(given)
  }, { immediate: true })
}
