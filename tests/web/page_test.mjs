// The browser page's tests, in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core. Keys are typed as real key events; screens are read from the page's text and
// its CSS colours and compared cell for cell with the native console's screens for the same
// keys (web_native_screens). Every test also holds the page to no network request after its
// load and no error in the browser's console.
//
//   node tests/web/page_test.mjs CASE     (CASE: Tour, SaveKeptAcrossReload, ...; exit 77: skipped)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const kSkipped = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = process.env.DOMUSCAN_SOURCE_DIR || path.resolve(here, '../..');
const pagePath = process.env.DOMUSCAN_PAGE || path.join(sourceDir, 'build/web/estate.html');
const nativeScreens = process.env.DOMUSCAN_NATIVE_SCREENS;
const outputDir = process.env.DOMUSCAN_TEST_OUTPUT || os.tmpdir();
const kPalette = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500',
                  '#AAAAAA', '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF',
                  '#FFFF55', '#FFFFFF'];

// Said as GoogleTest says it, so that the list of skipped tests after `make test` names why.
function skip(reason) {
  console.log(`page_test.mjs: Skipped\n${reason}\n[  SKIPPED ] WebPage.${process.argv[2]} (0 ms)`);
  process.exit(kSkipped);
}

function findChromium() {
  if (process.env.DOMUSCAN_CHROMIUM) return process.env.DOMUSCAN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  return null;
}

async function loadPuppeteer() {
  const entry = path.join(sourceDir, 'node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js');
  if (!fs.existsSync(entry)) skip('puppeteer-core is not installed (npm ci; tools/setup.sh does it)');
  return (await import(pathToFileURL(entry).href)).default;
}

function native(script, ...args) {
  const out = execFileSync(nativeScreens, [script, ...args], {maxBuffer: 64 << 20});
  return JSON.parse(out.toString());
}

const fromHex = (text) => Uint8Array.from(text.match(/../g) || [], (pair) => parseInt(pair, 16));

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// One browser for a test, with a fresh profile (so fresh storage), and the page's watchers.
class Browser {
  static async start(puppeteer) {
    const self = new Browser();
    self.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
    // Chromium's sandbox does not start as root; the tests' users are no root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    self.browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args,
                                           userDataDir: self.profile});
    self.problems = [];
    self.downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-downloads-'));
    return self;
  }

  async open(url = pathToFileURL(pagePath).href) {
    const page = await this.browser.newPage();
    await page.setViewport({width: 1100, height: 760});
    const pageUrl = url;
    let loaded = false;
    page.on('console', (message) => {
      if (message.type() === 'error') this.problems.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
    page.on('request', (request) => {
      const url = request.url();
      // The page itself, loaded again by a test's reload, is no request of the page's.
      const reload = request.isNavigationRequest() && url === pageUrl;
      if (loaded && !reload && !url.startsWith('data:') && !url.startsWith('blob:'))
        this.problems.push(`network request after the load: ${url}`);
    });
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: this.downloads, eventsEnabled: true});
    await page.goto(url);
    loaded = true;
    return page;
  }

  async close() {
    await this.browser.close();
    fs.rmSync(this.profile, {recursive: true, force: true});
    fs.rmSync(this.downloads, {recursive: true, force: true});
  }
}

// Waits until the page's program has taken `typed` key events and waits for the next (or has
// ended).
async function settled(page, typed) {
  await page.waitForFunction(
      (n) => domuscanPage.state === 'ended' ||
             (domuscanPage.stats.eventsTaken >= n && domuscanPage.waiting && domuscanPage.queued === 0),
      {timeout: 20000}, typed);
}

async function started(page) {
  await page.waitForFunction(() => domuscanPage.state !== 'loading' && domuscanPage.stats.frames > 0,
                             {timeout: 20000});
}

async function typeEvent(page, [key, modifiers]) {
  if (modifiers & 1) {
    await page.keyboard.down('Control');
    await page.keyboard.press(key);
    await page.keyboard.up('Control');
  } else if (key.length === 1 && key.charCodeAt(0) > 126) {
    throw new Failure(`no key on the test keyboard for ${key}`);
  } else {
    await page.keyboard.press(key);
  }
}

// The screen as the page shows it: each row's characters, and each cell's colours as its CSS
// computes them, turned back into colour numbers.
async function pageScreen(page) {
  return page.evaluate((palette) => {
    const toNumber = (css) => {
      const [r, g, b, a] = css.match(/[\d.]+/g).map(Number);
      if (a === 0) return -1;
      const hex = '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
      return palette.indexOf(hex);
    };
    const rows = [...document.querySelectorAll('#screen .r')];
    const screen = {rows: [], fg: [], bg: [], blink: [], text: document.getElementById('screen').textContent};
    for (const row of rows) {
      let text = '';
      let fg = '';
      let bg = '';
      let blink = '';
      for (const span of row.querySelectorAll('span')) {
        const style = getComputedStyle(span);
        const cells = [...span.textContent];
        text += cells.join('');
        const digit = (n) => (n < 0 ? '?' : n.toString(16).toUpperCase());
        fg += digit(toNumber(style.color)).repeat(cells.length);
        bg += digit(toNumber(style.backgroundColor)).repeat(cells.length);
        blink += (style.animationName === 'text-blink' ? '1' : '0').repeat(cells.length);
      }
      screen.rows.push(text);
      screen.fg.push(fg);
      screen.bg.push(bg);
      screen.blink.push(blink);
    }
    const border = getComputedStyle(document.getElementById('border')).backgroundColor;
    screen.border = toNumber(border);
    const cursor = document.getElementById('cursor');
    screen.cursor = getComputedStyle(cursor).display === 'none' ? null
        : [Number(cursor.dataset.row), Number(cursor.dataset.column), cursor.dataset.shape];
    return screen;
  }, kPalette);
}

function compareScreens(got, want, where) {
  check(got.rows.length === 25, `${where}: the page shows ${got.rows.length} rows`);
  for (let row = 0; row < 25; ++row) {
    for (const part of ['rows', 'fg', 'bg', 'blink']) {
      const a = [...got[part][row]];
      const b = [...want[part][row]];
      if (a.length !== 80) throw new Failure(`${where}: row ${row + 1} has ${a.length} cells`);
      for (let column = 0; column < 80; ++column) {
        if (a[column] !== b[column]) {
          throw new Failure(`${where}: row ${row + 1} column ${column + 1} ${part}: page ` +
                            `${JSON.stringify(a[column])}, native ${JSON.stringify(b[column])}\n` +
                            `page:   ${got.rows[row]}\nnative: ${want.rows[row]}`);
        }
      }
    }
  }
  check(got.border === want.border, `${where}: border ${got.border}, native ${want.border}`);
  check(JSON.stringify(got.cursor) === JSON.stringify(want.cursor),
        `${where}: cursor ${JSON.stringify(got.cursor)}, native ${JSON.stringify(want.cursor)}`);
  check(got.text === want.rows.join('\n'), `${where}: the screen's text is not its 25 rows`);
}

// Types the script's events, comparing the page's screen with the native one at each checkpoint.
async function typeScript(page, script, name, atCheckpoint = async () => {}) {
  let typed = 0;
  for (const checkpoint of script.checkpoints) {
    while (typed < checkpoint.typed) await typeEvent(page, script.events[typed++]);
    await settled(page, typed);
    compareScreens(await pageScreen(page), checkpoint.screen, `${name} after ${typed} keys`);
    await atCheckpoint(typed);
  }
}

// The page at the main menu, for the README: blinking held still.
async function screenshot(page) {
  const still = await page.addStyleTag({content: '* { animation: none !important; }'});
  const file = path.join(outputDir, 'web-main-menu.png');
  fs.mkdirSync(outputDir, {recursive: true});
  await page.screenshot({path: file});
  await still.evaluate((style) => style.remove());
  console.log(`screenshot: ${file}`);
}

async function storedEstate(page) {
  const bytes = await page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('domuscan', 1);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const value = await new Promise((resolve) => {
      const request = db.transaction('files').objectStore('files').get('ESTATE');
      request.onsuccess = () => resolve(request.result);
    });
    db.close();
    return value ? Array.from(value) : null;
  });
  return bytes ? Uint8Array.from(bytes) : null;
}

async function chooseFile(page, button, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click(button)]);
  await chooser.accept([file]);
}

async function download(browser, page, button, name) {
  const target = path.join(browser.downloads, name);
  fs.rmSync(target, {force: true});
  await page.click(button);
  for (let i = 0; i < 200 && !fs.existsSync(target); ++i) await new Promise((r) => setTimeout(r, 50));
  check(fs.existsSync(target), `${button} downloaded no ${name}`);
  return new Uint8Array(fs.readFileSync(target));
}

function writeCsv(folder, bytes) {
  fs.writeFileSync(path.join(folder, 'listings.csv'), bytes);
  return 'listings.csv';
}

const equalBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

async function endedLine(page) {
  await page.waitForFunction(() => domuscanPage.state === 'ended', {timeout: 20000});
  return page.evaluate(() => document.getElementById('ended').textContent);
}

const cases = {
  // One file, everything inside it, at most 512 KiB.
  async SelfContainedWithinItsSize() {
    const page = fs.readFileSync(pagePath, 'latin1');
    check(page.length <= 512 * 1024, `the page is ${page.length} bytes, more than 512 KiB`);
    const outside = page.match(/<(?:script|link|img|iframe|source)\b[^>]*\b(?:src|href)\s*=\s*["']?(?!data:)[^"'\s>]+/gi) || [];
    check(outside.length === 0, `the page refers to other files: ${outside.join(', ')}`);
  },

  // The recorded tour: every answer's screen as the native console's; at its end the last screen
  // stays with the line below, and Download ESTATE gives the bytes the native run saved.
  async Tour(browser) {
    const tour = native('tour');
    const page = await browser.open();
    await started(page);
    // The tour's ESTATE, as Open ESTATE… takes a file.
    const estateFile = path.join(browser.downloads, 'tour-ESTATE');
    fs.writeFileSync(estateFile, fromHex(tour.estate));
    await chooseFile(page, '#open', estateFile);
    await page.waitForFunction(() => document.getElementById('report').textContent.includes('ESTATE is now'));
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    await typeScript(page, tour, 'tour');
    const line = await endedLine(page);
    check(/ended.*reload/i.test(line), `the end's line says: ${line}`);
    const saved = await download(browser, page, '#download', 'ESTATE');
    check(equalBytes(saved, fromHex(tour.saved)), 'Download ESTATE differs from the native save');
  },

  // A save stays in the browser's storage across a reload, and loads again.
  async SaveKeptAcrossReload(browser) {
    const save = native('save');
    const reload = native('reload');
    const page = await browser.open();
    await started(page);
    // The second answer ends the credit screen: the main menu, shot for the README.
    await typeScript(page, save, 'save', async (typed) => {
      if (typed === 2) await screenshot(page);
    });
    check(equalBytes(await storedEstate(page), fromHex(save.saved)), 'the stored ESTATE differs');
    await page.reload();
    await started(page);
    await typeScript(page, reload, 'after the reload');
  },

  // The sample ESTATE opened from disk, then found: 4, MORVANE.
  async SampleOpenedFromDisk(browser) {
    const sampleFile = path.join(sourceDir, 'demo_data/ESTATE');
    const sample = native('sample', sampleFile);
    const page = await browser.open();
    await started(page);
    await chooseFile(page, '#open', sampleFile);
    await page.waitForFunction(() => document.getElementById('report').textContent.includes('ESTATE is now'));
    check(equalBytes(await storedEstate(page), new Uint8Array(fs.readFileSync(sampleFile))),
          'Open ESTATE… did not keep the bytes');
    await typeScript(page, sample, 'sample');
    const rows = (await pageScreen(page)).rows.join('\n');
    check(rows.includes('MORVANE'), 'MORVANE is not on the screen');
  },

  // The break: its report, a key, and the end's line; the exit is the tour's end.
  async BreakAndExit(browser) {
    const script = native('break');
    const page = await browser.open();
    await started(page);
    await typeScript(page, script, 'break');
    const line = await endedLine(page);
    check(/ended/.test(line) && !/status/.test(line), `the end's line says: ${line}`);
    check((await pageScreen(page)).rows.join('\n').includes('*Break*'), 'no *Break* on the screen');
  },

  // A file that cannot be loaded (no ESTATE stored yet) gets its report and, after a key, the
  // menu again: the program goes on.
  async FileReportThenTheMenu(browser) {
    const script = native('missing');
    const page = await browser.open();
    await started(page);
    await typeScript(page, script, 'missing ESTATE');
    check(await page.evaluate(() => domuscanPage.state) !== 'ended', 'the program ended');
    check((await pageScreen(page)).rows.join('\n').includes('SELECT NUMBER 1 TO 7'), 'no menu on the screen');
  },

  // Keys typed while the page still loads wait for the program; pasted text is typed.
  async TypedAheadAndPasted(browser) {
    const page = await browser.browser.newPage();
    page.on('pageerror', (error) => browser.problems.push(`page error: ${error.message}`));
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('DOMContentLoaded', () => {
        window.stateAtKeys = window.domuscanPage && domuscanPage.state;
        for (let i = 0; i < 2; ++i) dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}));
      });
    });
    await page.goto(pathToFileURL(pagePath).href);
    await settled(page, 2);
    check(await page.evaluate(() => window.stateAtKeys) === 'loading', 'the program ran before the keys');
    let rows = (await pageScreen(page)).rows.join('\n');
    check(rows.includes('SELECT NUMBER 1 TO 7'), 'the keys typed during the load were lost');
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '6\r\n');
      dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));
    });
    await settled(page, 4);
    rows = (await pageScreen(page)).rows.join('\n');
    check(rows.includes('HELP WITH DOMUSCAN PROGRAM'), 'the pasted answer did not reach the menu');
  },

  // The bell: a character without a code page 437 code, and Ctrl+G.
  async BellRings(browser) {
    const page = await browser.open();
    await started(page);
    for (const key of ['Enter', 'Enter']) await page.keyboard.press(key);
    await settled(page, 2);
    // The test keyboard has no key for the euro sign: the event the browser would send for it.
    await page.evaluate(() => dispatchEvent(new KeyboardEvent('keydown', {key: '€', bubbles: true})));
    await settled(page, 3);
    await page.keyboard.down('Control');
    await page.keyboard.press('g');
    await page.keyboard.up('Control');
    await settled(page, 4);
    check(await page.evaluate(() => domuscanPage.stats.bells) === 2, 'the bell did not ring twice');
  },

  // The page from a static web server that has nothing else: it asks for nothing more.
  async ServedOverHttp(browser) {
    const server = http.createServer((request, response) => {
      if (request.url === '/estate.html') {
        response.writeHead(200, {'Content-Type': 'text/html'});
        response.end(fs.readFileSync(pagePath));
      } else {
        browser.problems.push(`the server was asked for ${request.url}`);
        response.writeHead(404);
        response.end();
      }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      const page = await browser.open(`http://127.0.0.1:${server.address().port}/estate.html`);
      await started(page);
      for (const key of ['Enter', 'Enter']) await page.keyboard.press(key);
      await settled(page, 2);
      const rows = (await pageScreen(page)).rows.join('\n');
      check(rows.includes('SELECT NUMBER 1 TO 7'), 'no main menu');
      await new Promise((resolve) => setTimeout(resolve, 300));
    } finally {
      server.close();
    }
  },

  // A second tab of the page while one runs the program is told that ESTATE is in use.
  async SecondTabInUse(browser) {
    const first = await browser.open();
    await started(first);
    const second = await browser.open();
    await second.waitForFunction(() => domuscanPage.state === 'in-use', {timeout: 20000});
    const told = await second.evaluate(() => document.getElementById('in-use').textContent);
    check(told.includes('in use'), `the second tab says: ${told}`);
    check(await second.evaluate(() => domuscanPage.stats.frames) === 0, 'the second tab runs a program');
    // The first still works.
    await first.bringToFront();
    await first.keyboard.press('Enter');
    await settled(first, 1);
  },

  // Export CSV gives what `estate export` writes; Import CSV… of it stores what `estate import`
  // writes, and shows what it says.
  async ExportAndImportAsTheVerbs(browser) {
    const estate = fromHex(native('tour').estate);
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-verbs-'));
    try {
      // The import replaces the ESTATE that the page has stored too.
      fs.writeFileSync(path.join(folder, 'source'), estate);
      fs.writeFileSync(path.join(folder, 'ESTATE'), estate);
      const verb = (...args) => execFileSync(process.env.DOMUSCAN_ESTATE, args, {cwd: folder});
      const exported = new Uint8Array(verb('export', 'source'));
      const said = verb('import', writeCsv(folder, exported));
      const imported = new Uint8Array(fs.readFileSync(path.join(folder, 'ESTATE')));

      const page = await browser.open();
      await started(page);
      const file = path.join(browser.downloads, 'tour-ESTATE');
      fs.writeFileSync(file, estate);
      await chooseFile(page, '#open', file);
      await page.waitForFunction(() => document.getElementById('report').textContent.includes('ESTATE is now'));
      const csv = await download(browser, page, '#export', 'ESTATE.csv');
      check(equalBytes(csv, exported), 'Export CSV differs from estate export');
      await chooseFile(page, '#import', path.join(folder, 'listings.csv'));
      await page.waitForFunction(() => document.getElementById('report').textContent.includes('listings (was'));
      check(equalBytes(await storedEstate(page), imported), 'Import CSV… stored another ESTATE');
      const report = await page.evaluate(() => document.getElementById('report').textContent);
      // The verb's result line; the ESTATE it replaced the page keeps beside ESTATE, not as a file.
      check(report.startsWith(said.toString().split('\n')[0] + '\n'), `the import's report: ${report}`);
    } finally {
      fs.rmSync(folder, {recursive: true, force: true});
    }
  },

  // Import CSV… with a file it refuses: its report in the page, nothing stored.
  async ImportRefusalShown(browser) {
    const page = await browser.open();
    await started(page);
    const csv = path.join(browser.downloads, 'refused.csv');
    fs.writeFileSync(csv, 'owner_last_name,asking_price\r\nSMITH,$5\r\n');
    await chooseFile(page, '#import', csv);
    await page.waitForFunction(() => document.getElementById('report').textContent.length > 0);
    const report = await page.evaluate(() => document.getElementById('report').textContent);
    check(/line 2/.test(report) && /nothing written/.test(report), `the import's report: ${report}`);
    check(await storedEstate(page) === null, 'a refused import stored an ESTATE');
  },
};

async function main() {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error(`usage: page_test.mjs ${Object.keys(cases).join('|')}`);
    process.exit(2);
  }
  if (!fs.existsSync(pagePath)) skip(`no page at ${pagePath} (make web builds it; it needs emscripten)`);
  if (!findChromium()) skip('no chromium on PATH (tools/setup.sh installs it)');
  if (!nativeScreens) skip('DOMUSCAN_NATIVE_SCREENS names no helper (run the test through ctest)');
  if (name === 'SelfContainedWithinItsSize') {
    await cases[name]();
    console.log(`${name}: passed`);
    return;
  }
  const puppeteer = await loadPuppeteer();
  const browser = await Browser.start(puppeteer);
  try {
    await cases[name](browser);
    check(browser.problems.length === 0, browser.problems.join('\n'));
  } finally {
    await browser.close();
  }
  console.log(`${name}: passed`);
}

main().catch((error) => {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
