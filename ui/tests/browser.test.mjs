// The interface in a real browser (Debian's Chromium, driven by playwright-core)
// against the real program, started on a free port with a small data folder.
//
// Environment: QORV_SERVER (the program), QORV_TEST_DATA (a data folder),
// QORV_SCREENS (where screenshots of each view go), QORV_CHROMIUM (optional).

import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from 'playwright-core'

const serverPath = need('QORV_SERVER')
const dataDir = need('QORV_TEST_DATA')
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

/** Starts the program on a free port; resolves once it prints its address. */
function startServer(data) {
  const scratch = mkdtempSync(join(tmpdir(), 'qorv-ui-root-'))
  // A web root with nothing in it: every interface file must come from inside the program.
  const child = spawn(serverPath, ['0', data, join(scratch, 'empty'), '--no-browser'], { stdio: ['ignore', 'pipe', 'pipe'] })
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
          stop: () => { child.kill('SIGTERM'); rmSync(scratch, { recursive: true, force: true }) },
        })
      }
    })
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the program ended (${code}):\n${out}`)) })
  })
}

let server
let noDataServer
let context
let profile

before(async () => {
  mkdirSync(screens, { recursive: true })
  server = await startServer(dataDir)
  noDataServer = await startServer(join(tmpdir(), 'qorv-no-such-data-folder'))
  profile = mkdtempSync(join(tmpdir(), 'qorv-ui-profile-'))
  context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath,
    headless: true,
    viewport: { width: 1100, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  })
})

after(async () => {
  await context?.close()
  server?.stop()
  noDataServer?.stop()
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
    assert.match(await page.getByTestId('status').innerText(), /1\.6\.2/)
    for (const path of ['/favicon.svg', '/og.png']) {
      const reply = await page.request.get(server.base + path)
      assert.equal(reply.status(), 200, path)
    }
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
    // Where the text parts from the tune's body is shown, sentence against sentence.
    assert.match(await page.getByTestId('length-help').innerText(), /第一句起不合：你写 江南好（3 字），\s*谱中此处为 天（1 字）/)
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
    await page.getByTestId('opt-limit').fill('1')
    await page.getByTestId('submit').click()
    await page.getByTestId('find-candidate').first().waitFor()
    assert.equal(await page.getByTestId('find-candidate').count(), 1)
    assert.match(await page.getByTestId('find-result').innerText(), /共有 2 个体/)

    await page.getByTestId('opt-limit').fill('30')
    await page.getByTestId('submit').click()
    const wanted = page.getByTestId('find-tune').filter({ hasText: '忆江南' }).getByTestId('find-candidate')
    await wanted.locator('button').first().click()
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

    await page.goto(`${server.base}/#/pu`)
    await page.getByTestId('text').fill(injection)
    await page.getByTestId('submit').click()
    await page.getByTestId('pu-result').getByText(injection).waitFor()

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
