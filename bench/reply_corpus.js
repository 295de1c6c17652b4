#!/usr/bin/env node
'use strict';
// Records the API replies of one build of the program over a fixed corpus of
// requests, and compares two such records byte for byte: a change of how
// replies are written must leave every byte as it was.
//
//   node bench/reply_corpus.js record SERVER OUT [PORT] [DATA]
//   node bench/reply_corpus.js compare A B
//
// The corpus: every held-out poem of the tune-body generator (the fixed tenth
// of the Song ci that tools/cipai-gen never derives from; needs its npm ci)
// checked against its tune and identified, the tune finder on its opening
// lines, the tune search by its title and the rhyme lookup of its last
// character; the shi and ci poems of tests/fixtures/poems; every rhyme group
// of both books; and a table of edge cases and bad input. Requests go out
// one connection each, as the browser sends them.
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');

const REPO = path.resolve(__dirname, '..');

function heldOutPoems() {
  const { loadPoems } = require(path.join(REPO, 'tools', 'cipai-gen', 'lib', 'corpus'));
  return loadPoems().filter((p) => p.heldOut);
}

const post = (route, body) => ({ method: 'POST', target: `/api/ci/${route}`, body: Buffer.from(body) });
const get = (target) => ({ method: 'GET', target, body: Buffer.alloc(0) });
const json = (value) => JSON.stringify(value);
const query = (text) => encodeURIComponent(text);

// Requests at the edges of what the handlers read and write.
function edgeCases() {
  const verse = '江南好，风景旧曾谙。日出江花红胜火，春来江水绿如蓝。能不忆江南？';
  const raw = (route, bytes) => ({ method: 'POST', target: `/api/ci/${route}`, body: Buffer.from(bytes) });
  const cases = [
    get('/api/ci/ping'),
    get('/api/ci/nothing'),
    get('/api/ci/yun'),
    get('/api/ci/yun?ch='),
    get('/api/ci/yun?ch=%E9%9F%B5'),
    get('/api/ci/yun?ch=%E9%9F%B5%E4%B8%9C'),
    get('/api/ci/yun?ch=a+b'),
    get('/api/ci/yun?ch=%00'),
    get('/api/ci/yun?ch=%FF%E9'),
    get('/api/ci/yun?ch=%09%01%22%5C'),
    get('/api/ci/yun?xch=%E4%B8%9C'),
    get('/api/ci/yun?ch=&table=cilin&group=3'),
    get('/api/ci/yun?table=cilin'),
    get('/api/ci/yun?table=xyz&group=0'),
    get('/api/ci/yun?table=pingshui&group=106'),
    get('/api/ci/yun?table=pingshui&group=-1'),
    get('/api/ci/yun?table=cilin&group=99999999999'),
    get('/api/ci/yun?table=cilin&group=%201x'),
    get('/api/ci/search'),
    get('/api/ci/search?name='),
    get('/api/ci/search?xname=%E5%BF%86%E6%B1%9F%E5%8D%97'),
    get('/api/ci/search?name=%E5%BF%B5%E5%A5%B4%E5%AC%8C'),
    get('/api/ci/search?name=%E4%B8%8D%E6%98%AF%E8%AF%8D%E7%89%8C'),
    get('/api/ci/search?name=%FF'),
  ];
  for (const route of ['verify', 'match', 'shi', 'find']) {
    for (const body of ['', '[]', '5', '"x"', 'null', '{', '{"text":5}', '{"text":[]}', '{"text":{}}',
      '{"title":"忆江南"}', '// note\n{"title":"忆江南",/* c */"text":"江南好"}',
      `{"text":${'['.repeat(3000)}${']'.repeat(3000)}}`, '{"text":null,"title":null}', '{"text":true,"title":false}',
      json({ title: '忆江南', text: verse, ruOK: false }), json({ title: '忆江南', text: verse, ruOK: true }),
      json({ title: '没有这个词牌', text: verse }), json({ title: '忆江南', text: '' }),
      json({ title: '忆江南', text: '，。！abc 123' }), json({ title: '忆江南', text: verse.slice(0, -2) }),
      json({ title: '忆江南\t\u0001"\\/', text: '江南\u0000好' }), json({ title: '浣溪沙', text: '一'.repeat(42) })]) {
      cases.push(raw(route, body));
    }
    cases.push(raw(route, Buffer.concat([Buffer.from('{"title":"忆江南","text":"江南\xff'), Buffer.from([0xff, 0xe5, 0xa4]),
      Buffer.from('好"}')])));
  }
  const shi = '风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。';
  for (const text of ['白日依山尽，黄河入海流。', '白日依山尽了，黄河入海流。欲穷千里目，更上一层楼。', shi, shi + shi + shi,
    '床前明月光，疑是地上霜。举头望明月，低头思故乡。', '𠀀𠀀𠀀𠀀𠀀，白日依山尽。欲穷千里目，更上一层楼。']) {
    cases.push(post('shi', json({ text })));
  }
  const lines = '明月几时有，把酒问青天。不知天上宫阙，今夕是何年。';
  for (const options of [{}, { limit: 5.9 }, { limit: '5' }, { limit: null }, { limit: -3 }, { limit: 2000 },
    { zhiMin: true }, { allowFill: 0 }, { allowFill: false }, { allowDrop: false }, { commonFirst: false },
    { densMin: 1 }, { densMode: 1, densMin: 5, densMax: 20.5 }, { densMode: 2, densMax: 30 }, { yun: 'ping' },
    { yun: 'zhe' }, { yun: 'huan' }, { yun: ['x'] }, { juMin: 4, juMax: 8 }, { zhiMin: 40, zhiMax: 60 },
    { zhiMax: 4294967296 }, { ruOK: false }]) {
    cases.push(post('find', json({ text: lines, ...options })));
  }
  for (const text of ['', '，。', '甲', '明月几时有', 'abc，明月几时有，，把酒问青天\n\n不知天上宫阙']) {
    cases.push(post('find', json({ text })));
    cases.push(post('match', json({ text })));
  }
  return cases;
}

function corpus() {
  const requests = edgeCases();
  for (let g = -1; g <= 34; g++) requests.push(get(`/api/ci/yun?table=cilin&group=${g}`));
  for (let g = -1; g <= 107; g++) requests.push(get(`/api/ci/yun?table=pingshui&group=${g}`));
  const sample = JSON.parse(fs.readFileSync(path.join(REPO, 'tests', 'fixtures', 'poems', 'sample.json'), 'utf8'));
  for (const p of sample.shi) requests.push(post('shi', json({ text: p.text })));
  for (const p of sample.ci) requests.push(post('verify', json(p)));
  const titles = new Set();
  heldOutPoems().forEach((p, i) => {
    const title = p.names[0] || p.title;
    requests.push(post('verify', json({ title, text: p.text })));
    requests.push(post('match', json({ text: p.text })));
    if (i % 3 === 0) requests.push(post('find', json({ text: p.sentences.slice(0, 3).map((s) => s.chars.join('')).join('，') })));
    if (!titles.has(title)) {
      titles.add(title);
      requests.push(get(`/api/ci/search?name=${query(title)}`));
    }
    const last = p.sentences.length ? p.sentences[p.sentences.length - 1].chars.slice(-1)[0] : '';
    if (last && i % 2 === 0) requests.push(get(`/api/ci/yun?ch=${query(last)}`));
  });
  return requests;
}

function send(port, request) {
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: '127.0.0.1', port, method: request.method, path: request.target, agent: false,
      headers: { 'Content-Length': request.body.length, 'Content-Type': 'application/json' },
    }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end(request.body);
  });
}

function startServer(server, port, data) {
  return new Promise((resolve, reject) => {
    const child = spawn(server, [String(port), data, path.join(REPO, 'no-web-root'), '--no-browser'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let console_ = '';
    child.stdout.on('data', (d) => {
      console_ += d.toString();
      const m = /服务已启动：http:\/\/127\.0\.0\.1:(\d+)\//.exec(console_);
      if (m) {
        child.stdout.removeAllListeners('data');
        child.stdout.resume();
        resolve({ child, port: Number(m[1]) });
      }
    });
    child.on('exit', (code) => reject(new Error(`${server} ended (${code}):\n${console_}`)));
  });
}

async function record(server, out, port, data) {
  const requests = corpus();
  const running = await startServer(path.resolve(server), port, data);
  const lines = [];
  try {
    for (const request of requests) {
      const reply = await send(running.port, request);
      lines.push(json({
        request: `${request.method} ${request.target} ${request.body.toString('base64')}`,
        status: reply.status,
        reply: reply.body.toString('base64'),
      }));
    }
  } finally {
    running.child.kill();
  }
  fs.writeFileSync(out, lines.join('\n') + '\n');
  console.log(`${requests.length} replies recorded in ${out}`);
}

function compare(a, b) {
  const read = (file) => fs.readFileSync(file, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
  const before = read(a);
  const after = read(b);
  let same = 0;
  const differing = [];
  for (let i = 0; i < Math.max(before.length, after.length); i++) {
    const x = before[i];
    const y = after[i];
    if (x && y && x.request === y.request && x.status === y.status && x.reply === y.reply) same++;
    else differing.push(i);
  }
  console.log(`${same} of ${Math.max(before.length, after.length)} replies byte for byte the same`);
  for (const i of differing.slice(0, 5)) {
    const show = (r) => (r ? `${r.status} ${Buffer.from(r.reply, 'base64').toString().slice(0, 300)}` : '(none)');
    console.log(`request ${i}: ${(before[i] || after[i]).request.slice(0, 120)}\n  before: ${show(before[i])}\n  after:  ${show(after[i])}`);
  }
  return differing.length === 0;
}

async function main() {
  const [mode, ...args] = process.argv.slice(2);
  if (mode === 'record' && args.length >= 2) {
    await record(args[0], args[1], Number(args[2] || 0), path.resolve(args[3] || path.join(REPO, 'data')));
  } else if (mode === 'compare' && args.length === 2) {
    process.exitCode = compare(args[0], args[1]) ? 0 : 1;
  } else {
    console.error('usage: reply_corpus.js record SERVER OUT [PORT] [DATA] | compare A B');
    process.exitCode = 2;
  }
}

main().catch((e) => {
  console.error(e.message);
  process.exitCode = 1;
});
