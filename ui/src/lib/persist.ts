import { ref, watch, type Ref } from 'vue'

const prefix = 'qorv.'

function load<T>(key: string, fallback: T): T {
  try {
    const raw = localStorage.getItem(prefix + key)
    if (raw === null) return fallback
    const value = JSON.parse(raw) as unknown
    if (Array.isArray(fallback)) return (Array.isArray(value) ? value : fallback) as T
    if (typeof value !== typeof fallback || Array.isArray(value)) return fallback
    if (typeof fallback === 'object' && fallback !== null) {
      // Options saved by an older version keep the defaults of options added since.
      return { ...fallback, ...(value as object) }
    }
    return value as T
  } catch {
    return fallback
  }
}

/** A ref whose value survives a reload: the last input of a view. */
export function persisted<T>(key: string, fallback: T): Ref<T> {
  const value = ref(load(key, fallback)) as Ref<T>
  watch(value, (v) => {
    try {
      localStorage.setItem(prefix + key, JSON.stringify(v))
    } catch {
      // Storage full or disabled: the input simply is not remembered.
    }
  }, { deep: true })
  return value
}
