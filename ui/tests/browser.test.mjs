// The interface in a real browser (Debian's Chromium, driven by playwright-core)
// against the real program, started on a free port with a small data folder.
//
// Environment: QORV_SERVER (the program), QORV_TEST_DATA (a small data folder),
// QORV_REAL_DATA (the shipped data folder), QORV_SCREENS (where screenshots of
// each view go), QORV_CHROMIUM (optional).

import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from 'playwright-core'

const serverPath = need('QORV_SERVER')
const dataDir = need('QORV_TEST_DATA')
// The tune book as shipped: where the verdict lands depends on real tunes with many names and bodies.
const realDataDir = need('QORV_REAL_DATA')
const screens = process.env.QORV_SCREENS ?? join(tmpdir(), 'qorv-ui-screens')
const browserPath = process.env.QORV_CHROMIUM ?? '/usr/bin/chromium'

const ciText = '江南好，风景旧曾谙。日出江花红胜火，春来江水绿如蓝。能不忆江南？'
const shiText = '春来江水绿，日出江花红。\n风景旧曾谙，人何在月中。'
const injection = '<img src=x onerror=alert(1)>'

function need(name) {
  const value = process.env[name]
  if (!value) throw new Error(`${name} is not set`)
  return value
}

/** Starts the program on a port (any free one by default); resolves once it prints its address. */
function startServer(data, port = 0) {
  const scratch = mkdtempSync(join(tmpdir(), 'qorv-ui-root-'))
  // A web root with nothing in it: every interface file must come from inside the program.
  const child = spawn(serverPath, [String(port), data, join(scratch, 'empty'), '--no-browser'], { stdio: ['ignore', 'pipe', 'pipe'] })
  const ended = new Promise((resolve) => child.on('exit', resolve))
  let out = ''
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address from the program:\n${out}`)), 20000)
    child.stdout.on('data', (chunk) => {
      out += chunk.toString('utf8')
      const m = /服务已启动：http:\/\/127\.0\.0\.1:(\d+)\//.exec(out)
      if (m && out.includes('关闭本窗口即退出程序')) {
        clearTimeout(timer)
        resolve({
          base: `http://127.0.0.1:${m[1]}`,
          console: () => out,
          port: Number(m[1]),
          /** Ends the program; resolves once it has ended. */
          stop: () => { child.kill('SIGTERM'); rmSync(scratch, { recursive: true, force: true }); return ended },
        })
      }
    })
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the program ended (${code}):\n${out}`)) })
  })
}

let server
let noDataServer
let realServer
let context
let profile

before(async () => {
  mkdirSync(screens, { recursive: true })
  server = await startServer(dataDir)
  noDataServer = await startServer(join(tmpdir(), 'qorv-no-such-data-folder'))
  realServer = await startServer(realDataDir)
  profile = mkdtempSync(join(tmpdir(), 'qorv-ui-profile-'))
  context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath,
    headless: true,
    viewport: { width: 1100, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  })
})

after(async () => {
  await context?.close()
  server?.stop()
  noDataServer?.stop()
  realServer?.stop()
  if (profile) rmSync(profile, { recursive: true, force: true })
})

/** A fresh page on a view; script errors and dialogs (an injected alert) fail the test. */
async function open(t, view, base = server.base) {
  const page = await context.newPage()
  const faults = []
  page.on('pageerror', (e) => faults.push(`script error: ${e.message}`))
  // A refused connection is logged too; only the server-gone test meets one, and expects it.
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().includes('Failed to load resource')) faults.push(`console: ${m.text()}`)
  })
  page.on('dialog', async (d) => { faults.push(`dialog: ${d.message()}`); await d.dismiss() })
  t.after(async () => {
    await page.close()
    assert.deepEqual(faults, [])
  })
  await page.goto(`${base}/#/${view}`)
  await page.getByTestId('submit').waitFor()
  return page
}

/** The whole page in one picture, with the header and the status line where they belong. */
async function shoot(page, name) {
  const size = page.viewportSize()
  const height = await page.evaluate(() => document.documentElement.scrollHeight)
  await page.setViewportSize({ width: size.width, height })
  await page.screenshot({ path: join(screens, `${name}.png`) })
  await page.setViewportSize(size)
}

describe('the interface served by the program', () => {
  test('comes from inside the program and shows the data it loaded', async (t) => {
    assert.match(server.console(), /界面已内嵌：\d+ 项资源/)
    const page = await open(t, 'ci')
    assert.match(await page.title(), /Quorvel/)
    await page.getByTestId('status').getByText('数据已加载').waitFor()
    const icon = await page.request.get(server.base + '/favicon.svg')
    assert.equal(icon.status(), 200)
    // The footer names the product as the header does.
    assert.match(await page.getByTestId('status').innerText(), /Quorvel 1\.6\.2/)
  })

  test('填词校验 checks a text against a tune named by another of its names', async (t) => {
    const page = await open(t, 'ci')
    await page.getByTestId('tune').fill('望江南')
    await page.getByTestId('text').fill(ciText)
    await page.getByTestId('text').press('Control+Enter')
    const result = page.getByTestId('check-result')
    await result.getByRole('heading', { name: '忆江南' }).first().waitFor()
    const detail = result.getByTestId('body-detail')
    assert.match(await detail.innerText(), /\d+\s*分/)
    assert.equal(await detail.locator('.sentence').count(), 5)
    assert.match(await detail.innerText(), /第十四部/)
    await shoot(page, 'ci')

    // On a phone-sized window the result wraps instead of running off the side.
    await page.setViewportSize({ width: 390, height: 800 })
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth))
    await shoot(page, 'ci-narrow')
  })

  test('填词校验 says so when the tune has no body of the text\'s length', async (t) => {
    const page = await open(t, 'ci')
    await page.getByTestId('tune').fill('十六字令')
    await page.getByTestId('text').fill(ciText)
    await page.getByTestId('submit').click()
    await page.getByTestId('problem').getByText('要求的汉字个数与您输入的字数不符').waitFor()
    // The lengths there are, and where the text parts from the tune's body, sentence against sentence.
    const help = await page.getByTestId('length-help').innerText()
    assert.match(help, /正文 27 字，此调各体字数为 16，没有 27 字之体/)
    assert.match(help, /比蔡伸体多十一字/)
    assert.match(help, /你写 风景旧曾谙（5 字），\s*谱中此处为 天（1 字）/)
  })

  test('识别词牌 lists the best bodies and opens one in detail', async (t) => {
    const page = await open(t, 'match')
    await page.getByTestId('text').fill(ciText)
    await page.getByTestId('submit').click()
    const tune = page.getByTestId('match-tune').first()
    await tune.getByRole('heading', { name: '忆江南' }).waitFor()
    // A body is named by the poem its tune book gives for it, and this text is that very poem.
    const first = tune.getByTestId('match-body').first()
    await first.getByText('白居易「江南好，风景旧曾谙」').waitFor()
    await first.getByText('即词谱所举例词').waitFor()
    await first.click()
    await page.getByTestId('body-detail').waitFor()
    assert.equal(await page.getByTestId('body-detail').locator('.sentence').count(), 5)
    await shoot(page, 'match')
  })

  test('寻调 finds the tunes that hold the lines, with their slots', async (t) => {
    const page = await open(t, 'find')
    await page.getByTestId('text').fill('江南好，风景旧曾谙')
    await page.getByText('选项').click()
    // No more than the program returns can be asked for.
    assert.equal(await page.getByTestId('opt-limit').getAttribute('max'), '100')
    await page.getByTestId('opt-limit').fill('1')
    await page.getByTestId('submit').click()
    await page.getByTestId('find-candidate').first().waitFor()
    assert.equal(await page.getByTestId('find-candidate').count(), 1)
    assert.match(await page.getByTestId('find-result').innerText(), /共有 2 个体/)

    await page.getByTestId('opt-limit').fill('30')
    await page.getByTestId('submit').click()
    const wanted = page.getByTestId('find-tune').filter({ hasText: '忆江南' }).getByTestId('find-candidate')
    // The first candidate shown is open already; any other opens on a click.
    const head = wanted.locator('button').first()
    if (await head.getAttribute('aria-expanded') !== 'true') await head.click()
    assert.equal(await wanted.locator('.sentence').count(), 5)
    assert.equal(await wanted.locator('.sentence.filled').count(), 2)
    await shoot(page, 'find')

    // The size presets bound a body's characters: neither tune here is a 长调.
    await page.getByTestId('size-长调').click()
    await page.getByTestId('submit').click()
    await page.getByTestId('problem').getByText('没有找到合适的词牌').waitFor()
  })

  test('诗律校验 checks a poem line by line against its pattern', async (t) => {
    const page = await open(t, 'shi')
    await page.getByTestId('text').fill(shiText)
    await page.getByTestId('submit').click()
    await page.getByTestId('shi-verdict').waitFor()
    const result = page.getByTestId('shi-result')
    assert.match(await result.innerText(), /五言绝句/)
    assert.equal(await result.locator('.line').count(), 4)
    await shoot(page, 'shi')
  })

  test('诗律校验 reports why a poem could not be checked', async (t) => {
    const page = await open(t, 'shi')
    await page.getByTestId('text').fill('春来江水绿如蓝')
    await page.getByTestId('submit').click()
    await page.getByTestId('problem').getByText('句数是 1').waitFor()
    // How the text was cut into lines is shown, so a missing or extra pause can be found.
    assert.match(await page.getByTestId('shi-read-as').innerText(), /春来江水绿如蓝\s*7 字/)
  })

  test('韵书 finds a character in both books and opens its group', async (t) => {
    const page = await open(t, 'yun')
    await page.getByTestId('text').fill('东')
    await page.getByTestId('submit').click()
    const hits = page.getByTestId('yun-result')
    await hits.getByText('第一部').waitFor()
    await hits.getByText('一东').first().waitFor()
    const group = page.getByTestId('yun-group')
    await group.locator('mark', { hasText: '东' }).first().waitFor()
    await page.getByTestId('book-pingshui').click()
    await page.getByTestId('yun-browse').getByRole('button', { name: '一东' }).first().waitFor()
    await shoot(page, 'yun')

    // Several characters are read as a line, each with its tone.
    await page.getByTestId('text').fill('东动')
    await page.getByTestId('submit').click()
    await page.getByTestId('yun-line').waitFor()
    assert.deepEqual(await page.getByTestId('yun-tone').allInnerTexts(), ['平', '仄'])
  })

  test('韵书 reports a group that the book does not have', async (t) => {
    const page = await open(t, 'yun?table=pingshui&group=999')
    await page.getByTestId('yun-browse').getByTestId('problem').getByText('韵书里没有这一组').waitFor()
  })

  test('词谱 shows every body of a tune looked up by an alias', async (t) => {
    const page = await open(t, 'pu')
    await page.getByTestId('text').fill('梦江南')
    await page.getByTestId('submit').click()
    const body = page.getByTestId('pu-body')
    await body.getByRole('heading', { name: /忆江南/ }).waitFor()
    assert.equal(await body.locator('.sentence').count(), 5)
    assert.match(await body.innerText(), /韵组/)
    await shoot(page, 'pu')
  })

  test('the example button fills a view and runs it', async (t) => {
    const page = await open(t, 'shi')
    await page.getByTestId('example').click()
    assert.notEqual(await page.getByTestId('text').inputValue(), '')
    await page.getByTestId('shi-result').or(page.getByTestId('problem')).first().waitFor()
  })

  test('the last input of a view survives a reload', async (t) => {
    const page = await open(t, 'match')
    await page.getByTestId('text').fill('能不忆江南')
    await page.reload()
    await page.getByTestId('submit').waitFor()
    assert.equal(await page.getByTestId('text').inputValue(), '能不忆江南')
  })

  test('user text is shown as text, never run as markup', async (t) => {
    const page = await open(t, 'shi')
    await page.getByTestId('text').fill(`${injection}\n${shiText}`)
    await page.getByTestId('submit').click()
    await page.getByTestId('shi-verdict').waitFor()

    // A tune name ends at a blank, so markup without blanks is what reaches the answer here.
    await page.goto(`${server.base}/#/pu`)
    await page.getByTestId('text').fill('<img/src=x/onerror=alert(1)>')
    await page.getByTestId('submit').click()
    await page.getByTestId('pu-result').getByText('<img/src=x/o').waitFor()

    await page.goto(`${server.base}/#/find`)
    await page.getByTestId('text').fill(`江南好${injection}风景旧曾谙`)
    await page.getByTestId('submit').click()
    await page.getByTestId('find-result').getByText('onerror=alert(1)').waitFor()

    assert.equal(await page.locator('img[src="x"]').count(), 0)
    await shoot(page, 'injection')
  })
})

describe('the interface of a program whose data did not load', () => {
  test('says so on every view and for every request', async (t) => {
    const page = await open(t, 'ci', noDataServer.base)
    await page.getByTestId('not-loaded').waitFor()
    assert.match(await page.getByTestId('not-loaded').innerText(), /cipai\.json 无法读取/)
    assert.match(await page.getByTestId('status').innerText(), /数据未加载/)
    await page.getByTestId('tune').fill('忆江南')
    await page.getByTestId('text').fill(ciText)
    await page.getByTestId('submit').click()
    await page.getByTestId('problem').getByText('数据未加载').waitFor()
    await shoot(page, 'not-loaded')
    for (const view of ['match', 'find', 'shi', 'yun', 'pu']) {
      await page.goto(`${noDataServer.base}/#/${view}`)
      await page.getByTestId('not-loaded').waitFor()
    }
  })

  test('tells the user when the program has gone away', async (t) => {
    const page = await open(t, 'shi', noDataServer.base)
    noDataServer.stop()
    await page.getByTestId('text').fill(shiText)
    await page.getByTestId('submit').click()
    await page.getByTestId('server-gone').waitFor()
    assert.match(await page.getByTestId('problem').innerText(), /连不上服务/)
    await shoot(page, 'server-gone')
  })
})

// ---------------------------------------------------------------------------
// As poets use it: the shipped tune book, a laptop's and a phone's window.
// ---------------------------------------------------------------------------

const sizes = [{ width: 1366, height: 768 }, { width: 390, height: 844 }]

const huanxisha = '一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。'
const niannujiao = '大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，卷起千堆雪。江山如画，一时多少豪杰。\n'
  + '遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，谈笑间，樯橹灰飞烟灭。故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。'
const qinyuanchunShort = '北国风光，千里冰封，万里飘。望长城内外，惟余莽莽；大河上下，顿失滔滔。山舞银蛇，原驰蜡象，欲与天公试比高。'
  + '须晴日，看红装素裹，分外妖娆。江山如此多娇，引无数英雄竞折腰。惜秦皇汉武，略输文采；唐宗宋祖，稍逊风骚。一代天骄，成吉思汗，只识弯弓射大雕。俱往矣，数风流人物，还看今朝。'
const jingyesi = '床前明月光，疑是地上霜。举头望明月，低头思故乡。'
const chunwang = '国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。'

/** Opens a view of the program with the shipped data once per window size. */
async function eachSize(t, view, check) {
  for (const size of sizes) {
    const page = await open(t, view, realServer.base)
    await page.setViewportSize(size)
    await check(page, `${size.width}x${size.height}`)
  }
}

/** Waits until the element is whole in the window, below the sticky header and above the status line. */
async function inView(page, testid) {
  await page.waitForFunction((id) => {
    const el = document.querySelector(`[data-testid="${id}"]`)
    if (!el) return false
    const box = el.getBoundingClientRect()
    const top = document.querySelector('.top').getBoundingClientRect().bottom
    const bottom = document.querySelector('.status').getBoundingClientRect().top
    return box.top >= top && box.bottom <= bottom
  }, testid, { timeout: 10000 })
}

async function checkCi(page, title, text) {
  await page.getByTestId('tune').fill(title)
  await page.getByTestId('text').fill(text)
  await page.getByTestId('submit').click()
}

describe('the interface as poets use it', () => {
  test('the verdict, with its first fault, is in view after every check', async (t) => {
    await eachSize(t, 'ci', async (page, size) => {
      for (const [title, text] of [['浣溪沙', huanxisha], ['念奴娇', niannujiao]]) {
        await checkCi(page, title, text)
        await inView(page, 'ci-verdict')
        if (await page.getByTestId('first-error').count()) await inView(page, 'first-error')
        // The tune's other names and the two-reading characters wait behind a fold.
        assert.equal(await page.getByTestId('tune-more').evaluate((d) => d.open), false)
      }
      await page.screenshot({ path: join(screens, `ci-verdict-${size}.png`) })
      await page.goto(`${realServer.base}/#/shi`)
      await page.getByTestId('text').fill(chunwang)
      await page.getByTestId('submit').click()
      await inView(page, 'shi-verdict')
    })
  })

  test('the tune field takes a name as poets type it', async (t) => {
    await eachSize(t, 'ci', async (page) => {
      const asked = []
      page.on('request', (r) => { if (r.url().endsWith('/api/ci/verify')) asked.push(JSON.parse(r.postData()).title) })
      for (const typed of ['念奴娇·赤壁怀古', '念奴娇・赤壁怀古', '念奴娇 赤壁怀古', '念奴娇——赤壁怀古', '《念奴娇》']) {
        await checkCi(page, typed, niannujiao)
        await page.getByTestId('check-result').getByRole('heading', { name: '念奴娇', exact: true }).waitFor()
      }
      // A traditional name goes to the tune book as typed: the book knows its traditional names.
      await checkCi(page, '念奴嬌·赤壁懷古', niannujiao)
      await page.getByTestId('problem').or(page.getByTestId('check-result')).first().waitFor()
      assert.deepEqual(asked, ['念奴娇', '念奴娇', '念奴娇', '念奴娇', '念奴娇', '念奴嬌'])

      // Enter in the tune field goes on to the text; nothing is sent.
      await page.getByTestId('text').fill('')
      await page.getByTestId('tune').fill('浣溪沙')
      await page.getByTestId('tune').press('Enter')
      assert.equal(await page.evaluate(() => document.activeElement?.dataset.testid), 'text')
      // A title of punctuation only is refused before anything is sent.
      await checkCi(page, '，', huanxisha)
      await page.getByTestId('problem').getByText('词牌名里没有可查的字').waitFor()
      assert.equal(asked.length, 6)
    })
  })

  test('the length help compares the text with the principal body whenever their lengths differ', async (t) => {
    await eachSize(t, 'ci', async (page) => {
      // 沁园春·雪 one character short of the principal body of 114, and as long as a rarer body of 113, which is checked.
      await checkCi(page, '沁园春', qinyuanchunShort)
      await page.getByTestId('ci-verdict').waitFor()
      const help = await page.getByTestId('length-help').innerText()
      assert.match(help, /比\S+体少一字，在「\S+」处。\s*此体为正体\S+，114 字/)
      assert.match(help, /第三句：你写 万里飘（3 字），\s*谱中此处为 \S+（4 字）/)
      assert.equal(await page.getByTestId('length-counts').count(), 0)
      // No body of the text's length: the help gives the lengths there are and names the short sentence.
      await checkCi(page, '浣溪沙', huanxisha.slice(1))
      await page.getByTestId('length-closest').waitFor()
      assert.match(await page.getByTestId('length-counts').innerText(), /正文 41 字，此调各体字数为 42、48，没有 41 字之体/)
      assert.match(await page.getByTestId('length-help').innerText(), /比晏殊体少一字，在「一曲新词酒一杯」处[\s\S]*第一句：你写 曲新词酒一杯（6 字），\s*谱中此处为 一曲新词酒一杯（7 字）/)
      // The principal body's own length needs no help.
      await checkCi(page, '浣溪沙', huanxisha)
      await page.getByTestId('ci-verdict').waitFor()
      assert.equal(await page.getByTestId('length-help').count(), 0)
    })
  })

  test('寻调 puts the common tunes that hold every line first and shows the share of lines placed', async (t) => {
    await eachSize(t, 'find', async (page, size) => {
      await page.getByTestId('text').fill('一曲新词酒一杯，去年天气旧亭台')
      await page.getByTestId('submit').click()
      const tunes = page.getByTestId('find-tune')
      await tunes.first().waitFor()
      const first = tunes.first()
      assert.match(await first.innerText(), /常用/)
      assert.match(await first.getByTestId('find-share').first().innerText(), /2\/2 句/)
      // 竹枝, 杨柳枝 and the early 浪淘沙 hold two seven-character lines in four, and come before it.
      const leading = (await tunes.allInnerTexts()).slice(0, 4).join('\n')
      assert.match(leading, /浣溪沙/)
      assert.doesNotMatch(await first.innerText(), /1\/2 句/)
      await page.screenshot({ path: join(screens, `find-${size}.png`) })

      // Four and five characters: the bar speaks of lines, not of the tune's characters.
      await page.getByTestId('text').fill('春风又绿，江南两岸花')
      await page.getByTestId('submit').click()
      await page.getByTestId('find-share').first().getByText('2/2 句').waitFor()

      // A run of characters with no pause gets a word on marking the line breaks.
      await page.getByTestId('text').fill('一曲新词酒一杯去年天气旧亭台')
      await page.getByTestId('submit').click()
      await page.getByTestId('find-unpointed').waitFor()
    })
  })

  test('寻调 lists the same tunes first whatever the limit, the common tunes that hold both lines before the rest', async (t) => {
    const couplets = [
      // Lines 3–4 of a 鹧鸪天 as they stand, and lines 4–5 of a 浣溪沙.
      { text: '小楼一夜听春雨，深巷明朝卖杏花', tune: '鹧鸪天' },
      { text: '无可奈何花落去，似曾相识燕归来', tune: '浣溪沙' },
    ]
    await eachSize(t, 'find', async (page, size) => {
      await page.locator('details.opts').evaluate((d) => { d.open = true })
      for (const { text, tune } of couplets) {
        let firstTen = null
        for (const limit of [10, 30, 100]) {
          await page.getByTestId('opt-limit').fill(String(limit))
          await page.getByTestId('text').fill(text)
          await page.getByTestId('submit').click()
          await page.getByTestId('find-result').getByText(`列出前 ${limit} 个`).waitFor()
          const rows = page.getByTestId('find-candidate')
          assert.equal(await rows.count(), limit)
          // Rows stand under their tunes; their numbers give the finder's order.
          const ranked = (await rows.evaluateAll((all) => all.map((r) => ({
            rank: Number(r.querySelector('.pos').textContent),
            label: r.querySelector('.label').textContent,
            share: r.querySelector('[data-testid="find-share"]').textContent,
          })))).sort((a, b) => a.rank - b.rank)
          const ten = ranked.slice(0, 10).map((r) => r.label)
          assert.equal(ten.length, 10)
          if (firstTen) assert.deepEqual(ten, firstTen, `${text} at ${limit}`)
          firstTen = ten
          const titles = (await page.getByTestId('find-tune').locator('h3, .t').allInnerTexts()).slice(0, 5)
          assert.ok(titles.includes(tune), `${tune} among the first five tunes for ${text} at ${limit}: ${titles}`)
          // Every body before the first that holds one line holds both.
          const firstHalf = ranked.findIndex((r) => /1\/2 句/.test(r.share))
          assert.ok(firstHalf < 0 || ranked.slice(firstHalf).every((r) => /1\/2 句/.test(r.share)))
        }
        await page.screenshot({ path: join(screens, `find-${tune}-${size}.png`) })
      }
      await page.getByTestId('opt-limit').fill('30')
    })
  })

  test('大江东去 one character short: the body it is closest to, the sentence, and a word on the rarer body checked', async (t) => {
    const short = niannujiao.replace('乱石穿空', '乱石空')
    await eachSize(t, 'ci', async (page, size) => {
      await checkCi(page, '念奴娇', short)
      await page.getByTestId('ci-verdict').waitFor()
      const help = page.getByTestId('length-help')
      assert.match(await help.getByTestId('length-closest').innerText(), /^比\S+体少一字，在「\S{4}」处。/)
      assert.match(await help.innerText(), /你写 乱石空（3 字），\s*谱中此处为 \S{4}（4 字）/)
      // Of the 99-character bodies the check ranks a level-rhymed one first; the tune rhymes in the oblique tone.
      assert.match(await help.getByTestId('length-other-rhyme').innerText(), /平韵，而此调常见之体为仄韵/)
      // The help stands before the check's verdict.
      const [helpBox, verdictBox] = [await help.boundingBox(), await page.getByTestId('ci-verdict').boundingBox()]
      assert.ok(helpBox.y < verdictBox.y)
      await shoot(page, `ci-short-${size}`)
    })
  })

  test('rhyme labels name the half of the part and the book, and agree with the verdict', async (t) => {
    const yumeiren = '春花秋月何时了，往事知多少。小楼昨夜又东风，故国不堪回首月明中。雕栏玉砌应犹在，只是朱颜改。问君能有几多愁，恰似一江春水向东流。'
    await eachSize(t, 'ci', async (page, size) => {
      // 了 stands in both halves of 第八部; in an oblique segment it rhymes in the oblique half.
      await checkCi(page, '虞美人', yumeiren)
      const segs = page.getByTestId('rhyme-seg')
      await segs.first().waitFor()
      assert.match(await segs.first().innerText(), /^第一段 · 仄韵 · 同押 词林正韵 第八部（仄声：/)
      assert.match(await segs.nth(1).innerText(), /平韵 · 同押 词林正韵 第一部（平声：/)
      const feet = await page.getByTestId('rhyme-foot').allInnerTexts()
      assert.match(feet[0], /了\s*第八部 仄声/)
      assert.match(feet[2], /风\s*第一部 平声/)
      assert.doesNotMatch(await page.getByTestId('body-detail').innerText(), /\[半\]|\[独用\]/)
      await shoot(page, `ci-rhymes-${size}`)

      // Feet of 念奴娇 in 第十七部 and 第十八部 rhyme as the example does: said so, and not in red, under 合谱.
      await checkCi(page, '念奴娇', niannujiao)
      await page.getByTestId('check-result').getByRole('heading', { name: '念奴娇', exact: true }).waitFor()
      await page.getByTestId('ci-verdict').getByText(/^合谱/).waitFor()
      const seg = page.getByTestId('rhyme-seg').first()
      assert.match(await seg.innerText(), /与词谱例词同处用韵一致/)
      assert.equal(await seg.evaluate((e) => e.classList.contains('bad')), false)

      // The tune book's 李清照 body rhymes 闭 气 味 寄 倚 起 意 未, of no entering tone: tagged 仄韵, not 入韵.
      await page.goto(`${realServer.base}/#/pu?name=念奴娇`)
      const body = page.getByTestId('pu-body')
      await body.locator('.tag', { hasText: '仄韵' }).nth(7).waitFor()
      assert.match(await body.innerText(), /萧条庭院/)
      assert.equal(await body.locator('.tag', { hasText: '入韵' }).count(), 0)
    })
  })

  test('诗律校验 says when a poem may be ancient-style verse, and puts 孤平 first', async (t) => {
    await eachSize(t, 'shi', async (page, size) => {
      await page.getByTestId('text').fill(jingyesi)
      await page.getByTestId('submit').click()
      await page.getByTestId('shi-ancient').getByText('可能是古体诗').waitFor()
      await inView(page, 'shi-verdict')
      await page.screenshot({ path: join(screens, `shi-ancient-${size}.png`) })

      await page.getByTestId('text').fill(chunwang)
      await page.getByTestId('submit').click()
      await page.getByTestId('shi-verdict').getByText('合律', { exact: true }).waitFor()
      assert.equal(await page.getByTestId('shi-ancient').count(), 0)

      // 绿河入海流 reads 仄平仄仄平: its tones fit the pattern, but the verdict leads with the fault.
      await page.getByTestId('text').fill('白日依山尽，绿河入海流。欲穷千里目，更上一层楼。')
      await page.getByTestId('submit').click()
      await page.getByTestId('shi-verdict').getByText(/^第2句犯孤平/).waitFor()

      // Three lines are no regulated form at all: the check stops, and says the poem may be ancient-style.
      await page.getByTestId('text').fill('床前明月光，疑是地上霜。举头望明月。')
      await page.getByTestId('submit').click()
      await page.getByTestId('shi-read-as').waitFor()
      await page.getByTestId('shi-ancient').getByText('古体诗').waitFor()
    })
  })

  test('诗律校验 names every rhyme with its book, the 拗救 it accepts and the couplets that break 粘', async (t) => {
    const page = await open(t, 'shi', realServer.base)
    await page.getByTestId('text').fill(chunwang)
    await page.getByTestId('submit').click()
    await page.getByTestId('shi-verdict').getByText('合律', { exact: true }).waitFor()
    assert.deepEqual(await page.getByTestId('shi-rhyme').allInnerTexts(), Array(4).fill('平水韵 十二侵'))

    // 衰 (四支) rhymes with 回 and 来 (十灰) only as neighbours; 笑问客从何处来 rescues its own 孤平.
    await page.getByTestId('text').fill('少小离家老大回，乡音无改鬓毛衰。儿童相见不相识，笑问客从何处来。')
    await page.getByTestId('submit').click()
    await page.getByTestId('shi-verdict').getByText('合律，另有 1 处须留意').waitFor()
    await page.getByTestId('shi-result').getByText('孤平自救', { exact: true }).waitFor()
    await page.getByTestId('shi-result').getByText('邻韵：衰 四支，回、来 十灰').waitFor()
    await page.getByTestId('shi-rhyme').getByText('平水韵 四支').waitFor()
    assert.deepEqual(await page.getByTestId('shi-rhyme').allInnerTexts(), ['平水韵 十灰', '平水韵 四支', '平水韵 十灰'])

    // 春晓's second couplet starts again as the first did.
    await page.getByTestId('text').fill('春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。')
    await page.getByTestId('submit').click()
    await page.getByTestId('shi-couplet-fault').getByText('失粘').waitFor()
    assert.equal(await page.getByTestId('shi-couplet-fault').getAttribute('title'), '第3、4句失粘（第二字与第2句平仄相反）')
  })

  test('every view, at both sizes, for the eye', async (t) => {
    const views = ['ci', 'match', 'find', 'shi', 'yun', 'pu']
    await eachSize(t, 'ci', async (page, size) => {
      for (const view of views) {
        await page.goto(`${realServer.base}/#/${view}`)
        await page.getByTestId('example').click()
        await page.waitForLoadState('networkidle')
        await page.waitForTimeout(600)
        await page.screenshot({ path: join(screens, `view-${view}-${size}.png`) })
      }
    })
  })
})

describe('the interface of a program whose data files are damaged', () => {
  test('names each damaged file and what will not work, on every view, until the program runs on sound data', async (t) => {
    const damaged = mkdtempSync(join(tmpdir(), 'qorv-damaged-data-'))
    t.after(() => rmSync(damaged, { recursive: true, force: true }))
    cpSync(dataDir, damaged, { recursive: true })
    writeFileSync(join(damaged, 'shi_formats.json'), '')
    writeFileSync(join(damaged, 'cinames.json'), '{"names":{}}')
    let own = await startServer(damaged)
    const port = own.port
    t.after(() => own.stop())

    const page = await open(t, 'shi', own.base)
    const notice = page.getByTestId('data-warnings')
    await notice.waitFor()
    const said = await notice.innerText()
    assert.match(said, /shi_formats\.json[^\n]*律诗检查不可用/)
    assert.match(said, /cinames\.json[^\n]*找不到词牌/)
    for (const size of sizes) {
      await page.setViewportSize(size)
      await page.screenshot({ path: join(screens, `damaged-data-${size.width}x${size.height}.png`) })
    }
    for (const view of ['ci', 'match', 'find', 'yun', 'pu']) {
      await page.goto(`${own.base}/#/${view}`)
      await notice.waitFor()
    }

    // The same page, once the program is started again on sound data, says nothing more of it.
    await page.goto(`${own.base}/#/shi`)
    await page.getByTestId('text').fill(shiText)
    await own.stop()
    await page.getByTestId('submit').click()
    await page.getByTestId('server-gone').waitFor()
    own = await startServer(dataDir, port)
    await page.getByTestId('submit').click()
    await page.getByTestId('shi-verdict').waitFor()
    await page.getByTestId('status').getByText('数据已加载').waitFor()
    assert.equal(await notice.count(), 0)
  })
})

/** A shi page with its text typed, on a program of its own that is then stopped; `restart` starts it again on its port. */
async function pageOfStoppedProgram(t) {
  let own = await startServer(dataDir)
  const port = own.port
  t.after(() => own.stop())
  const page = await open(t, 'shi', own.base)
  await page.getByTestId('text').fill(shiText)
  await own.stop()
  return { page, port, restart: async () => (own = await startServer(dataDir, port)) }
}

describe('a program restarted on its port', () => {
  test('is found again within seconds after a failed request, and the word that it was gone goes', async (t) => {
    const { page, restart } = await pageOfStoppedProgram(t)
    await page.getByTestId('submit').click()
    await page.getByTestId('server-gone').waitFor()
    await page.getByTestId('problem').getByText(/连不上服务/).waitFor()
    // Long enough for the pings to have drawn out to their longest wait.
    await page.waitForTimeout(8000)
    await restart()
    const restarted = Date.now()
    await page.getByTestId('server-gone').waitFor({ state: 'detached', timeout: 10000 })
    await page.getByTestId('problem').waitFor({ state: 'detached', timeout: 10000 })
    const seconds = (Date.now() - restarted) / 1000
    t.diagnostic(`the page found the program ${seconds.toFixed(1)} s after it started again`)
    assert.ok(seconds < 10)
    await page.getByTestId('submit').click()
    await page.getByTestId('shi-verdict').waitFor()
  })

  test('brings every view back without a reload, with the input kept', async (t) => {
    const { page, port, restart } = await pageOfStoppedProgram(t)

    // A view first opened while the program is gone cannot load its script yet.
    await page.locator('.tab[data-view="yun"]').click()
    await page.getByTestId('server-gone').waitFor()
    assert.match(await page.getByTestId('server-gone').innerText(), new RegExp(`qorv-server ${port}`))

    const own = await restart()
    assert.equal(own.port, port)
    assert.doesNotMatch(own.console(), /已被占用/)
    await page.getByTestId('yun-browse').waitFor({ timeout: 15000 })
    await page.getByTestId('server-gone').waitFor({ state: 'detached' })
    await page.locator('.tab[data-view="shi"]').click()
    // The shi view's own field: 韵书's, also "text", may still be in the page for a moment.
    assert.equal(await page.getByRole('textbox', { name: '诗作正文' }).inputValue(), shiText)
  })
})
