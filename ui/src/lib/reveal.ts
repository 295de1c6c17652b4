import { nextTick, useTemplateRef } from 'vue'

/** Brings a view's result (the element with ref="outcome") into sight after it appears. */
export function useReveal() {
  const target = useTemplateRef<HTMLElement>('outcome')
  return async function reveal(): Promise<void> {
    await nextTick()
    const el = target.value
    if (!el) return
    const top = el.getBoundingClientRect().top
    if (top > window.innerHeight * 0.75 || top < 0) el.scrollIntoView({ behavior: 'smooth', block: 'start' })
  }
}
