import { nextTick, ref, shallowRef, useTemplateRef, watch } from 'vue'
import type { Failure, Outcome } from '../api/client'
import { server } from '../api/status'

export interface Reply<T> { data: T; message: string }

/** Room kept free under the sticky header and above the status line when a result is brought into sight. */
const margin = 8

/** The height the sticky header and the status line take from the window. */
function coveredHeights(): { top: number; bottom: number } {
  const height = (selector: string) => document.querySelector<HTMLElement>(selector)?.offsetHeight ?? 0
  return { top: height('.top') + margin, bottom: height('.status') + margin }
}

/**
 * Brings a new reply into sight: what it says first (the element marked
 * data-reveal, a verdict with its first fault) must be visible. The reply is
 * shown from its top when that leaves the verdict in the window, else from
 * the verdict itself.
 */
function revealReply(outcome: HTMLElement): void {
  const key = outcome.querySelector<HTMLElement>('[data-reveal]') ?? outcome
  const covered = coveredHeights()
  const visible = window.innerHeight - covered.top - covered.bottom
  const start = outcome.getBoundingClientRect().top
  const keyBox = key.getBoundingClientRect()
  if (start >= covered.top && keyBox.bottom <= window.innerHeight - covered.bottom) return
  const from = keyBox.bottom - start <= visible ? start : keyBox.top
  window.scrollTo({ top: window.scrollY + from - covered.top, behavior: 'smooth' })
}

/**
 * The request of a view: whether it is under way, its reply or its failure.
 * A new reply is brought into sight (the element with ref="outcome").
 */
export function useRequest<T>(call: () => Promise<Outcome<T>>) {
  const busy = ref(false)
  const failure = ref<Failure | null>(null)
  const reply = shallowRef<Reply<T> | null>(null)
  const outcomeView = useTemplateRef<HTMLElement>('outcome')
  // The word that the server could not be reached is stale once it answers again.
  watch(() => server.state, (state) => {
    if (state !== 'gone' && failure.value?.kind === 'gone') failure.value = null
  })

  async function reveal(): Promise<void> {
    await nextTick()
    if (outcomeView.value) revealReply(outcomeView.value)
  }

  /** Sends the request; resolves to the reply, or null when it failed or one is already under way. */
  async function run(): Promise<Reply<T> | null> {
    if (busy.value) return null
    busy.value = true
    const outcome = await call()
    busy.value = false
    failure.value = outcome.ok ? null : outcome
    reply.value = outcome.ok ? { data: outcome.data, message: outcome.message } : null
    void reveal()
    return reply.value
  }

  /** Refuses to send, with a word on what is missing. */
  function refuse(message: string): void {
    reply.value = null
    failure.value = { ok: false, kind: 'bad-input', message, detail: '' }
  }

  function reset(): void {
    reply.value = null
    failure.value = null
  }

  return { busy, failure, reply, run, refuse, reset, reveal }
}
