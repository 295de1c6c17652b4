#!/usr/bin/env node
'use strict';
// Validation of the tune bodies on the held-out tenth of the corpus, through
// the checker itself: starts build/qorv-server on a data folder, sends every
// held-out poem to the verify and match requests, and prints the shares of
// poems whose tune is found, whose length fits a body, whose best credit is
// at least 90, whose rhymes are judged consistent, and whose tune match
// names first and among its first five.
//
//   node validate.js [--server PATH] [--data DIR] [--sample N]
//
// --sample N checks every N-th held-out poem only (a quick run).
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const { loadPoems, UNKNOWN_TUNE } = require('./lib/corpus');

const REPO = path.resolve(__dirname, '..', '..');
const TARGETS = { lengthFit: 0.9, credit90OfFitting: 0.85, top5: 0.9 };

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

function post(port, route, payload) {
  const body = Buffer.from(JSON.stringify(payload));
  return new Promise((resolve, reject) => {
    const req = http.request(
      { host: '127.0.0.1', port, path: route, method: 'POST', headers: { 'Content-Type': 'application/json', 'Content-Length': body.length } },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          try {
            resolve(JSON.parse(Buffer.concat(chunks).toString('utf8')));
          } catch (e) {
            reject(e);
          }
        });
      });
    req.on('error', reject);
    req.end(body);
  });
}

async function waitForServer(port, server) {
  for (let i = 0; i < 100; i++) {
    if (server.exitCode !== null) throw new Error(`server ended with code ${server.exitCode}`);
    const up = await new Promise((resolve) => {
      http.get({ host: '127.0.0.1', port, path: '/api/ci/ping' }, (res) => {
        res.resume();
        resolve(res.statusCode === 200);
      }).on('error', () => resolve(false));
    });
    if (up) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('server did not answer');
}

function knownTitles(dataDir) {
  const { names } = JSON.parse(fs.readFileSync(path.join(dataDir, 'cinames.json'), 'utf8'));
  return new Set(names.map((n) => n.title));
}

async function check(port, poem, titles) {
  const r = { found: titles.has(poem.title), fits: false, credit90: false, rhymeOk: false, top1: false, top5: false };
  if (!r.found) return r;
  const verify = await post(port, '/api/ci/verify', { title: poem.title, text: poem.text });
  const best = verify.data && verify.data.found ? verify.data.bodies.find((b) => b.title === poem.title) : undefined;
  if (!best) return r;
  r.fits = true;
  r.credit90 = best.credit >= 90;
  r.rhymeOk = best.rhymeOk;
  const match = await post(port, '/api/ci/match', { text: poem.text });
  const named = match.data && match.data.found ? match.data.bodies.slice(0, 5).map((b) => b.title) : [];
  r.top1 = named[0] === poem.title;
  r.top5 = named.includes(poem.title);
  return r;
}

const share = (n, d) => (d ? `${((100 * n) / d).toFixed(1)}%` : '-');

function report(results) {
  const count = (rs, key) => rs.filter((r) => r[key]).length;
  const lines = [];
  const table = (label, rs) => {
    const fitting = rs.filter((r) => r.fits);
    lines.push(`${label}: ${rs.length} poems`);
    lines.push(`  tune found        ${share(count(rs, 'found'), rs.length)}`);
    lines.push(`  length fits       ${share(fitting.length, rs.length)}   (target ${TARGETS.lengthFit * 100}%)`);
    lines.push(`  credit >= 90      ${share(count(fitting, 'credit90'), fitting.length)} of fitting   (target ${TARGETS.credit90OfFitting * 100}%)`);
    lines.push(`  rhymes consistent ${share(count(fitting, 'rhymeOk'), fitting.length)} of fitting`);
    lines.push(`  match top-1       ${share(count(rs, 'top1'), rs.length)}; of fitting ${share(count(fitting, 'top1'), fitting.length)}`);
    lines.push(`  match top-5       ${share(count(rs, 'top5'), rs.length)}; of fitting ${share(count(fitting, 'top5'), fitting.length)}   (target ${TARGETS.top5 * 100}%)`);
  };
  table('held-out poems of known tune', results.map((x) => x.r));
  table('  of which undamaged', results.filter((x) => !x.poem.damaged).map((x) => x.r));
  return lines.join('\n');
}

async function main() {
  const serverPath = path.resolve(option('--server', path.join(REPO, 'build', 'qorv-server')));
  const dataDir = path.resolve(option('--data', path.join(REPO, 'data')));
  const every = Number(option('--sample', '1'));
  const poems = loadPoems().filter((p) => p.heldOut && p.title !== UNKNOWN_TUNE).filter((_, i) => i % every === 0);
  const titles = knownTitles(dataDir);
  const port = await freePort();
  const server = spawn(serverPath, [String(port), dataDir, '--no-browser'], { stdio: 'ignore' });
  try {
    await waitForServer(port, server);
    const results = [];
    for (const poem of poems) results.push({ poem, r: await check(port, poem, titles) });
    console.log(report(results));
  } finally {
    server.kill();
  }
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
