import { nextTick, ref, shallowRef, useTemplateRef } from 'vue'
import type { Failure, Outcome } from '../api/client'

export interface Reply<T> { data: T; message: string }

/**
 * The request of a view: whether it is under way, its reply or its failure.
 * A new reply is brought into sight (the element with ref="outcome").
 */
export function useRequest<T>(call: () => Promise<Outcome<T>>) {
  const busy = ref(false)
  const failure = ref<Failure | null>(null)
  const reply = shallowRef<Reply<T> | null>(null)
  const outcomeView = useTemplateRef<HTMLElement>('outcome')

  async function reveal(): Promise<void> {
    await nextTick()
    const el = outcomeView.value
    if (!el) return
    const top = el.getBoundingClientRect().top
    if (top > window.innerHeight * 0.75 || top < 0) el.scrollIntoView({ behavior: 'smooth', block: 'start' })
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
