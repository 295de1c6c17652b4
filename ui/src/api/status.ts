import { reactive } from 'vue'
import type { Envelope, Ping } from './types'

export type ServerState = 'checking' | 'ready' | 'no-data' | 'gone'

/** What the interface knows about the server, shown by the status line. */
export const server = reactive<{ state: ServerState; ping: Ping | null }>({
  state: 'checking',
  ping: null,
})

async function ping(): Promise<Ping | null> {
  try {
    const response = await fetch('/api/ci/ping', { cache: 'no-store' })
    const envelope = await response.json() as Envelope<Ping>
    return envelope.data ?? null
  } catch {
    return null
  }
}

export async function refreshStatus(): Promise<void> {
  const reply = await ping()
  server.ping = reply ?? server.ping
  if (reply === null) markGone()
  else server.state = reply.loaded ? 'ready' : 'no-data'
}

/** The first wait before pinging a server that was lost, and the longest. */
const firstWaitMs = 1000
const longestWaitMs = 5000
let recovering = false
const waiting: (() => void)[] = []

/**
 * A server that was lost is pinged again soon, then less often, but never
 * more than a few seconds apart, so a program started again on its port is
 * found at once.
 */
function recover(): void {
  if (recovering) return
  recovering = true
  let wait = firstWaitMs
  const tick = async () => {
    await refreshStatus()
    if (server.state === 'gone') {
      wait = Math.min(wait * 2, longestWaitMs)
      setTimeout(tick, wait)
      return
    }
    recovering = false
    for (const back of waiting.splice(0)) back()
  }
  setTimeout(tick, wait)
}

export function markGone(): void {
  server.state = 'gone'
  recover()
}

export function markNoData(): void {
  server.state = 'no-data'
}

/** A reply arrived: a server thought gone is back, so ask it how it is. */
export function markAlive(): void {
  if (server.state === 'gone' || server.state === 'checking') void refreshStatus()
}

/** Resolves once the server answers again; a view's script that failed to load is then fetched anew. */
export function serverBack(): Promise<void> {
  markGone()
  return new Promise((resolve) => waiting.push(resolve))
}

/** Pings now and then rarely while the server runs; once it is lost, `recover` takes over. */
export function watchServer(): void {
  const tick = async () => {
    if (!recovering) await refreshStatus()
    setTimeout(tick, 60000)
  }
  void tick()
}
