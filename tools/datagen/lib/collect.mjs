// Small collection helpers shared by the generator's modules.

// Characters (or any items) of a list in order, each once.
export const distinct = (list) => [...new Set(list)];

// Map of each key to the values of the items with that key, in item order.
export function groupBy(items, keyOf, valueOf = (item) => item) {
  const out = new Map();
  for (const item of items) {
    const key = keyOf(item);
    if (!out.has(key)) out.set(key, []);
    out.get(key).push(valueOf(item));
  }
  return out;
}
