#!/usr/bin/env node
// Figures of the shi check over regulated-looking poems of the 全唐诗 (npm
// package chinese-poetry, installed by tools/cipai-gen's `npm ci`): four or
// eight lines, all of five or all of seven characters, by the poets below.
// Poems of 唐诗三百首 (the same package's copy) are left out: that anthology
// is kept for evaluation. A fixed quarter of the rest (by a hash of the
// poem's id) is the working set that may be read while changing the check;
// the figures are those of the other three quarters.
//
// Each program given with --server is started on the data folder and asked
// through /api/ci/shi; one column of figures per program, so a build of the
// old check and one of the new give the figures before and after.
//
//   node validate.mjs --server OLD/qorv-server --server build/qorv-server [--data DIR]
//                     [--examples KIND] [--set working|figures]
//
// --examples prints ten poems of one kind of finding (ten spread evenly over
// the set, as the last program given reports them): regulated, 特拗, 孤平自救,
// 对句救, 失粘, 失对, 邻韵, 出韵, 首句不入韵.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');
const corpus = join(repo, 'tools', 'cipai-gen', 'node_modules', 'chinese-poetry', 'dist');

const POETS = ['杜甫', '王維', '李白', '李商隱', '杜牧', '孟浩然', '劉長卿', '岑參', '王昌齡', '韋應物', '高適', '錢起'];

function options() {
  const args = process.argv.slice(2);
  const out = { servers: [], data: join(repo, 'data'), examples: '', set: 'figures' };
  for (let i = 0; i < args.length; i += 2) {
    const [key, value] = [args[i], args[i + 1]];
    if (key === '--server') out.servers.push(resolve(value));
    else if (key === '--data') out.data = resolve(value);
    else if (key === '--examples') out.examples = value;
    else if (key === '--set') out.set = value;
    else throw new Error(`unknown option ${key}`);
  }
  if (!out.servers.length) out.servers.push(join(repo, 'build', 'qorv-server'));
  return out;
}

const HAN = /[\u4e00-\u9fff\u3400-\u4dbf\uf900-\ufaff\u{20000}-\u{2fa1f}]+/gu;
const linesOf = (text) => text.match(HAN) ?? [];
const bare = (text) => linesOf(text).join('');

function fnv1a(text) {
  let h = 0x811c9dc5;
  for (const byte of Buffer.from(text, 'utf8')) h = Math.imul(h ^ byte, 0x01000193) >>> 0;
  return h;
}

// The poems of 唐诗三百首, by author and text, and by author and first line
// (the two copies differ in a character here and there).
function anthology() {
  const book = JSON.parse(readFileSync(join(corpus, 'mengxue', 'tangshisanbaishou.json'), 'utf8'));
  const keys = new Set();
  for (const section of book.content) {
    for (const poem of section.content) {
      const text = poem.paragraphs.join('');
      keys.add(`${poem.author}|${bare(text)}`);
      keys.add(`${poem.author}|${linesOf(text)[0] ?? ''}`);
    }
  }
  return keys;
}

function poems() {
  const held = anthology();
  const dir = join(corpus, 'quantangshi');
  const out = [];
  let excluded = 0;
  for (const file of readdirSync(dir).filter((f) => /^poet\.tang\.\d+\.json$/.test(f)).sort((a, b) => parseInt(a.split('.')[2], 10) - parseInt(b.split('.')[2], 10))) {
    for (const p of JSON.parse(readFileSync(join(dir, file), 'utf8'))) {
      if (!POETS.includes(p.author)) continue;
      const text = p.paragraphs.join('');
      const lines = linesOf(text);
      const yan = lines[0]?.length;
      if (![4, 8].includes(lines.length) || ![5, 7].includes(yan) || lines.some((l) => [...l].length !== yan)) continue;
      if (/[□�]/u.test(text)) continue;
      if (held.has(`${p.author}|${bare(text)}`) || held.has(`${p.author}|${lines[0]}`)) {
        excluded++;
        continue;
      }
      out.push({ id: p.id, author: p.author, title: p.title, text: lines.join('，'), working: fnv1a(p.id) % 4 === 0 });
    }
  }
  return { poems: out, excluded };
}

// Starts the program on a free port and resolves with its address.
function start(server, data) {
  const child = spawn(server, ['0', data, '--no-browser'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolvePromise, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = seen.match(/http:\/\/127\.0\.0\.1:(\d+)/);
      if (m) {
        child.stdout.removeAllListeners('data');
        child.stdout.resume();
        resolvePromise({ child, base: `http://127.0.0.1:${m[1]}` });
      }
    });
    child.on('exit', () => reject(new Error(`${server} ended before it listened:\n${seen}`)));
  });
}

async function checkAll(server, data, list) {
  const { child, base } = await start(server, data);
  try {
    const out = [];
    for (const poem of list) {
      const reply = await fetch(`${base}/api/ci/shi`, { method: 'POST', body: JSON.stringify({ text: poem.text }) });
      out.push((await reply.json()).data);
    }
    return out;
  } finally {
    child.kill();
  }
}

// The kinds of finding, each a test of one result.
const KINDS = {
  regulated: (r) => r.ok,
  特拗: (r) => r.notes.some((n) => n.includes('特拗')),
  孤平自救: (r) => r.notes.some((n) => n.includes('孤平自救')),
  对句救: (r) => r.notes.some((n) => /平声救$/.test(n)),
  失粘: (r) => r.notes.some((n) => n.includes('失粘')),
  失对: (r) => r.notes.some((n) => n.includes('失对')),
  邻韵: (r) => r.notes.some((n) => n.startsWith('邻韵')),
  出韵: (r) => r.notes.some((n) => n.startsWith('出韵')),
  首句不入韵: (r) => r.lines[0].rhymeTone !== 0 && !r.lines[0].rhyme,
};
const noteCount = (r, test) => r.notes.filter(test).length;

const isLevelRhymed = (r) => [1, 3].every((i) => [2, 3].includes(r.lines[i].tones.at(-1)));

function figures(results) {
  const share = (n) => `${n} (${((100 * n) / results.length).toFixed(1)}%)`;
  const count = (test) => results.filter(test).length;
  return {
    'poems': String(results.length),
    'reported regulated': share(count(KINDS.regulated)),
    '…of level-rhymed': (() => {
      const level = results.filter(isLevelRhymed);
      return `${level.filter(KINDS.regulated).length} / ${level.length}`;
    })(),
    '特拗 notes': String(results.reduce((n, r) => n + noteCount(r, (x) => x.includes('特拗')), 0)),
    '孤平自救 notes': String(results.reduce((n, r) => n + noteCount(r, (x) => x.includes('孤平自救')), 0)),
    '对句救 notes': String(results.reduce((n, r) => n + noteCount(r, (x) => /平声救$/.test(x)), 0)),
    '孤平 notes': String(results.reduce((n, r) => n + noteCount(r, (x) => x.includes('犯孤平')), 0)),
    '失粘 notes': String(results.reduce((n, r) => n + noteCount(r, (x) => x.includes('失粘')), 0)),
    '失对 notes': String(results.reduce((n, r) => n + noteCount(r, (x) => x.includes('失对')), 0)),
    '邻韵 notes': String(count(KINDS.邻韵)),
    'off-rhyme verdicts': String(count(KINDS.出韵)),
    'first line unrhymed against its pattern': String(count(KINDS.首句不入韵)),
    'summary names 平水韵': String(count((r) => r.rhymeSummary.includes('平水韵'))),
  };
}

function table(columns, names) {
  const rows = Object.keys(columns[0]);
  const width = Math.max(...rows.map((r) => r.length)) + 2;
  const cell = Math.max(...names.map((n) => n.length)) + 2;
  console.log(''.padEnd(width) + names.map((n) => n.padStart(cell)).join(''));
  for (const row of rows) console.log(row.padEnd(width) + columns.map((c) => c[row].padStart(cell)).join(''));
}

function showExamples(kind, list, results) {
  const test = KINDS[kind];
  if (!test) throw new Error(`no kind ${kind}; kinds: ${Object.keys(KINDS).join(' ')}`);
  const found = list.map((poem, i) => ({ poem, r: results[i] })).filter(({ r }) => r.ran && test(r));
  const step = Math.max(1, Math.floor(found.length / 10));
  for (let i = 0; i < found.length && i / step < 10; i += step) {
    const { poem, r } = found[i];
    console.log(`\n${poem.author}「${poem.title}」 ${r.formatTitle} ${r.ok ? 'ok' : 'not ok'}`);
    console.log(`  ${poem.text}`);
    console.log(`  ${r.rhymeSummary}`);
    for (const note of r.notes) console.log(`  - ${note}`);
  }
  console.log(`\n(${found.length} poems of this kind)`);
}

const opts = options();
const { poems: all, excluded } = poems();
const list = all.filter((p) => (opts.set === 'working' ? p.working : !p.working));
console.log(`${all.length} poems of ${POETS.join('、')} (${excluded} of 唐诗三百首 left out); ${opts.set} set: ${list.length}`);
const columns = [];
let last = null;
for (const server of opts.servers) {
  last = await checkAll(server, opts.data, list);
  columns.push(figures(last.filter((r) => r.ran)));
}
table(columns, opts.servers.map((s) => s.split('/').slice(-2).join('/')));
if (opts.examples) showExamples(opts.examples, list, last);
