// The browser page's tests, in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core. Keys are typed as real key events; screens are read from the page's text and
// its CSS colours and compared cell for cell with the native console's screens for the same
// keys (web_native_screens). Every test also holds the page to no network request after its
// load and no error in the browser's console.
//
//   node tests/web/page_test.mjs CASE     (CASE: Tour, SaveKeptAcrossReload, ...; exit 77: skipped)
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const kSkipped = 77;
// The engine a test runs in: chromium, firefox (both driven by puppeteer-core) or webkit
// (WebKitGTK's MiniBrowser through its WebDriver, under Xvfb).
const engine = process.argv[3] || 'chromium';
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
  const script = path.basename(process.argv[1] || 'page_test.mjs');
  const suite = script === 'page_test.mjs' ? 'WebPage' : 'WebOffice';
  const test = engine === 'chromium' ? process.argv[2] : `${engine === 'webkit' ? 'WebKit' : 'Firefox'}.${process.argv[2]}`;
  console.log(`${script}: Skipped\n${reason}\n[  SKIPPED ] ${suite}.${test} (0 ms)`);
  process.exit(kSkipped);
}

function findProgram(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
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
const findChromium = () => process.env.DOMUSCAN_CHROMIUM || findProgram(['chromium', 'chromium-browser', 'google-chrome']);
const findFirefox = () => process.env.DOMUSCAN_FIREFOX || findProgram(['firefox-esr', 'firefox']);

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
    self.profile = fs.mkdtempSync(path.join(os.tmpdir(), `domuscan-${engine}-`));
    if (engine === 'firefox') {
      self.browser = await puppeteer.launch({browser: 'firefox', executablePath: findFirefox(),
                                             headless: true, userDataDir: self.profile});
    } else if (engine === 'webkit') {
      self.browser = await WebKitBrowser.launch();
    } else {
      const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
      // Chromium's sandbox does not start as root; the tests' users are no root.
      if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
      self.browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args,
                                             userDataDir: self.profile});
    }
    self.problems = [];
    self.downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-downloads-'));
    return self;
  }

  // `credentials`: the desk's name and password, given when the page's server asks.
  async open(url = pathToFileURL(pagePath).href, scale = 1, credentials = null) {
    const page = await this.browser.newPage();
    if (credentials) await page.authenticate(credentials);
    if (engine === 'webkit') {
      // WebDriver tells nothing of the browser's console: the page's own errors are caught in it.
      await page.goto(url);
      return page;
    }
    await page.setViewport({width: 1100, height: 760, deviceScaleFactor: scale});
    const pageUrl = url;
    let loaded = false;
    page.on('console', (message) => {
      if (message.type() !== 'error') return;
      const where = message.location() && message.location().url;
      this.problems.push(`console error: ${message.text()}${where ? ` (${where})` : ''}`);
    });
    page.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
    page.on('request', (request) => {
      const url = request.url();
      // The page itself, loaded again by a test's reload, is no request of the page's; served
      // over http, the page asks its own folder whether ESTATE lives there.
      const reload = request.isNavigationRequest() && url === pageUrl;
      const ownFolder = /^https?:/.test(pageUrl) && new URL(url).origin === new URL(pageUrl).origin;
      if (loaded && !reload && !ownFolder && !url.startsWith('data:') && !url.startsWith('blob:'))
        this.problems.push(`network request after the load: ${url}`);
    });
    if (engine === 'chromium') {
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior',
                         {behavior: 'allow', downloadPath: this.downloads, eventsEnabled: true});
    }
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

// ---- WebKitGTK through its WebDriver (WebKitWebDriver and MiniBrowser, under Xvfb). ----
// The few page operations the tests use, as puppeteer's page offers them.
function webkitParts() {
  const libraries = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'];
  let miniBrowser = null;
  for (const dir of libraries) {
    for (const version of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
      const candidate = path.join(dir, version, 'MiniBrowser');
      if (!miniBrowser && fs.existsSync(candidate)) miniBrowser = candidate;
    }
  }
  return {driver: findProgram(['WebKitWebDriver']), xvfb: findProgram(['Xvfb']), miniBrowser};
}

function webkitMissing() {
  const parts = webkitParts();
  if (!parts.driver) return 'no WebKitWebDriver on PATH (webkit2gtk-driver; tools/setup.sh installs it)';
  if (!parts.miniBrowser) return 'no WebKitGTK MiniBrowser (webkit2gtk-driver; tools/setup.sh installs it)';
  if (!parts.xvfb) return 'no Xvfb on PATH (xvfb; tools/setup.sh installs it)';
  return null;
}

const kWebDriverKeys = {Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004',
                        Control: '\uE009', Shift: '\uE008', Alt: '\uE00A', Insert: '\uE016',
                        Delete: '\uE017', ArrowLeft: '\uE012', ArrowUp: '\uE013',
                        ArrowRight: '\uE014', ArrowDown: '\uE015', Home: '\uE011', End: '\uE010'};

class WebKitBrowser {
  static async launch() {
    const self = new WebKitBrowser();
    const parts = webkitParts();
    const {spawn} = await import('node:child_process');
    self.xvfb = spawn(parts.xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                      {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    const display = await new Promise((resolve, reject) => {
      let text = '';
      self.xvfb.stdio[3].on('data', (data) => {
        text += data;
        if (text.includes('\n')) resolve(`:${text.trim()}`);
      });
      self.xvfb.on('exit', () => reject(new Error('Xvfb ended before it gave a display')));
    });
    const port = await new Promise((resolve) => {
      const probe = http.createServer().listen(0, '127.0.0.1', () => {
        const {port: free} = probe.address();
        probe.close(() => resolve(free));
      });
    });
    self.driver = spawn(parts.driver, [`--port=${port}`], {stdio: 'ignore', env: {...process.env, DISPLAY: display}});
    self.base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; ++i) {
      try {
        await self.command('GET', '/status');
        break;
      } catch (e) {
        if (i > 100) throw e;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    const session = await self.command('POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: parts.miniBrowser, args: ['--automation']}}}});
    self.session = `/session/${session.sessionId}`;
    self.firstWindow = await self.command('GET', `${self.session}/window`);
    self.current = self.firstWindow;
    return self;
  }

  command(method, route, body) {
    return new Promise((resolve, reject) => {
      const request = http.request(this.base + route, {method, headers: {'Content-Type': 'application/json'}},
                                   (response) => {
        let text = '';
        response.on('data', (data) => { text += data; });
        response.on('end', () => {
          const answer = text ? JSON.parse(text) : {};
          if (response.statusCode >= 400) reject(new Error(`WebDriver ${route}: ${JSON.stringify(answer.value)}`));
          else resolve(answer.value);
        });
      });
      request.on('error', reject);
      request.end(body === undefined ? undefined : JSON.stringify(body));
    });
  }

  async newPage() {
    let handle = this.firstWindow;
    if (this.firstWindowUsed) {
      handle = (await this.command('POST', `${this.session}/window/new`, {type: 'tab'})).handle;
    }
    this.firstWindowUsed = true;
    return new WebKitPage(this, handle);
  }

  async close() {
    try {
      await this.command('DELETE', this.session);
    } finally {
      this.driver.kill();
      this.xvfb.kill();
    }
  }
}

class WebKitPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    const press = async (actions) => {
      await this.command('POST', '/actions', {actions: [{type: 'key', id: 'keys', actions}]});
    };
    const keyOf = (key) => kWebDriverKeys[key] || key;
    this.keyboard = {
      press: (key) => press([{type: 'keyDown', value: keyOf(key)}, {type: 'keyUp', value: keyOf(key)}]),
      down: (key) => press([{type: 'keyDown', value: keyOf(key)}]),
      up: (key) => press([{type: 'keyUp', value: keyOf(key)}]),
    };
  }

  async command(method, route, body) {
    if (this.browser.current !== this.handle) {
      await this.browser.command('POST', `${this.browser.session}/window`, {handle: this.handle});
      this.browser.current = this.handle;
    }
    return this.browser.command(method, `${this.browser.session}${route}`, body);
  }

  goto(url) { return this.command('POST', '/url', {url}); }
  reload() { return this.command('POST', '/refresh', {}); }
  bringToFront() { return this.command('GET', '/window'); }
  close() { return this.command('DELETE', '/window'); }
  on() {}

  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({value: value === undefined ? null : value}), (error) => done({error: String(error)}));`;
    const answer = await this.command('POST', '/execute/async', {script, args});
    if (answer && answer.error) throw new Error(`in the page: ${answer.error}`);
    return answer ? answer.value : null;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const until = Date.now() + (options.timeout || 30000);
    for (;;) {
      try {
        if (await this.evaluate(fn, ...args)) return;
      } catch (e) {
        // the page is still loading
      }
      if (Date.now() > until) throw new Failure(`waited in vain for ${fn.toString().slice(0, 120)}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async click(selector) {
    const found = await this.command('POST', '/element', {using: 'css selector', value: selector});
    const id = Object.values(found)[0];
    await this.command('POST', `/element/${id}/click`, {});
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
        // A blinking cell's text blinks under a cover of its background (its ::after).
        const blinks = getComputedStyle(span, '::after').animationName === 'text-blink';
        blink += (blinks ? '1' : '0').repeat(cells.length);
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
  const still = await page.addStyleTag({content: '*, *::after { animation: none !important; }'});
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
  if (engine !== 'chromium') {
    // WebDriver answers no file dialog, and Firefox's through puppeteer was seen missed under
    // load: the file is given to the page's file field as the dialog would give it. The button
    // is pressed in the same step, so that a pointer click cannot miss a button the page moved
    // (the page re-centres as its report grows and shrinks) on a slow machine.
    await page.evaluate((selector, name, bytes) => {
      const click = HTMLInputElement.prototype.click;
      HTMLInputElement.prototype.click = function () {
        HTMLInputElement.prototype.click = click;
        const data = new DataTransfer();
        data.items.add(new File([Uint8Array.from(bytes)], name));
        this.files = data.files;
        this.dispatchEvent(new Event('change'));
      };
      document.querySelector(selector).click();
    }, button, path.basename(file), Array.from(fs.readFileSync(file)));
    return;
  }
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click(button)]);
  await chooser.accept([file]);
}

async function download(browser, page, button, name) {
  if (engine !== 'chromium') return downloadCaught(page, button, name);
  const target = path.join(browser.downloads, name);
  fs.rmSync(target, {force: true});
  await page.click(button);
  for (let i = 0; i < 200 && !fs.existsSync(target); ++i) await new Promise((r) => setTimeout(r, 50));
  check(fs.existsSync(target), `${button} downloaded no ${name}`);
  return new Uint8Array(fs.readFileSync(target));
}

// Where the browser has no download folder for the tests: the file the page hands to the
// browser (its blob and the link's name), caught as it goes.
async function downloadCaught(page, button, name) {
  await page.evaluate(() => {
    window.caught = [];
    if (!window.linkClick) window.linkClick = HTMLAnchorElement.prototype.click;
    const blobs = new Map();
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = make(blob);
      blobs.set(url, blob);
      return url;
    };
    HTMLAnchorElement.prototype.click = function () {
      const blob = blobs.get(this.href);
      if (!blob) return window.linkClick.call(this);
      blob.arrayBuffer().then((bytes) => window.caught.push({name: this.download, bytes: Array.from(new Uint8Array(bytes))}));
      return undefined;
    };
  });
  await page.click(button);
  await page.waitForFunction(() => window.caught.length > 0, {timeout: 10000});
  const [file] = await page.evaluate(() => window.caught);
  check(file.name === name, `${button} downloaded ${file.name}, not ${name}`);
  return Uint8Array.from(file.bytes);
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

// The page from a static web server that has nothing else, opened in the browser.
async function servePage(browser, use) {
  const server = http.createServer((request, response) => {
    if (request.method === 'OPTIONS' && request.url === '/') {
      // Whether the page's folder is a WebDAV folder: here it is not.
      response.writeHead(200, {Allow: 'GET, HEAD, OPTIONS'});
      response.end();
    } else if (request.url === '/estate.html') {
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
    const origin = `http://127.0.0.1:${server.address().port}`;
    await use(await browser.open(`${origin}/estate.html`), origin);
  } finally {
    server.close();
  }
}

const cases = {
  // One file, everything inside it, at most 512 KiB.
  async SelfContainedWithinItsSize() {
    const page = fs.readFileSync(pagePath, 'latin1');
    check(page.length <= 512 * 1024, `the page is ${page.length} bytes, more than 512 KiB`);
    const outside = page.match(/<(?:script|link|img|iframe|source)\b[^>]*\b(?:src|href)\s*=\s*["']?(?!data:)[^"'\s>]+/gi) || [];
    check(outside.length === 0, `the page refers to other files: ${outside.join(', ')}`);
  },

  // The page's Content-Security-Policy is a second wall: a script put into the page does not
  // run, and nothing is fetched from elsewhere.
  async ContentSecurityPolicy(browser) {
    const page = await browser.open();
    await started(page);
    const outcome = await page.evaluate(async () => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (event) => violations.push(event.violatedDirective));
      const script = document.createElement('script');
      script.textContent = 'window.injected = true;';
      document.head.appendChild(script);
      let fetched = true;
      try {
        await fetch('http://127.0.0.1:9/elsewhere');
      } catch (e) {
        fetched = false;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
      return {injected: window.injected === true, fetched, violations};
    });
    check(!outcome.injected, 'a script put into the page ran');
    check(!outcome.fetched, 'the page fetched from elsewhere');
    check(outcome.violations.some((v) => v.startsWith('script-src')) &&
          outcome.violations.some((v) => v.startsWith('connect-src')),
          `the policy's reports: ${outcome.violations.join(', ')}`);
    // What the page was refused is said in the browser's console; nothing else may be there.
    browser.problems = browser.problems.filter((problem) => !/Content[- ]Security[- ]Policy|elsewhere/.test(problem));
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
      if (typed === 2 && engine === 'chromium') await screenshot(page);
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

  // Keys typed while the page still loads wait for the program.
  async TypedAhead(browser) {
    const page = await browser.browser.newPage();
    page.on('pageerror', (error) => browser.problems.push(`page error: ${error.message}`));
    // Typed as soon as the grid is parsed: the program's script, at the page's end, is not yet.
    await page.evaluateOnNewDocument(() => {
      const typed = new MutationObserver(() => {
        if (!document.getElementById('screen')) return;
        typed.disconnect();
        window.stateAtKeys = window.domuscanPage && domuscanPage.state;
        for (let i = 0; i < 2; ++i) dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}));
      });
      typed.observe(document, {childList: true, subtree: true});
    });
    await page.goto(pathToFileURL(pagePath).href);
    await settled(page, 2);
    check(await page.evaluate(() => window.stateAtKeys) === 'loading', 'the program ran before the keys');
    const rows = (await pageScreen(page)).rows.join('\n');
    check(rows.includes('SELECT NUMBER 1 TO 7'), 'the keys typed during the load were lost');
  },

  // Keys typed while the page is still arriving, the processor slowed twentyfold, are kept from
  // the page's first line of script and taken in order: the server sends the page's head, then
  // holds the rest until six keys are typed.
  async TypedAheadWhileLoading(browser) {
    const script = native('help');
    const html = fs.readFileSync(pagePath);
    const cut = html.indexOf('</head>') + '</head>'.length;
    let release = null;
    const headSent = new Promise((resolve) => {
      release = {headSent: resolve};
    });
    const rest = new Promise((resolve) => { release.rest = resolve; });
    const server = http.createServer(async (request, response) => {
      if (request.url !== '/estate.html') {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': 'text/html'});
      response.write(html.subarray(0, cut));
      release.headSent();
      await rest;
      response.end(html.subarray(cut));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      const page = await browser.browser.newPage();
      page.on('pageerror', (error) => browser.problems.push(`page error: ${error.message}`));
      const session = await page.createCDPSession();
      await session.send('Emulation.setCPUThrottlingRate', {rate: 20});
      const loading = page.goto(`http://127.0.0.1:${server.address().port}/estate.html`);
      await headSent;
      await page.waitForFunction(() => window.domuscanPage !== undefined, {timeout: 20000});
      for (const event of script.events) await typeEvent(page, event);
      check(await page.evaluate(() => domuscanPage.state) === 'loading', 'the page had loaded before the keys');
      release.rest();
      await loading;
      await settled(page, script.events.length);
      const last = script.checkpoints[script.checkpoints.length - 1];
      compareScreens(await pageScreen(page), last.screen, 'keys typed while the page loaded');
      await session.send('Emulation.setCPUThrottlingRate', {rate: 1});
    } finally {
      if (release.rest) release.rest();
      server.close();
    }
  },

  // A paste is text in the entry, never keys: four lines pasted at the menu answer nothing; a
  // megabyte's paste is back within a second with one bell.
  async PasteIsText(browser) {
    const page = await browser.open();
    await started(page);
    for (const key of ['Enter', 'Enter']) await page.keyboard.press(key);
    await settled(page, 2);
    const paste = (text) => page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      const event = new ClipboardEvent('paste', {clipboardData: data});
      // Firefox leaves a made ClipboardEvent's data empty: the same data, given to the event.
      if (!event.clipboardData || event.clipboardData.getData('text/plain') !== text)
        Object.defineProperty(event, 'clipboardData', {value: data});
      dispatchEvent(event);
    }, text);
    await paste('1\r\nESTATE\r\n4\r\nMORVANE\r\n');
    await settled(page, 3);
    const want = native('paste');
    compareScreens(await pageScreen(page), want.checkpoints[want.checkpoints.length - 1].screen,
                   'four lines pasted at the menu');
    await page.keyboard.press('Escape');
    await settled(page, 4);
    const bells = await page.evaluate(() => domuscanPage.stats.bells);
    const began = Date.now();
    await paste('A'.repeat(1 << 20));
    await settled(page, 5);
    const took = Date.now() - began;
    check(took < 1000, `a paste of 1 MB took ${took} ms`);
    const rung = (await page.evaluate(() => domuscanPage.stats.bells)) - bells;
    check(rung === 1, `a paste of 1 MB rang ${rung} bells`);
    console.log(`a paste of 1 MB: ${took} ms, ${rung} bell`);
  },

  // Copy as in a terminal window: Ctrl+C with text of the screen selected copies (and is no
  // break), as do Ctrl+Shift+C and Ctrl+Insert; the rows come without their trailing blanks and
  // without empty lines between them.
  async CopyAsInATerminal(browser) {
    const page = await browser.open();
    await started(page);
    for (const key of ['Enter', 'Enter']) await page.keyboard.press(key);
    await settled(page, 2);
    await page.evaluate(() => {
      window.copied = [];
      document.addEventListener('copy', (event) => window.copied.push(event.clipboardData.getData('text/plain')));
    });
    // Rows 3 to 5 of the main menu, selected whole.
    const select = () => page.evaluate(() => {
      const rows = document.querySelectorAll('#screen .r');
      const range = document.createRange();
      range.setStart(rows[2], 0);
      range.setEnd(rows[4], rows[4].childNodes.length);
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
    });
    const want = (await pageScreen(page)).rows.slice(2, 5).map((row) => row.replace(/ +$/, '')).join('\n');
    for (const keys of [['Control', 'c'], ['Control', 'Shift', 'C'], ['Control', 'Insert']]) {
      await select();
      for (const key of keys) await page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.keyboard.up(key);
    }
    const copied = await page.evaluate(() => window.copied);
    check(copied.length === 3, `${copied.length} copies of three`);
    for (const text of copied) check(text === want, `copied:\n${JSON.stringify(text)}\nrows:\n${JSON.stringify(want)}`);
    check(await page.evaluate(() => domuscanPage.state) === 'running', 'a copy was the break');
    check(await page.evaluate(() => domuscanPage.queued + domuscanPage.stats.eventsTaken) === 2,
          'a copy key reached the program');
    // Without a selection Ctrl+C is the break.
    await page.evaluate(() => window.getSelection().removeAllRanges());
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await settled(page, 3);
    check((await pageScreen(page)).rows.join('\n').includes('*Break*'), 'Ctrl+C without a selection is no break');
  },

  // A composed character (a dead key's, an input method's) is typed as the one character it
  // makes: ^ then e gives ê.
  async ComposedCharacter(browser) {
    const page = await browser.open();
    await started(page);
    for (const key of ['Enter', 'Enter']) await page.keyboard.press(key);
    await settled(page, 2);
    const session = await page.createCDPSession();
    await session.send('Input.imeSetComposition', {text: '^', selectionStart: 1, selectionEnd: 1});
    await session.send('Input.insertText', {text: 'ê'});
    await settled(page, 3);
    const row = (await pageScreen(page)).rows.find((text) => text.includes('SELECT NUMBER'));
    check(/\? ê/.test(row), `the composed character: ${row}`);
    await page.keyboard.sendCharacter('é');
    await settled(page, 4);
    const again = (await pageScreen(page)).rows.find((text) => text.includes('SELECT NUMBER'));
    check(/\? êé/.test(again), `text inserted by the system: ${again}`);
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

  // Storage that stays, and says so: the browser is asked to keep it and the line under the
  // screen says what it answered, and how to begin while no ESTATE is stored; listings not yet
  // saved make closing the tab ask first; site data cleared while the page is open, the save
  // makes a fresh store.
  async StorageThatStays(browser) {
    const save = native('save');
    await servePage(browser, async (page, origin) => {
      await started(page);
      await page.waitForFunction(() => document.getElementById('storage').textContent.length > 0);
      let line = await page.evaluate(() => document.getElementById('storage').textContent);
      check(/has (not )?agreed to keep it/.test(line) && /holds no ESTATE yet/.test(line), `the storage line: ${line}`);
      console.log(`the storage line: ${line}`);
      const asks = () => page.evaluate(() => {
        const event = new Event('beforeunload', {cancelable: true});
        dispatchEvent(event);
        return event.defaultPrevented;
      });
      const session = await page.createCDPSession();
      await typeScript(page, save, 'save', async (typed) => {
        if (typed === 2) check(!(await asks()), 'an empty table asks before the tab closes');
        // The listing is added, not yet saved: the site's data is cleared meanwhile.
        if (typed === save.events.length - 7) {
          check(await asks(), 'unsaved listings do not ask before the tab closes');
          // The page's storage is open (as after a load) when its data is cleared.
          await page.evaluate(() => domuscanPage.loadFile('ESTATE'));
          await session.send('Storage.clearDataForOrigin', {origin, storageTypes: 'all'});
        }
      });
      check(equalBytes(await storedEstate(page), fromHex(save.saved)), 'the save after clearing stored another ESTATE');
      check(!(await asks()), 'saved listings ask before the tab closes');
      line = await page.evaluate(() => document.getElementById('storage').textContent);
      check(!/holds no ESTATE yet/.test(line), `after the save the storage line says: ${line}`);
    });
  },

  // The report of an import with many refusals scrolls in a box of its own: the screen keeps
  // its size.
  async ReportInItsOwnBox(browser) {
    const page = await browser.open();
    await started(page);
    await page.waitForFunction(() => document.getElementById('storage').textContent.length > 0);
    const fontSize = () => page.evaluate(() => getComputedStyle(document.getElementById('border')).fontSize);
    const before = await fontSize();
    const rows = ['owner_last_name,asking_price'];
    for (let i = 0; i < 40; ++i) rows.push(`SMITH${i},$5`);
    const csv = path.join(browser.downloads, 'refused.csv');
    fs.writeFileSync(csv, rows.join('\r\n') + '\r\n');
    await chooseFile(page, '#import', csv);
    await page.waitForFunction(() => document.getElementById('report').textContent.length > 0);
    const box = await page.evaluate(() => {
      const report = document.getElementById('report');
      return {scrolls: report.scrollHeight > report.clientHeight, lines: report.textContent.split('\n').length};
    });
    check(box.lines > 20 && box.scrolls, `the report (${box.lines} lines) does not scroll in its box`);
    const after = await fontSize();
    check(after === before, `the screen's font went from ${before} to ${after}`);
  },

  // At 125 % and 150 % display scaling every row begins and ends on a whole pixel of the
  // display, so that the rows meet without a seam.
  async RowsMeetAtAnyScale(browser) {
    for (const scale of [1.25, 1.5]) {
      const page = await browser.open(undefined, scale);
      await started(page);
      const ratio = await page.evaluate(() => devicePixelRatio);
      check(ratio === scale, `the browser shows the page at ${ratio * 100} %, not ${scale * 100} %`);
      const edges = await page.evaluate(() => [...document.querySelectorAll('#screen .r')].flatMap((row) => {
        const box = row.getBoundingClientRect();
        return [box.top * devicePixelRatio, box.bottom * devicePixelRatio];
      }));
      // Within the layout's own unit (1/64 of a CSS pixel), which painting snaps.
      const off = edges.find((edge) => Math.abs(edge - Math.round(edge)) > 0.05);
      check(off === undefined, `at ${scale * 100} % a row's edge is at display pixel ${off}`);
      await page.close();
    }
  },

  // Browser zoom enlarges the screen, and the page scrolls where it no longer fits; a display
  // of other scaling fits it to the window as before. A zoom is emulated as the browser makes
  // it: the window keeps its size in display pixels, the CSS pixel grows (the viewport in CSS
  // pixels shrinks and the device pixel ratio grows by the zoom); a display of twice the
  // scaling doubles the ratio and keeps the viewport.
  async ZoomEnlargesTheScreen(browser) {
    const page = await browser.open();
    await started(page);
    const view = () => page.evaluate(() => {
      const box = document.getElementById('border').getBoundingClientRect();
      const edges = [...document.querySelectorAll('#screen .r')].flatMap((row) => {
        const rowBox = row.getBoundingClientRect();
        return [rowBox.top * devicePixelRatio, rowBox.bottom * devicePixelRatio];
      });
      return {shown: box.width * devicePixelRatio, left: box.left + scrollX,
              scrolls: document.documentElement.scrollWidth > innerWidth ||
                       document.documentElement.scrollHeight > innerHeight,
              offPixel: edges.find((edge) => Math.abs(edge - Math.round(edge)) > 0.05)};
    });
    // The display's size of the screen settles once the page has fitted it anew.
    const settle = async (want, what) => {
      let seen = null;
      for (let i = 0; i < 40; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        seen = await view();
        if (want(seen)) break;
      }
      check(seen.offPixel === undefined, `${what}: a row's edge is at display pixel ${seen.offPixel}`);
      return seen;
    };
    const at100 = await settle(() => true, 'at 100 %');
    check(!at100.scrolls, 'at 100 % the screen does not fit the window');
    // (Chromium's emulation tells the page of a new ratio only with a new viewport: the display
    // of twice the scaling comes with a window a little smaller.)
    await page.setViewport({width: 1000, height: 700, deviceScaleFactor: 2});
    const display = await settle((seen) => seen.shown > 1.5 * at100.shown, 'on a display of twice the scaling');
    check(!display.scrolls && display.shown < 2 * at100.shown,
          'on a display of twice the scaling the screen is not fitted to the window');
    const steps = [
      {what: 'zoomed to 150 % there', width: 667, height: 467, ratio: 3, times: 1.5, scrolls: true},
      {what: 'zoomed to 50 % there', width: 2000, height: 1400, ratio: 1, times: 0.5, scrolls: false},
      {what: 'back at 100 %', width: 1000, height: 700, ratio: 2, times: 1, scrolls: false},
    ];
    for (const step of steps) {
      await page.setViewport({width: step.width, height: step.height, deviceScaleFactor: step.ratio});
      const near = (seen) => Math.abs(seen.shown / display.shown - step.times) < 0.03 * step.times;
      const seen = await settle(near, step.what);
      check(near(seen), `${step.what} the screen is ${(seen.shown / display.shown).toFixed(2)} times ` +
                        `its size at 100 % on the display, not ${step.times}`);
      check(seen.scrolls === step.scrolls, `${step.what} the page ${seen.scrolls ? 'scrolls' : 'does not scroll'}`);
      check(seen.left >= 0, `${step.what} the screen's left edge is off the page (${seen.left} px)`);
    }
  },

  // The buttons from the keyboard: Shift+Tab on the screen moves to them, the browser's keys
  // work them, Esc goes back to the screen, and keys then reach the program again; none of
  // these keys reaches the program.
  async KeyboardRouteToButtons(browser) {
    const page = await browser.open();
    await started(page);
    await page.keyboard.press('Enter');
    await settled(page, 1);
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    check(await page.evaluate(() => document.activeElement.id) === 'open', 'Shift+Tab did not reach the buttons');
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id) === 'download', 'Tab did not move along the buttons');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('report').textContent.includes('no ESTATE yet'));
    await page.keyboard.press('Escape');
    check(await page.evaluate(() => domuscanPage.stats.eventsTaken + domuscanPage.queued) === 1,
          'a key of the buttons reached the program');
    await page.keyboard.press('Enter');
    await settled(page, 2);
    check((await pageScreen(page)).rows.join('\n').includes('SELECT NUMBER 1 TO 7'), 'after Esc the keys do not reach the program');
  },

  // Under prefers-reduced-motion the blinking cells and the cursor hold still.
  async ReducedMotionHoldsStill(browser) {
    const page = await browser.browser.newPage();
    await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    await page.goto(pathToFileURL(pagePath).href);
    await started(page);
    const moving = await page.evaluate(() => [...document.querySelectorAll('#screen .k, #cursor')]
        .map((element) => getComputedStyle(element, element.id === 'cursor' ? null : '::after').animationName)
        .filter((name) => name !== 'none'));
    const blinking = await page.evaluate(() => document.querySelectorAll('#screen .k').length);
    check(blinking > 0, 'the title screen has no blinking cells to hold still');
    check(moving.length === 0, `still moving: ${moving.join(', ')}`);
  },

  // A screen reader hears, once an answer is taken, what the program printed since the last
  // answer; the echo of each key typed is no change it hears, and the screen is no live region.
  async ScreenReaderHearsEachAnswerOnce(browser) {
    const page = await browser.open();
    await started(page);
    for (const key of ['Enter', 'Enter']) await page.keyboard.press(key);
    await settled(page, 2);
    check(await page.evaluate(() => {
      const screen = document.getElementById('screen');
      return !screen.closest('[aria-live], [role=log], [role=status], [role=alert]');
    }), 'the screen is a live region');
    const heard = () => page.evaluate(() => [domuscanPage.stats.spoken, document.getElementById('spoken').textContent]);
    const [count, said] = await heard();
    check(said.includes('SELECT NUMBER 1 TO 7') && !said.includes('PRESS ENTER'), `at the menu it says: ${said}`);
    await page.keyboard.press('6');
    await settled(page, 3);
    check((await heard())[0] === count, 'the echo of a key was said');
    await page.keyboard.press('Enter');
    await settled(page, 4);
    const [after, help] = await heard();
    check(after === count + 1 && help.includes('HELP'), `after the answer it says (${after - count} times): ${help}`);
  },

  // The page from a static web server that has nothing else: it asks for nothing more.
  async ServedOverHttp(browser) {
    await servePage(browser, async (page) => {
      await started(page);
      for (const key of ['Enter', 'Enter']) await page.keyboard.press(key);
      await settled(page, 2);
      const rows = (await pageScreen(page)).rows.join('\n');
      check(rows.includes('SELECT NUMBER 1 TO 7'), 'no main menu');
      const where = await page.evaluate(() => document.getElementById('where').textContent);
      check(where === 'ESTATE: in this browser only', `the page says: ${where}`);
      await new Promise((resolve) => setTimeout(resolve, 300));
    });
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

  // A tab without the lock changes nothing: Open ESTATE… and Import CSV… are refused in the
  // in-use line's words, and ESTATE stays as the running tab has it.
  async InUseTabButtonsRefused(browser) {
    const first = await browser.open();
    await started(first);
    const second = await browser.open();
    await second.waitForFunction(() => domuscanPage.state === 'in-use', {timeout: 20000});
    await second.bringToFront();
    const sample = path.join(sourceDir, 'demo_data/ESTATE');
    const csv = path.join(browser.downloads, 'refused.csv');
    fs.writeFileSync(csv, fs.readFileSync(sample));
    for (const button of ['#open', '#import']) {
      await second.evaluate(() => { document.getElementById('report').textContent = ''; });
      await chooseFile(second, button, button === '#open' ? sample : csv);
      await second.waitForFunction(() => document.getElementById('report').textContent.length > 0);
      const said = await second.evaluate(() => document.getElementById('report').textContent);
      check(said.startsWith('ESTATE is in use') && !/Choose 1/.test(said), `${button} in the second tab: ${said}`);
      check(await storedEstate(second) === null, `${button} in the second tab stored an ESTATE`);
    }
    // The running tab's own Open ESTATE… works, and tells it to choose 1.
    await first.bringToFront();
    await chooseFile(first, '#open', sample);
    await first.waitForFunction(() => document.getElementById('report').textContent.includes('Choose 1'));
  },

  // Open ESTATE… is `estate check` first: a CSV, an empty and a binary file are refused with
  // check's report and replace nothing; a file that loads replaces ESTATE, and the one it
  // replaced can still be downloaded.
  async OpenChecksFirst(browser) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-open-'));
    try {
      const page = await browser.open();
      await started(page);
      const tour = path.join(folder, 'tour-ESTATE');
      fs.writeFileSync(tour, fromHex(native('tour').estate));
      await chooseFile(page, '#open', tour);
      await page.waitForFunction(() => document.getElementById('report').textContent.includes('ESTATE is now'));
      const kept = await storedEstate(page);
      const csv = execFileSync(process.env.DOMUSCAN_ESTATE, ['export', tour]);
      const binary = Uint8Array.from({length: 4096}, (_, i) => (i * 7919 + (i >> 3)) & 255);
      for (const [name, bytes] of [['listings.csv', csv], ['empty', new Uint8Array()],
                                   ['picture.png', binary]]) {
        fs.writeFileSync(path.join(folder, name), bytes);
        const checked = spawnSync(process.env.DOMUSCAN_ESTATE, ['check', name], {cwd: folder});
        check(checked.status === 1, `estate check took ${name}`);
        await page.evaluate(() => { document.getElementById('report').textContent = ''; });
        await chooseFile(page, '#open', path.join(folder, name));
        await page.waitForFunction(() => document.getElementById('report').textContent.length > 0);
        const said = await page.evaluate(() => document.getElementById('report').textContent);
        check(said.startsWith(checked.stdout.toString()) && /Nothing replaced/.test(said),
              `Open ESTATE… of ${name} says:\n${said}\nestate check says:\n${checked.stdout}`);
        check(equalBytes(await storedEstate(page), kept), `Open ESTATE… of ${name} replaced ESTATE`);
      }
      check(await page.evaluate(() => document.getElementById('replaced').hidden),
            'a replaced ESTATE offered before any was replaced');
      await chooseFile(page, '#open', path.join(sourceDir, 'demo_data/ESTATE'));
      await page.waitForFunction(() => !document.getElementById('replaced').hidden);
      const replaced = await download(browser, page, '#replaced', 'ESTATE');
      check(equalBytes(replaced, kept), 'Download the ESTATE it replaced gave other bytes');
    } finally {
      fs.rmSync(folder, {recursive: true, force: true});
    }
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
    // A control of the text's direction in a refused field is shown escaped, never applied.
    fs.writeFileSync(csv, 'owner_last_name,asking_price\r\nSMITH\u202eEVIL,$5\r\n');
    await page.evaluate(() => { document.getElementById('report').textContent = ''; });
    await chooseFile(page, '#import', csv);
    await page.waitForFunction(() => document.getElementById('report').textContent.length > 0);
    const escaped = await page.evaluate(() => document.getElementById('report').textContent);
    check(!escaped.includes('\u202e') && /\\u202[eE]/.test(escaped), `the report of a U+202E: ${escaped}`);
  },

  // Import CSV… keeps the verb's bounds: an 18 MB CSV is refused for its size, named, and the
  // page reads no more of it than the import would.
  async ImportOfEighteenMegabytes(browser) {
    const page = await browser.open();
    await started(page);
    const csv = path.join(browser.downloads, 'huge.csv');
    const row = 'SMITH,100000,QUIET STREET NEAR THE PARK AND THE SCHOOL\r\n';
    const header = 'owner_last_name,asking_price,comments\r\n';
    fs.writeFileSync(csv, header + row.repeat(Math.ceil(18e6 / row.length)));
    await chooseFile(page, '#import', csv);
    await page.waitForFunction(() => document.getElementById('report').textContent.length > 0, {timeout: 60000});
    const report = await page.evaluate(() => document.getElementById('report').textContent);
    check(report.startsWith('huge.csv:') && /16 MiB/.test(report) && /nothing written/.test(report),
          `the import's report: ${report}`);
    check(await storedEstate(page) === null, 'an 18 MB import stored an ESTATE');
  },
};

// Runs the case named on the command line; a case that takes no browser runs without one.
async function main(cases, needs = () => {}) {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error(`usage: ${path.basename(process.argv[1])} ${Object.keys(cases).join('|')} ` +
                  '[chromium|firefox|webkit]');
    process.exit(2);
  }
  needPage();
  needs();
  if (cases[name].length === 0) {
    await cases[name]();
    console.log(`${name}: passed`);
    return;
  }
  await runCase(name, cases[name]);
}

// What every case of the page needs; skips, saying why, where it is missing.
function needPage() {
  if (!fs.existsSync(pagePath)) skip(`no page at ${pagePath} (make web builds it; it needs emscripten)`);
  if (engine === 'chromium' && !findChromium()) skip('no chromium on PATH (tools/setup.sh installs it)');
  if (engine === 'firefox' && !findFirefox()) skip('no firefox-esr on PATH (tools/setup.sh installs it)');
  if (engine === 'webkit') {
    const missing = webkitMissing();
    if (missing) skip(missing);
  }
  if (!nativeScreens) skip('DOMUSCAN_NATIVE_SCREENS names no helper (run the test through ctest)');
}

// Runs one case in a fresh browser and holds it to no problem seen by the page's watchers.
async function runCase(name, run) {
  const puppeteer = await loadPuppeteer();
  // A browser that is installed but cannot start here (Chromium without a usable sandbox for
  // an ordinary user, no display for WebKitGTK): the machine's, not the page's; said as it said it.
  let browser = null;
  try {
    browser = await Browser.start(puppeteer);
  } catch (error) {
    const said = String(error && error.message || error).split('\n').map((line) => line.trim())
        .filter((line) => line && !line.startsWith('TROUBLESHOOTING')).slice(0, 3).join(' ');
    skip(`${engine} did not start: ${said.slice(0, 300)}`);
  }
  try {
    await run(browser, puppeteer);
    check(browser.problems.length === 0, browser.problems.join('\n'));
  } finally {
    await browser.close().catch(() => {});
  }
  console.log(`${name} in ${engine}: passed`);
}

function reportFailure(error) {
  console.error(error instanceof Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
}

// The office's tests (office_test.mjs) use the same browser, screens and checks.
export {Browser, check, chooseFile, download, equalBytes, fromHex, main, native, pagePath,
        pageScreen, reportFailure, settled, skip, sourceDir, started, typeEvent, typeScript};

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href)
  main(cases).catch(reportFailure);
