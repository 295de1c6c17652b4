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
  server.state = reply === null ? 'gone' : reply.loaded ? 'ready' : 'no-data'
}

export function markGone(): void {
  server.state = 'gone'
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
  return new Promise((resolve) => {
    const tick = async () => {
      await refreshStatus()
      if (server.state === 'gone') setTimeout(tick, 2000)
      else resolve()
    }
    setTimeout(tick, 2000)
  })
}

/** Pings now and keeps pinging: quickly while the server is gone, rarely while it runs. */
export function watchServer(): void {
  const tick = async () => {
    await refreshStatus()
    setTimeout(tick, server.state === 'gone' ? 4000 : 60000)
  }
  void tick()
}
