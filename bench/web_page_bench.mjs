// The browser page's figures (not timed tests), side by side in one run of headless Chromium
// (puppeteer-core, as in the page's tests) against a plain page of the same size and a page of
// xterm.js (npm @xterm/xterm) fed the terminal program's bytes of the same screens:
// - its size;
// - at rest: the main thread's work (ms a second) and the style recalculations and layouts a
//   second with no input (DevTools' Performance metrics), at the title screen and at the menu;
// - open to first screen: from the navigation to the first frame painted with the first screen;
// - key to paint: the main thread's work from a key's event to the frame that paints its echo
//   (the tasks of the trace between them, waits for the frame left out);
// - a save (a listing added, Enter on its save to the menu shown again) against one durable
//   IndexedDB write of the same ESTATE, made at rest and started by a key as the save is;
// - the bytes of DOM change a key echo writes.
// The machine's load is printed beside them: measure with the CPU idle.
//
//   node bench/web_page_bench.mjs [build/web/estate.html] [RUNS]
//   bench/performance_doc.sh --page [ARGS]   the same, its table written into docs/performance.md
// The terminal program's bytes come from build/release/estate (DOMUSCAN_ESTATE), run on a
// pseudo-terminal of 80x25 by python3.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..');
const pagePath = path.resolve(process.argv[2] || path.join(sourceDir, 'build/web/estate.html'));
const runs = Number(process.argv[3] || 9);
const estate = path.resolve(process.env.DOMUSCAN_ESTATE || path.join(sourceDir, 'build/release/estate'));
const modules = path.join(sourceDir, 'node_modules');
const puppeteer = (await import(pathToFileURL(
    path.join(modules, 'puppeteer-core/lib/esm/puppeteer/puppeteer-core.js')).href)).default;
const chromium = process.env.DOMUSCAN_CHROMIUM || '/usr/bin/chromium';
const kIdleSeconds = 4;

// The keys from the title to the menu, then the echo timed: a digit typed and rubbed out.
const kToMenu = ['Enter', 'Enter'];
const kEchoes = 20;

// The terminal program's output for the title screen and after each key (Enter, Enter, 1,
// Backspace), read on a pseudo-terminal until it has been quiet a while.
function terminalBytes() {
  const script = `
import os, pty, sys, select, fcntl, termios, struct, json, shutil, tempfile
folder = tempfile.mkdtemp()
pid, fd = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.environ['TERM'] = 'xterm-256color'
    os.execv(sys.argv[1], [sys.argv[1]])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
def drain(quiet):
    out = b''
    while select.select([fd], [], [], quiet)[0]:
        try:
            out += os.read(fd, 65536)
        except OSError:
            break
    return out
chunks = [drain(1.0)]
for key in ['\\r', '\\r', '1', '\\x7f']:
    os.write(fd, key.encode())
    chunks.append(drain(0.4))
os.kill(pid, 9)
shutil.rmtree(folder)
print(json.dumps([chunk.hex() for chunk in chunks]))`;
  return JSON.parse(execFileSync('python3', ['-c', script, estate]).toString());
}

// A plain page of the same size: the 25 rows as text, a comment that brings it to the page's
// size, and at its end a key handler that writes each key into the text.
function plainPage(size) {
  const head = '<!doctype html><html><head><meta charset="utf-8"><title>plain</title></head><body>' +
      '<pre id="screen">' + ('X'.repeat(80) + '\n').repeat(25) + '</pre><!-- ';
  const tail = ' --><script>' +
      'const cell = document.createElement("span");' +
      'document.getElementById("screen").prepend(cell);' +
      'addEventListener("keydown", (e) => { e.preventDefault(); ' +
      'cell.textContent = e.key.length === 1 ? e.key : " "; });' +
      'window.firstScreenAt = performance.now();</script></body></html>';
  return head + 'p'.repeat(Math.max(0, size - head.length - tail.length)) + tail;
}

// A page of xterm.js (its DOM renderer, the cursor blinking as the page's does), written the
// terminal program's bytes: the title screen at once, the next screen at each Enter, the
// program's echo of a digit and of Backspace.
function xtermPage(chunks) {
  const lib = path.join(modules, '@xterm/xterm');
  const css = fs.readFileSync(path.join(lib, 'css/xterm.css'), 'utf8');
  const script = fs.readFileSync(path.join(lib, 'lib/xterm.js'), 'utf8');
  return '<!doctype html><html><head><meta charset="utf-8"><title>xterm.js</title><style>' + css +
      'body{margin:0;background:#1c1c1c}</style></head><body><div id="screen"></div><script>' +
      script.replace(/<\/script/gi, '<\\/script') + '</script><script>' +
      `const chunks = ${JSON.stringify(chunks)}.map((hex) => Uint8Array.from(` +
      'hex.match(/../g) || [], (pair) => parseInt(pair, 16)));' +
      'const term = new Terminal({cols: 80, rows: 25, cursorBlink: true, fontSize: 16,' +
      ' fontFamily: "DejaVu Sans Mono, monospace"});' +
      'term.open(document.getElementById("screen"));' +
      'window.written = 0;' +
      'term.write(chunks[0], () => { window.firstScreenAt = performance.now(); written += 1; });' +
      'let next = 1;' +
      'addEventListener("keydown", (e) => { e.preventDefault();' +
      ' const chunk = e.key === "Enter" ? chunks[next++] : e.key === "Backspace" ? chunks[4] : chunks[3];' +
      ' term.write(chunk, () => { written += 1; }); });' +
      '</script></body></html>';
}

// Injected before each page's own script: the first frame painted with the first screen (the
// frame's paint done by the timer after its animation frame), and the DOM change of each key.
function watch() {
  window.bench = {firstScreenPainted: 0, bytes: [], added: 0, pending: false, paintedAt: 0};
  const ready = () => (window.domuscanPage ? domuscanPage.stats.frames > 0 : !!window.firstScreenAt);
  const poll = () => {
    if (ready()) setTimeout(() => { bench.firstScreenPainted = performance.now(); }, 0);
    else requestAnimationFrame(poll);
  };
  requestAnimationFrame(poll);
  addEventListener('keydown', () => {
    bench.pending = true;
    bench.added = 0;
  }, true);
  const observe = () => {
    const screen = document.getElementById('screen');
    if (!screen) return setTimeout(observe, 1);
    new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) bench.added += (node.outerHTML || node.textContent).length;
        if (record.type === 'characterData') bench.added += record.target.data.length;
      }
      if (!bench.pending) {
        requestAnimationFrame(() => setTimeout(() => { bench.paintedAt = performance.now(); }, 0));
        return;
      }
      bench.pending = false;
      // The trace's mark of the key's echo in the document: its paint is the next frame's.
      console.timeStamp('bench: echo written');
      requestAnimationFrame(() => setTimeout(() => {
        bench.bytes.push(bench.added);
        bench.paintedAt = performance.now();
      }, 0));
    }).observe(screen, {childList: true, subtree: true, characterData: true});
  };
  observe();
}

const median = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How each kind of page takes a key and is done with it.
const kinds = {
  page: {
    opened: (page) => page.waitForFunction(() => window.domuscanPage && domuscanPage.stats.frames > 0 &&
                                           domuscanPage.waiting),
    settled: (page) => page.waitForFunction(() => domuscanPage.waiting && domuscanPage.queued === 0),
  },
  plain: {
    opened: (page) => page.waitForFunction(() => window.firstScreenAt),
    settled: async () => {},
  },
  xterm: {
    opened: (page) => page.waitForFunction(() => window.written > 0),
    settled: async () => {},
  },
};

async function open(browser, url, kind) {
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 760});
  await page.evaluateOnNewDocument(watch);
  await page.goto(url);
  await kinds[kind].opened(page);
  await page.waitForFunction(() => bench.firstScreenPainted > 0);
  return page;
}

async function press(page, kind, key) {
  const before = await page.evaluate(() => (window.written || 0));
  await page.keyboard.press(key);
  await kinds[kind].settled(page);
  if (kind === 'xterm') await page.waitForFunction((n) => window.written > n, {}, before);
}

// The main thread's work a second and the style recalculations and layouts a second, over
// kIdleSeconds with no input.
async function idle(page) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await pause(1000);
  const metrics = async () => Object.fromEntries(
      (await session.send('Performance.getMetrics')).metrics.map(({name, value}) => [name, value]));
  const a = await metrics();
  await pause(kIdleSeconds * 1000);
  const b = await metrics();
  const seconds = b.Timestamp - a.Timestamp;
  return {work: (b.TaskDuration - a.TaskDuration) * 1000 / seconds,
          recalcs: (b.RecalcStyleCount - a.RecalcStyleCount) / seconds,
          layouts: (b.LayoutCount - a.LayoutCount) / seconds};
}

// Key to paint from a trace of the echoes: for each keydown, the top-level tasks of its thread
// from the one that dispatched it to the one that painted the frame after its echo was written
// into the document (the page's mark), their durations added. (A frame made before the echo is
// written, as xterm.js writes in an animation frame of its own, does not paint it.)
function keyToPaint(events) {
  const keys = events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'keydown');
  if (keys.length === 0) return [];
  const {pid, tid} = keys[0];
  const thread = events.filter((e) => e.pid === pid && e.tid === tid);
  const mine = thread.filter((e) => e.ph === 'X');
  // The outermost of the nested task slices (RunTask, ThreadControllerImpl::RunTask) only.
  const tasks = [];
  for (const task of mine.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask')
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur)) {
    const last = tasks[tasks.length - 1];
    if (!last || task.ts >= last.ts + last.dur) tasks.push(task);
  }
  const paints = mine.filter((e) => e.name === 'Paint' || e.name === 'PrePaint').sort((a, b) => a.ts - b.ts);
  const written = thread.filter((e) => e.name === 'TimeStamp' && e.args?.data?.message === 'bench: echo written')
      .sort((a, b) => a.ts - b.ts);
  return keys.map((key, n) => {
    const next = n + 1 < keys.length ? keys[n + 1].ts : Infinity;
    const echo = written.find((w) => w.ts > key.ts && w.ts < next);
    const paint = echo && paints.find((p) => p.ts > echo.ts);
    if (!paint) return NaN;
    const first = tasks.findIndex((t) => t.ts <= key.ts && t.ts + t.dur >= key.ts + key.dur);
    if (first < 0) return NaN;
    let busy = 0;
    for (let i = first; i < tasks.length && tasks[i].ts <= paint.ts; ++i) busy += tasks[i].dur;
    return busy / 1000;
  });
}

async function echoes(browser, page, kind) {
  // While the trace runs the keys are only pressed, a while apart: asking the page whether it
  // is done (puppeteer's polling and its protocol's messages) would be work on its thread too,
  // the more of it the later a page paints.
  const before = await page.evaluate(() => bench.bytes.length);
  await page.tracing.start({categories: ['devtools.timeline', 'toplevel']});
  for (let i = 0; i < kEchoes; ++i) {
    await page.keyboard.press(i % 2 === 0 ? '1' : 'Backspace');
    await pause(60);
  }
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  await page.waitForFunction((n) => bench.bytes.length >= n, {}, before + kEchoes);
  await kinds[kind].settled(page);
  // The echo of the typed digit (the even keys; the odd ones rub it out again).
  const paints = keyToPaint(trace.traceEvents).filter((_, i) => i % 2 === 0);
  const bytes = (await page.evaluate((n) => bench.bytes.slice(n), before)).filter((_, i) => i % 2 === 0);
  return {paints, bytes};
}

// One listing added and saved, timed from Enter on the save's answer to the menu shown again
// (the program's frame in the document) and to that frame painted; and the storage's step in it
// (the page's storeFile, from the program's call to its answer).
const kAdd = ['2', 'ALDER', 'VA', '12 ELM ST', 'PORTLAND', 'ME', '04101', '207', '555-1234', 'H',
              '3/2', '200000', 'QUIET STREET NEAR THE PARK', '25', 'LHS', 'WELL. SEPTIC', 'N'];
async function save(page) {
  await page.evaluate(() => {
    addEventListener('keydown', (event) => { window.keyAt = event.timeStamp; }, true);
    const store = domuscanPage.storeFile;
    domuscanPage.storeFile = async (...args) => {
      const at = performance.now();
      const answer = await store(...args);
      window.stored = performance.now() - at;
      return answer;
    };
  });
  for (const text of kAdd) {
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
    await kinds.page.settled(page);
  }
  await page.keyboard.type('ESTATE');
  await kinds.page.settled(page);
  // Enter as a typist gives it: the answer's last echo painted, then a moment (a frame of the
  // echo still due would hold the save's answers back until it is made).
  const typed = await page.evaluate(() => domuscanPage.stats.lastFrameAt);
  await page.waitForFunction((at) => bench.paintedAt > at, {}, typed);
  await pause(100);
  const frames = await page.evaluate(() => domuscanPage.stats.frames);
  await page.keyboard.press('Enter');
  await page.waitForFunction((before) => domuscanPage.waiting && domuscanPage.stats.frames > before &&
                             document.getElementById('screen').textContent.includes('SELECT NUMBER 1 TO 7'),
                             {}, frames);
  const shown = await page.evaluate(() => domuscanPage.stats.lastFrameAt);
  await page.waitForFunction((at) => bench.paintedAt > at, {}, shown);
  return page.evaluate(() => ({shown: domuscanPage.stats.lastFrameAt - window.keyAt,
                               painted: bench.paintedAt - window.keyAt, stored: window.stored}));
}

// One durable IndexedDB write of ESTATE as the page stores it (one put, the transaction committed
// at once), in a database of its own: at rest
// (started by the benchmark's script), or started by a key's event in the page at the menu, as
// the program's save is (a Shift, which the program does not take). After a key Chromium holds
// back IndexedDB's answers until the next frame while one is due (its scheduler's deferral of
// tasks after input), and the page's blinking cursor keeps a frame due: so the save is set
// against the write made at that moment too.
async function durableWrite(page, byKey) {
  await page.evaluate(async () => {
    const opened = (name) => new Promise((resolve, reject) => {
      const request = indexedDB.open(name, 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const estate = await new Promise((resolve) => {
      opened('domuscan').then((db) => {
        const request = db.transaction('files').objectStore('files').get('ESTATE');
        request.onsuccess = () => resolve(request.result);
      });
    });
    const db = await opened('bench');
    window.benchWrite = async () => {
      const at = performance.now();
      await new Promise((resolve, reject) => {
        const transaction = db.transaction('files', 'readwrite', {durability: 'strict'});
        transaction.objectStore('files').put(estate, 'ESTATE');
        transaction.commit();
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
      });
      return performance.now() - at;
    };
    window.benchWritten = undefined;
  });
  if (!byKey) return page.evaluate(() => benchWrite());
  await page.evaluate(() => addEventListener('keydown', () => {
    benchWrite().then((ms) => { window.benchWritten = ms; });
  }, {capture: true, once: true}));
  await page.keyboard.press('Shift');
  await page.waitForFunction(() => window.benchWritten !== undefined);
  return page.evaluate(() => window.benchWritten);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-bench-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const load = () => os.loadavg().map((v) => v.toFixed(2)).join(' ');
const loadBefore = load();
const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                        userDataDir: profile});
try {
  const ourBytes = fs.readFileSync(pagePath);
  const chunks = terminalBytes();
  const urls = {page: pathToFileURL(pagePath).href};
  const write = (name, text) => {
    const file = path.join(profile, name);
    fs.writeFileSync(file, text);
    return pathToFileURL(file).href;
  };
  urls.plain = write('plain.html', plainPage(ourBytes.length));
  const xterm = xtermPage(chunks);
  urls.xterm = write('xterm.html', xterm);
  const sizes = {page: ourBytes.length, plain: ourBytes.length, xterm: Buffer.byteLength(xterm)};
  const figures = {};
  for (const kind of Object.keys(kinds)) figures[kind] = {opened: [], paints: [], bytes: []};

  // At rest: each page once, the three in turn.
  for (const kind of Object.keys(kinds)) {
    const page = await open(browser, urls[kind], kind);
    if (kind === 'page') figures[kind].idleTitle = await idle(page);
    for (const key of kind === 'plain' ? [] : kToMenu) await press(page, kind, key);
    figures[kind].idleMenu = await idle(page);
    await page.close();
  }
  // Openings and echoes, the three in turn in each run.
  for (let run = 0; run < runs; ++run) {
    for (const kind of Object.keys(kinds)) {
      const page = await open(browser, urls[kind], kind);
      figures[kind].opened.push(await page.evaluate(() => bench.firstScreenPainted));
      for (const key of kind === 'plain' ? [] : kToMenu) await press(page, kind, key);
      const {paints, bytes} = await echoes(browser, page, kind);
      figures[kind].paints.push(...paints);
      figures[kind].bytes.push(...bytes);
      await page.close();
    }
  }
  // Saves: the listings grow by one each; a durable write of the ESTATE after each.
  const saves = [];
  const writes = [];
  const keyWrites = [];
  {
    const page = await open(browser, urls.page, 'page');
    for (const key of kToMenu) await press(page, 'page', key);
    for (let run = 0; run < runs; ++run) {
      saves.push(await save(page));
      writes.push(await durableWrite(page, false));
      await pause(100);
      keyWrites.push(await durableWrite(page, true));
    }
    await page.close();
  }

  const cell = (value, digits = 1) => (Number.isFinite(value) ? value.toFixed(digits) : '-').padStart(10);
  const row = (name, values, unit, digits) =>
    console.log(`${name.padEnd(44)}${values.map((v) => cell(v, digits)).join('')}  ${unit}`);
  const each = (pick) => Object.keys(kinds).map((kind) => pick(figures[kind]));
  console.log(`${'figure'.padEnd(44)}${['page', 'plain', 'xterm.js'].map((t) => t.padStart(10)).join('')}`);
  row('size', [sizes.page / 1024, sizes.plain / 1024, sizes.xterm / 1024], 'KiB');
  row('size gzipped', [zlib.gzipSync(ourBytes).length / 1024, NaN, zlib.gzipSync(xterm).length / 1024], 'KiB');
  row('at rest, title: main-thread work', each((f) => f.idleTitle?.work), 'ms a second', 2);
  row('at rest, title: style recalculations', each((f) => f.idleTitle?.recalcs), 'a second', 2);
  row('at rest, menu: main-thread work', each((f) => f.idleMenu.work), 'ms a second', 2);
  row('at rest, menu: style recalculations', each((f) => f.idleMenu.recalcs), 'a second', 2);
  row('at rest, menu: layouts', each((f) => f.idleMenu.layouts), 'a second', 2);
  row('open to first screen painted (median)', each((f) => median(f.opened)), 'ms');
  row('key to paint: main-thread work (median)', each((f) => median(f.paints)), 'ms', 2);
  row('DOM bytes written per key echo (median)', each((f) => median(f.bytes)), 'bytes', 0);
  row('save, Enter to the menu shown (median)', [median(saves.map((s) => s.shown)), NaN, NaN], 'ms');
  row('save, Enter to the menu painted (median)', [median(saves.map((s) => s.painted)), NaN, NaN], 'ms');
  row('save, its storage step (median)', [median(saves.map((s) => s.stored)), NaN, NaN], 'ms');
  row('one durable IndexedDB write of ESTATE (median)', [median(writes), NaN, NaN], 'ms');
  row('the same write started by a key (median)', [median(keyWrites), NaN, NaN], 'ms');
  console.log(`(${runs} openings of each, ${kEchoes / 2} echoes an opening, ${runs} saves; at rest over ` +
              `${kIdleSeconds} s; load average ${loadBefore} before, ${load()} after; ` +
              `Chromium ${(await browser.version()).replace(/^\D*/, '')})`);
} finally {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
