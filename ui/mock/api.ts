// A stand-in for qorv-server during UI development: it answers every API path
// in the server's reply shapes, with made-up verdicts derived from the text.
// QORV_MOCK_NODATA=1 makes it answer as a server whose data did not load;
// QORV_MOCK_DAMAGED=1 as one that loaded with a damaged shi_formats.json.

import { ciHanzi, shiLines, yunTypeName } from '../src/lib/glyphs.ts'

interface Reply { status: number; json: string }

const noData = process.env.QORV_MOCK_NODATA === '1'
const damaged = process.env.QORV_MOCK_DAMAGED === '1'
const notLoaded = '{"code":500,"message":"engine data not loaded"}'
const ruleSigns = ['?', '●', '○', '◎', '⊙']

function ok(data: unknown, message?: string): Reply {
  return { status: 200, json: JSON.stringify(message === undefined ? { code: 0, data } : { code: 0, data, message }) }
}


/** 1 oblique, 2 level, 5 both, 0 unknown: a stable pseudo-reading per character. */
function toneOf(ch: string): number {
  const p = ch.codePointAt(0)!
  return p % 11 === 0 ? 5 : p % 13 === 0 ? 0 : p % 3 === 0 ? 1 : 2
}

interface Body {
  title: string; subtitle: string; author: string
  sentences: { num: number; text: string; tip: string; rule: number[] }[]
  yunGroups: { no: number; pian: number; tone: string; feet: number[] }[]
}

function makeBody(title: string, subtitle: string, author: string, text: string): Body {
  const lines = text.split(/[，。？！、；\n]+/).filter(Boolean)
  const sentences = lines.map((line, i) => {
    const cs = ciHanzi(line)
    const rule = cs.map((c, k) => (k % 2 === 0 ? 3 : toneOf(c) === 1 ? 1 : 2))
    if (i % 2 === 1 || i === lines.length - 1) rule.push(2)
    const punct = text.slice(text.indexOf(line) + line.length).match(/^[，。？！、；]/)?.[0] ?? '。'
    return { num: cs.length, text: line + punct, tip: i === 0 ? '首句可不押韵' : '', rule }
  })
  const feet = sentences.map((s, i) => (s.rule.length > s.num ? i + 1 : 0)).filter(Boolean)
  return { title, subtitle, author, sentences, yunGroups: [{ no: 1, pian: 1, tone: '平韵', feet }] }
}

const bodies: Body[] = [
  makeBody('如梦令', '', '李清照', '常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，惊起一滩鸥鹭。'),
  makeBody('浣溪沙', '正体', '晏殊', '一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？无可奈何花落去，似曾相识燕归来。小园香径独徘徊。'),
  makeBody('浣溪沙', '又一体', '佚名', '一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？无可奈何花落去，似曾相识燕归来。小园香径独徘徊。'),
  makeBody('念奴娇', '赤壁怀古', '苏轼', '大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，卷起千堆雪。江山如画，一时多少豪杰。遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。'),
  makeBody('虞美人', '', '李煜', '春花秋月何时了？往事知多少。小楼昨夜又东风，故国不堪回首月明中。雕栏玉砌应犹在，只是朱颜改。问君能有几多愁？恰似一江春水向东流。'),
  makeBody('水调歌头', '', '苏轼', '明月几时有？把酒问青天。不知天上宫阙，今夕是何年。我欲乘风归去，又恐琼楼玉宇，高处不胜寒。起舞弄清影，何似在人间。转朱阁，低绮户，照无眠。不应有恨，何事长向别时圆？人有悲欢离合，月有阴晴圆缺，此事古难全。但愿人长久，千里共婵娟。'),
]
const aliases: Record<string, string> = { 大江东去: '念奴娇', 酹江月: '念奴娇', 忆仙姿: '如梦令' }

const number = (b: Body) => b.sentences.reduce((n, s) => n + s.num, 0)
const bodiesOf = (name: string) => bodies.filter((b) => b.title === (aliases[name] ?? name))

function bodyJson(b: Body) {
  return {
    author: b.author, number: number(b), subtitle: b.subtitle, title: b.title,
    sentences: b.sentences.map((s) => ({
      rules: s.rule.slice(0, s.num), text: s.text, tip: s.tip,
      ...(s.rule.length > s.num ? { yun: s.rule[s.num] } : {}),
    })),
    yunGroups: b.yunGroups,
  }
}

function check(b: Body, chars: string[]) {
  let f = 0, pass = 0, checked = 0
  const counts: Record<string, number> = {}
  let errorChars = '', ruChars = ''
  const feet: { bad: boolean; bu: string; buLabel: string; ch: string; seg: number; sent: number }[] = []
  const details = b.sentences.map((s, i) => {
    const text = chars.slice(f, f + s.num)
    const errPos: number[] = [], errChars: string[] = []
    let actual = ''
    text.forEach((ch, k) => {
      const r = s.rule[k], t = toneOf(ch)
      counts[ch] = (counts[ch] ?? 0) + 1
      actual += t === 0 ? '无' : t === 1 ? '●' : t === 2 ? '○' : r === 1 || r === 3 ? '●' : '○'
      if (r > 2) return
      checked++
      const ru = r === 2 && t === 1 && ch.codePointAt(0)! % 5 === 0
      if ((r === 1 && t === 2) || (r === 2 && t === 1 && !ru)) { errPos.push(k); errChars.push(ch); errorChars += ch } else pass++
      if (ru) ruChars += ch
    })
    f += s.num
    const yunType = s.rule.length > s.num ? s.rule[s.num] : 0
    const footChar = yunType ? text[text.length - 1] ?? '' : ''
    const bad = !!footChar && footChar.codePointAt(0)! % 7 === 0
    const bu = footChar ? '第七部' : ''
    if (footChar) feet.push({ bad, bu, buLabel: '第七部[平声：十三元(半)十四寒十五删一先]', ch: footChar, seg: 0, sent: i })
    return {
      actualStr: actual, errChars, errPos, footChar, ruleStr: s.rule.slice(0, s.num).map((r) => ruleSigns[r] ?? '?').join(''),
      text: text.join(''), tip: s.tip, yunBad: bad, yunBadNote: bad ? `「${footChar}」属第三部，与本段其他韵脚（第七部）都不同韵` : '',
      yunBu: bu, yunHits: footChar ? ['--第七部[平声：十三元(半)十四寒十五删一先]'] : [], yunType, yunTypeName: yunTypeName(yunType),
    }
  })
  const dupEntries = Object.entries(counts).filter(([, n]) => n > 1).sort(([a], [b]) => (a < b ? -1 : 1))
  const badChars = [...new Set(feet.filter((x) => x.bad).map((x) => x.ch))].join('')
  const rhymeOk = !badChars
  return {
    credit: checked ? Math.trunc((pass * 10000 / checked + 9) / 100) : 0,
    dups: dupEntries.length ? Object.fromEntries(dupEntries) : null,
    errorChars, index: bodies.indexOf(b), rhymeBadChars: badChars, rhymeFeet: feet, rhymeOk,
    rhymeSegs: [{ bu: '第七部', buLabel: '第七部[平声：十三元(半)十四寒十五删一先]', feet: feet.length, judged: feet.length > 1, top: 1, type: '平韵' }],
    rhymeSummary: (rhymeOk ? '全篇用韵：' : '用韵不一致：') + '第七部[平声：十三元(半)十四寒十五删一先]' + (badChars ? '；不同韵：' + badChars : ''),
    ruChars, sentenceDetails: details, subtitle: b.subtitle, title: b.title,
  }
}

function charLists(chars: string[]) {
  return {
    unknowWords: chars.filter((c) => toneOf(c) === 0).join(''),
    yunBothChars: chars.filter((c) => toneOf(c) === 5).join(''),
    pinBothChars: '',
  }
}

function head(title: string) {
  const names = Object.entries(aliases).filter(([, t]) => t === title).map(([a]) => a)
  return { aliases: names, other: names[0] ?? '', title, totalBodies: bodiesOf(title).length }
}

function emptyCheck(message: string): Reply {
  return ok({ bodies: [], found: false, head: { aliases: [], other: '', title: '', totalBodies: 0 }, pinBothChars: '', title: '', unknowWords: '', yunBothChars: '' }, message)
}

function verify(title: string, text: string): Reply {
  const found = bodiesOf(title.replace(/[《》\s]/g, ''))
  if (!found.length) return emptyCheck('未找到指定的词牌名')
  const chars = ciHanzi(text)
  const kept = found.filter((b) => number(b) === chars.length)
  if (!kept.length) return emptyCheck(`词牌[${title}]要求的汉字个数与您输入的字数不符`)
  const results = kept.map((b) => ({ ...check(b, chars), sentences: bodyJson(b).sentences, yunGroups: b.yunGroups }))
    .sort((a, b) => b.credit - a.credit)
  return ok({ bodies: results, found: true, head: head(kept[0].title), title: kept[0].title, ...charLists(chars) }, '')
}

function match(text: string): Reply {
  const chars = ciHanzi(text)
  if (!chars.length) return emptyCheck('输入为空')
  const results = bodies.filter((b) => number(b) === chars.length).map((b) => check(b, chars))
    .sort((a, b) => b.credit - a.credit).slice(0, 5)
  if (!results.length) return emptyCheck('没有找到字数相同的词牌')
  return ok({ bodies: results, found: true, head: head(results[0].title), title: results[0].title, ...charLists(chars) }, '')
}

function find(req: Record<string, unknown>): Reply {
  const text = String(req.text ?? '')
  const input = text.split(/[ 　,，.．。、;；:：?？!！…—《》<>\r\n\t]+/).filter(Boolean)
  const chars = ciHanzi(text)
  const none = { candidates: [], dropNeeded: false, found: false, input: [], inputSentences: 0, pinBothChars: '', totalMatched: 0, unknowWords: '', yunBothChars: '' }
  if (!chars.length) return ok(none, '没有可识别的汉字')
  const signs = input.map((s) => ({ actualStr: ciHanzi(s).map((c) => ['无', '●', '○', '', '', '?'][toneOf(c)]).join(''), text: s }))
  const candidates = bodies.map((b) => {
    const used = new Set<number>()
    const slots = b.sentences.map((s) => {
      const i = input.findIndex((t, j) => !used.has(j) && ciHanzi(t).length === s.num)
      if (i >= 0) used.add(i)
      return {
        actualStr: i >= 0 ? signs[i].actualStr : '', example: s.text, inputIndex: i, num: s.num,
        ruleStr: s.rule.slice(0, s.num).map((r) => ruleSigns[r]).join(''), text: i >= 0 ? input[i] : '', tip: s.tip,
        yunType: s.rule[s.num] ?? 0, yunTypeName: yunTypeName(s.rule[s.num] ?? 0),
      }
    })
    const placedChars = slots.filter((s) => s.inputIndex >= 0).reduce((n, s) => n + s.num, 0)
    const total = number(b)
    return {
      author: b.author, common: true, fillChars: total - placedChars, myChars: chars.length,
      needFill: slots.filter((s) => s.inputIndex < 0).length, placed: used.size, placedChars,
      ratio: total ? placedChars * 100 / total : 0, sentenceNum: b.sentences.length, slots,
      subtitle: b.subtitle, title: b.title, totalChars: total,
    }
  }).filter((c) => c.placed > 0).sort((a, b) => b.placed - a.placed || b.ratio - a.ratio)
  const limit = Number(req.limit) >= 1 ? Math.min(Math.trunc(Number(req.limit)), 100) : 30
  const found = candidates.length > 0
  return ok({
    ...none, candidates: candidates.slice(0, limit), dropNeeded: req.allowDrop === false, found,
    input: signs, inputSentences: input.length, totalMatched: candidates.length, ...charLists(chars),
  }, found ? '' : '没有找到合适的词牌')
}

function shi(text: string): Reply {
  const lines = shiLines(text)
  const base = { formatTitle: '', hit: 0, lineCount: 0, lines: [], message: '', notes: [], ok: false, ran: false, rhymeSummary: '', total: 0, typeName: '', yan: 0 }
  if (!lines.length) return ok({ ...base, message: '没有读到句子' }, '')
  const c = Array.from(lines[0]).length
  if (c !== 5 && c !== 7) return ok({ ...base, message: `近体诗只有五言、七言两种；第一句是 ${c} 个字` }, '')
  if (lines.length !== 4 && lines.length !== 8) {
    return ok({ ...base, yan: c, lineCount: lines.length, message: `句数是 ${lines.length}；近体诗是四句（绝句）或八句（律诗），排律须为偶数句` }, '')
  }
  const out = lines.map((line, i) => {
    const cs = Array.from(line)
    const tones = cs.map((ch) => [0, 1, 2, 3, 3, 3][toneOf(ch)])
    const need = cs.map((_, p) => (p % 2 === 0 && p < c - 1 ? 0 : (p + i) % 2 ? 1 : 2))
    const match = need.map((n, p) => (n === 0 || tones[p] === 0 || tones[p] === 3 || tones[p] === n ? 1 : 0))
    return { match, need, rhyme: i % 2 ? '一东' : '', rhymeTone: i % 2 ? 2 : 0, text: line, tones }
  })
  const hit = out.reduce((n, l) => n + l.match.filter((m, p) => l.need[p] !== 0 && m).length, 0)
  const total = out.reduce((n, l) => n + l.need.filter((x) => x !== 0).length, 0)
  const allOk = out.every((l) => l.match.every((m) => m === 1))
  return ok({
    ...base, formatTitle: `${c === 5 ? '五' : '七'}言${lines.length === 4 ? '绝句' : '律诗'}·仄起首句不入韵`, hit,
    lineCount: lines.length, lines: out, notes: allOk ? [] : ['第3句三平尾（末三字皆平），近体诗忌'], ok: allOk, ran: true,
    rhymeSummary: `全篇用韵：韵脚同属 平水韵 一东（${lines.length / 2} 个韵脚）`, total,
    typeName: `${c === 5 ? '五' : '七'}言${lines.length === 4 ? '绝句' : '律诗'}`, yan: c,
  }, '')
}

function param(query: string, key: string): string {
  const m = new RegExp(`${key}=([^&]*)`).exec(query)
  return m ? decodeURIComponent(m[1].replace(/\+/g, ' ')) : ''
}

function yun(query: string): Reply {
  const ch = param(query, 'ch')
  const table = param(query, 'table')
  if (ch) {
    const p = ch.codePointAt(0)!
    const ci = p % 33, ps = p % 106
    return ok({ ch, hits: [
      { folder: `第${ci % 19 + 1}部`, group: ci, label: '平声：一东二冬', table: '词林正韵' },
      { folder: '一东', group: ps, label: '上平：一东', table: '平水韵' },
    ] })
  }
  if (table) {
    const group = Number.parseInt(param(query, 'group') || '0', 10) || 0
    const count = table === 'pingshui' ? 106 : 33
    if (group < 0 || group >= count) return { status: 200, json: '{"code":404,"data":null,"message":"group not found"}' }
    const list = '东同童僮铜桐峒筒瞳中衷忠虫冲终忡崇嵩戎弓躬宫融雄熊穹穷冯风枫丰充隆空公功工攻蒙笼聋珑洪红鸿虹丛翁葱通蓬烘潼胧砻峰'
    return ok({
      folder: table === 'pingshui' ? '一东' : `第${Math.floor(group / 2) + 1}部`, group,
      label: table === 'pingshui' ? '上平：一东' : (group % 2 ? '仄声：一董二肿' : '平声：一东二冬'),
      simplified: list, table: table === 'pingshui' ? '平水韵' : '词林正韵', traditional: list,
    })
  }
  return ok({ tables: [{ count: 33, key: 'cilin', name: '词林正韵' }, { count: 106, key: 'pingshui', name: '平水韵' }] })
}

function textOf(body: string, need: string[]): Record<string, unknown> | null {
  try {
    const root = JSON.parse(body) as unknown
    if (typeof root !== 'object' || root === null || Array.isArray(root)) return null
    const o = root as Record<string, unknown>
    return need.every((k) => typeof o[k] === 'string') ? o : null
  } catch {
    return null
  }
}

export function handle(url: string, body: string): Reply {
  const [path, query = ''] = url.split('?', 2)
  if (path === '/api/ci/ping') {
    const msg = noData ? '数据加载失败：/nowhere/data' : '数据已加载：mock（词牌 4 个 / 体 6 个）'
    const warnings = damaged ? ',"warnings":["mock/shi_formats.json 中没有律诗格式：律诗检查不可用"]' : ''
    return { status: 200, json: `{"code":0,"message":"success","data":{"service":"qorv-server","version":"1.6.2","module":"ci","engine":"${noData ? 'no-data' : 'ready'}","bodies":6,"names":4,"loaded":${!noData},"msg":"${msg}"${warnings}}}` }
  }
  const routes: Record<string, () => Reply> = {
    '/api/ci/search': () => {
      const name = param(query, 'name')
      if (!name) return { status: 200, json: '{"code":400,"message":"need name"}' }
      const found = bodiesOf(name)
      return ok({ bodies: found.map(bodyJson), found: found.length > 0, name })
    },
    '/api/ci/yun': () => yun(query),
    '/api/ci/verify': () => {
      const o = textOf(body, ['title', 'text'])
      return o ? verify(String(o.title), String(o.text)) : { status: 200, json: '{"code":400,"message":"need title & text"}' }
    },
    '/api/ci/match': () => {
      const o = textOf(body, ['text'])
      return o ? match(String(o.text)) : { status: 200, json: '{"code":400,"message":"need text"}' }
    },
    '/api/ci/shi': () => {
      const o = textOf(body, ['text'])
      return o ? shi(String(o.text)) : { status: 200, json: '{"code":400,"message":"need text"}' }
    },
    '/api/ci/find': () => {
      const o = textOf(body, ['text'])
      return o ? find(o) : { status: 200, json: '{"code":400,"message":"need text"}' }
    },
  }
  const route = routes[path]
  if (!route) return { status: 404, json: '{"code":404,"message":"no such api"}' }
  return noData ? { status: 200, json: notLoaded } : route()
}
