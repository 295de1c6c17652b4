// Writes the data files in one fixed layout: a top-level object whose one
// list member holds one record per line, so diffs stay readable and the same
// records always give the same bytes.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

export function writeTable(dir, fileName, about, key, records) {
  const lines = records.map((r) => JSON.stringify(r));
  const text =
    '{"about":' + JSON.stringify(about) + ',\n' +
    JSON.stringify(key) + ':[\n' + lines.join(',\n') + '\n]}\n';
  writeFileSync(join(dir, fileName), text);
  return Buffer.byteLength(text);
}
