// The browser page's figures (not timed tests): its size, the time from opening it to the first
// screen, and from a key event to its glyph on the screen, each against a plain page of the same
// size in the same run, and the bytes of DOM change per key echo. Headless Chromium, driven by
// puppeteer-core as in the page's tests.
//
//   node bench/web_page_bench.mjs [build/web/estate.html] [RUNS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..');
const pagePath = path.resolve(process.argv[2] || path.join(sourceDir, 'build/web/estate.html'));
const runs = Number(process.argv[3] || 15);
const puppeteer = (await import(pathToFileURL(
    path.join(sourceDir, 'node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js')).href)).default;
const chromium = process.env.DOMUSCAN_CHROMIUM || '/usr/bin/chromium';

// A plain page of the same size: the menu's 25 rows as text, a key handler that writes each key
// into the text, and a comment that brings it to the page's size.
function plainPage(size) {
  const head = '<!doctype html><html><head><meta charset="utf-8"><title>plain</title></head><body>' +
      '<pre id="screen">' + ('X'.repeat(80) + '\n').repeat(25) + '</pre><script>' +
      'window.firstScreenAt = performance.now();' +
      'const cell = document.createElement("span");' +
      'document.getElementById("screen").prepend(cell);' +
      'addEventListener("keydown", (e) => { e.preventDefault(); ' +
      'cell.textContent = e.key.length === 1 ? e.key : " "; });</script><!-- ';
  const tail = ' --></body></html>';
  return head + 'p'.repeat(Math.max(0, size - head.length - tail.length)) + tail;
}

// Watches the screen: the time from each key event to the frame painted after the screen
// changed, and the bytes the change wrote into the document (nodes added, texts changed).
function watch() {
  window.echo = {samples: [], bytes: [], keyAt: 0, pending: false};
  addEventListener('keydown', () => {
    echo.keyAt = performance.now();
    echo.pending = true;
    echo.added = 0;
  }, true);
  const observe = () => {
    const screen = document.getElementById('screen');
    if (!screen) return setTimeout(observe, 1);
    new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) echo.added += (node.outerHTML || node.textContent).length;
        if (record.type === 'characterData') echo.added += record.target.data.length;
      }
      if (!echo.pending) return;
      echo.pending = false;
      requestAnimationFrame(() => {
        echo.samples.push(performance.now() - echo.keyAt);
        setTimeout(() => echo.bytes.push(echo.added), 0);
      });
    }).observe(screen, {childList: true, subtree: true, characterData: true});
  };
  observe();
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function measure(browser, url, isOurs) {
  const opened = [];
  const echoes = [];
  const bytes = [];
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(watch);
    await page.goto(url);
    if (isOurs) {
      await page.waitForFunction(() => window.domuscanPage && domuscanPage.stats.frames > 0);
      opened.push(await page.evaluate(() => domuscanPage.stats.firstFrameAt));
      // Past the title and credit screens to the menu's prompt.
      for (const key of ['Enter', 'Enter']) {
        await page.keyboard.press(key);
        await page.waitForFunction(() => domuscanPage.waiting && domuscanPage.queued === 0);
      }
    } else {
      opened.push(await page.evaluate(() => window.firstScreenAt));
    }
    for (let i = 0; i < 20; ++i) {
      const before = await page.evaluate(() => echo.bytes.length);
      await page.keyboard.press(i % 2 === 0 ? '1' : 'Backspace');
      await page.waitForFunction((n) => echo.bytes.length > n, {}, before);
    }
    const result = await page.evaluate(() => ({samples: echo.samples, bytes: echo.bytes}));
    // The echo of a typed character (the even keys; the odd ones rub it out again).
    echoes.push(...result.samples.filter((_, i) => i % 2 === 0));
    bytes.push(...result.bytes.filter((_, i) => i % 2 === 0));
    await page.close();
  }
  return {opened: median(opened), echo: median(echoes), bytes: median(bytes)};
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-bench-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                        userDataDir: profile});
try {
  const page = fs.readFileSync(pagePath);
  const plainPath = path.join(profile, 'plain.html');
  fs.writeFileSync(plainPath, plainPage(page.length));
  const ours = await measure(browser, pathToFileURL(pagePath).href, true);
  const plain = await measure(browser, pathToFileURL(plainPath).href, false);
  const row = (name, a, b, unit) =>
    console.log(`${name.padEnd(34)} ${a.toFixed(1).padStart(9)} ${b.toFixed(1).padStart(9)}  ${unit}`);
  console.log(`${'figure'.padEnd(34)} ${'page'.padStart(9)} ${'plain'.padStart(9)}`);
  row('size', page.length / 1024, page.length / 1024, 'KiB');
  row('size gzipped', zlib.gzipSync(page).length / 1024, NaN, 'KiB');
  row('open to first screen (median)', ours.opened, plain.opened, 'ms');
  row('key event to glyph painted (median)', ours.echo, plain.echo, 'ms');
  row('DOM bytes added per key echo', ours.bytes, plain.bytes, 'bytes');
  console.log(`(${runs} openings each, 10 echoes an opening)`);
} finally {
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
