'use strict';
// Character tones and rhymes, looked up the way the engine does: 词林正韵
// first (substring search in the cleaned group lists), then the Middle Chinese
// fanqie chain, then modern readings. Keeping the same rules here means the
// derived patterns agree with what the checker will say about each character.
const fs = require('fs');
const path = require('path');

// Character tone codes, as the checker assigns them.
const TONE = { NONE: 0, ZE: 1, PING: 2, BOTH: 5, FB_PING: 6, FB_ZE: 7, FB_BOTH: 8 };

function stripJsonComments(text) {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '"') {
      let j = i + 1;
      while (j < text.length && text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j;
    } else if (c === '/' && text[i + 1] === '/') {
      while (i < text.length && text[i] !== '\n') i++;
      out += '\n';
    } else if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? text.length : end + 1;
    } else {
      out += c;
    }
  }
  return out;
}

function readData(dir, file) {
  const p = path.join(dir, file);
  if (!fs.existsSync(p)) return null;
  return JSON.parse(stripJsonComments(fs.readFileSync(p, 'utf8')));
}

// "items" may be a list or an object whose values count in key order.
function itemsOf(doc) {
  if (!doc || doc.items == null) return [];
  if (Array.isArray(doc.items)) return doc.items;
  if (typeof doc.items === 'object') {
    return Object.keys(doc.items).sort(compareBytes).map((k) => doc.items[k]);
  }
  return [];
}

function compareBytes(a, b) {
  return Buffer.compare(Buffer.from(a, 'utf8'), Buffer.from(b, 'utf8'));
}

const str = (v) => (typeof v === 'string' ? v : typeof v === 'boolean' ? String(v) : '');
const int = (v) => (typeof v === 'number' ? Math.trunc(v) : v === true ? 1 : 0);

function isAsciiLetter(c) {
  return /^[A-Za-z]$/.test(c || '');
}

// Removes blanks and bracketed notes from a rhyme-group list.
function cleanGroupList(list) {
  const t = list.replace(/ /g, '');
  let out = '';
  let i = 0;
  while (i < t.length) {
    if (t[i] !== '[') {
      out += t[i];
      i++;
      continue;
    }
    let ascii = 0;
    for (let k = i; k < t.length; k++) if (t.charCodeAt(k) < 0x80) ascii++;
    const keep = (i === t.length - 1 || !isAsciiLetter(t[i + 1])) && ascii % 2 === 1;
    if (keep) {
      const j = t.indexOf('[', i + 1);
      if (j < 0) return out + t.slice(i);
      out += t.slice(i, j);
      i = j;
    } else {
      const j = t.indexOf(']', i + 1);
      if (j < 0) return out + t.slice(i);
      i = j + 1;
    }
  }
  return out;
}

function cleanGroups(doc, limit) {
  const groups = doc && Array.isArray(doc.groups) ? doc.groups : [];
  return groups.slice(0, limit).map((g) => ({
    simplified: cleanGroupList(str(g && g.simplified)),
    traditional: cleanGroupList(str(g && g.traditional)),
  }));
}

function searchGroups(groups, ch) {
  const out = [];
  groups.forEach((g, i) => {
    if (g.simplified.includes(ch) || g.traditional.includes(ch)) out.push(i);
  });
  return out;
}

// 词林正韵 group index → part number 1–19; level exactly for even indices below 28.
const partOf = (i) => (i < 28 ? (i >> 1) + 1 : i - 13);
const isLevelGroup = (i) => i < 28 && i % 2 === 0;
const isEnteringGroup = (i) => i >= 28;

function firstBy(rows, key) {
  const m = new Map();
  for (const r of rows) if (!m.has(r[key])) m.set(r[key], r);
  return m;
}

function allBy(rows, key) {
  const m = new Map();
  for (const r of rows) {
    if (!m.has(r[key])) m.set(r[key], []);
    m.get(r[key]).push(r);
  }
  return m;
}

function verdict(level, oblique) {
  if (level && oblique) return 'F ';
  if (level) return 'P ';
  if (oblique) return 'Z ';
  return '';
}

class ToneBook {
  constructor(dataDir) {
    const cilin = readData(dataDir, 'yun_cilin.json');
    if (!cilin) throw new Error(`yun_cilin.json not found in ${dataDir}`);
    this.cilin = cleanGroups(cilin, 33);
    this.pingshui = cleanGroups(readData(dataDir, 'yun_pingshui.json'), Infinity);
    this.hanzi = allBy(itemsOf({ items: (readData(dataDir, 'hanzi.json') || {}).items })
      .filter((r) => r && typeof r === 'object')
      .map((r) => ({ chr: str(r.char), level: int(r.level) & 0xff })), 'chr');
    const rows = (file, map) => itemsOf(readData(dataDir, file)).map((r) => map(r && typeof r === 'object' ? r : {}));
    this.renameMap = firstBy(rows('renamemap.json', (r) => ({ chr: str(r.chr), fanti: str(r.fanti) })), 'chr');
    this.fanJian = firstBy(rows('fanjian.json', (r) => ({ jianti: str(r.jianti), fanti: str(r.fanti) })), 'jianti');
    const fj = rows('hanzifj.json', (r) => ({ chr: str(r.char), zitouId: int(r.zitouId) }));
    this.hanziFjFirst = firstBy(fj, 'chr');
    this.hanziFjById = allBy(fj, 'zitouId');
    this.fanToQie = allBy(rows('fantoqie.json', (r) => ({ zitou: str(r.zitou), fanqieId: int(r.fanqieId) })), 'zitou');
    this.fanQie = firstBy(rows('fanqie.json', (r) => ({ id: int(r.id), soundLevel: str(r.soundLevel) })), 'id');
    this.cache = new Map();
  }

  cilinGroupsOf(ch) {
    return this.memo('cilin', ch, () => searchGroups(this.cilin, ch));
  }

  pingshuiGroupsOf(ch) {
    return this.memo('pingshui', ch, () => (ch === '' ? [] : searchGroups(this.pingshui, ch)));
  }

  memo(kind, ch, compute) {
    const key = kind + ch;
    if (!this.cache.has(key)) this.cache.set(key, compute());
    return this.cache.get(key);
  }

  isEntering(ch) {
    return this.cilinGroupsOf(ch).some(isEnteringGroup);
  }

  cilinParts(ch) {
    return [...new Set(this.cilinGroupsOf(ch).map(partOf))];
  }

  middleChinese(ch) {
    let c = ch;
    if (this.renameMap.has(c)) c = this.renameMap.get(c).fanti;
    if (this.fanJian.has(c)) c = this.fanJian.get(c).fanti;
    const head = this.hanziFjFirst.get(c);
    const heads = head ? [...new Set(this.hanziFjById.get(head.zitouId).map((r) => r.chr))] : [c];
    let ids = [];
    const exact = [];
    for (const h of heads) {
      for (const r of this.fanToQie.get(h) || []) {
        ids.push(r.fanqieId);
        if (h === c) exact.push(r.fanqieId);
      }
    }
    if (exact.length) ids = exact;
    let level = false;
    let oblique = false;
    for (const id of ids) {
      const q = this.fanQie.get(id);
      if (!q) continue;
      if (q.soundLevel[0] === 'a') level = true;
      else oblique = true;
    }
    return verdict(level, oblique);
  }

  modern(ch) {
    let level = false;
    let oblique = false;
    for (const r of this.hanzi.get(ch) || []) {
      if (ToneBook.modernLevelIsLevel(r.level)) level = true;
      else oblique = true;
    }
    return verdict(level, oblique);
  }

  // Tone code of one character, as the checker computes it.
  toneCode(ch) {
    return this.memo('tone', ch, () => this.computeToneCode(ch));
  }

  computeToneCode(ch) {
    const groups = this.cilinGroupsOf(ch);
    let code;
    if (groups.length) {
      const level = groups.some(isLevelGroup);
      const oblique = groups.some((g) => !isLevelGroup(g));
      code = level && oblique ? TONE.BOTH : level ? TONE.PING : TONE.ZE;
    } else {
      const v = this.middleChinese(ch) || this.modern(ch);
      code = { 'P ': TONE.FB_PING, 'Z ': TONE.FB_ZE, 'F ': TONE.FB_BOTH }[v] || TONE.NONE;
    }
    return code;
  }
}

// hanzi.json stores the modern tone number: 1 and 2 (阴平, 阳平) are level.
ToneBook.modernLevelIsLevel = (b) => b === 1 || b === 2;

module.exports = { ToneBook, TONE, partOf, isLevelGroup, isEnteringGroup, cleanGroupList, stripJsonComments };
