import type {
  CheckData, Envelope, FindData, FindRequest, SearchData, ShiData,
  YunBooksData, YunCharData, YunGroupData, BookKey,
} from './types'
import { markGone, markNoData, markAlive } from './status'

export type Failure =
  | { ok: false; kind: 'gone'; message: string }
  | { ok: false; kind: 'bad-input' | 'not-found' | 'no-data' | 'broken'; message: string; detail: string }

export type Outcome<T> = { ok: true; data: T; message: string } | Failure

const timeoutMs = 30000

/** Server messages of the error replies, said for a reader. */
const serverWords: Record<string, string> = {
  'need name': '请先填写词牌名。',
  'need title & text': '请填写词牌名和词作正文。',
  'need text': '请先输入文字。',
  'group not found': '韵书里没有这一组。',
  'no such api': '服务不认识这个请求，界面和程序的版本可能不一致。',
  'engine data not loaded': '数据未加载：程序没能读入数据文件夹，请看启动窗口里的提示，修好后重启程序。',
}

function failure(code: number, message: string): Failure {
  const said = serverWords[message] ?? message
  switch (code) {
    case 400: return { ok: false, kind: 'bad-input', message: said, detail: `400 ${message}` }
    case 404: return { ok: false, kind: 'not-found', message: said, detail: `404 ${message}` }
    case 500: return { ok: false, kind: 'no-data', message: serverWords['engine data not loaded'], detail: `500 ${message}` }
    default: return { ok: false, kind: 'broken', message: `服务返回了无法识别的结果（${code}）。`, detail: `${code} ${message}` }
  }
}

async function call<T>(path: string, body?: unknown): Promise<Outcome<T>> {
  const abort = new AbortController()
  const timer = setTimeout(() => abort.abort(), timeoutMs)
  let response: Response
  try {
    response = await fetch(path, body === undefined
      ? { signal: abort.signal }
      : {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify(body),
          signal: abort.signal,
        })
  } catch {
    markGone()
    return { ok: false, kind: 'gone', message: '连不上服务：程序可能已经关闭。请在同一端口重新启动程序，再点一次。' }
  } finally {
    clearTimeout(timer)
  }
  markAlive()
  let envelope: Envelope<T>
  try {
    envelope = await response.json() as Envelope<T>
  } catch {
    return { ok: false, kind: 'broken', message: `服务返回的内容无法解析（HTTP ${response.status}）。`, detail: `HTTP ${response.status}` }
  }
  if (envelope.code === 0 && envelope.data) {
    return { ok: true, data: envelope.data, message: envelope.message ?? '' }
  }
  if (envelope.code === 500) markNoData()
  return failure(envelope.code, envelope.message ?? '')
}

export const api = {
  verify: (title: string, text: string) => call<CheckData>('/api/ci/verify', { title, text }),
  match: (text: string) => call<CheckData>('/api/ci/match', { text }),
  find: (request: FindRequest) => call<FindData>('/api/ci/find', request),
  shi: (text: string) => call<ShiData>('/api/ci/shi', { text }),
  search: (name: string) => call<SearchData>(`/api/ci/search?name=${encodeURIComponent(name)}`),
  yunChar: (ch: string) => call<YunCharData>(`/api/ci/yun?ch=${encodeURIComponent(ch)}`),
  yunGroup: (table: BookKey, group: number) =>
    call<YunGroupData>(`/api/ci/yun?table=${table}&group=${group}`),
  yunBooks: () => call<YunBooksData>('/api/ci/yun'),
}
