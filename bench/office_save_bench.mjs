// The page's save in an office against the browser's storage (a figure, not a timed test): the
// time from Enter on the save's answer (ESTATE) to the main menu shown again, with ESTATE in a
// WebDAV folder of Apache httpd on 127.0.0.1 (tests/web/office_server.mjs) and with ESTATE in
// IndexedDB (the page from file://). Headless Chromium, driven by puppeteer-core.
//
//   node bench/office_save_bench.mjs [build/web/estate.html] [RUNS]
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {Office, kDesks} from '../tests/web/office_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '..');
const pagePath = path.resolve(process.argv[2] || path.join(sourceDir, 'build/web/estate.html'));
const runs = Number(process.argv[3] || 15);
const puppeteer = (await import(pathToFileURL(
    path.join(sourceDir, 'node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js')).href)).default;
const chromium = process.env.DOMUSCAN_CHROMIUM || '/usr/bin/chromium';

// One listing added, up to the save's answer; its Enter is the one timed.
const kAdd = ['2', 'ALDER', 'VA', '12 ELM ST', 'PORTLAND', 'ME', '04101', '207', '555-1234', 'H',
              '3/2', '200000', 'QUIET STREET NEAR THE PARK', '25', 'LHS', 'WELL. SEPTIC', 'N'];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function answer(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

async function measure(browser, url, credentials) {
  const page = await browser.newPage();
  if (credentials) await page.authenticate(credentials);
  await page.goto(url);
  await page.waitForFunction(() => domuscanPage.state === 'running' && domuscanPage.waiting);
  await page.evaluate(() => addEventListener('keydown', (event) => { window.keyAt = event.timeStamp; }, true));
  for (const text of ['', '']) await answer(page, text);
  const samples = [];
  for (let run = 0; run < runs; ++run) {
    for (const text of kAdd) await answer(page, text);
    await page.keyboard.type('ESTATE');
    await page.waitForFunction(() => domuscanPage.waiting && domuscanPage.queued === 0);
    const frames = await page.evaluate(() => domuscanPage.stats.frames);
    await page.keyboard.press('Enter');
    await page.waitForFunction((before) => domuscanPage.waiting && domuscanPage.stats.frames > before &&
                               document.getElementById('screen').textContent.includes('SELECT NUMBER 1 TO 7'),
                               {}, frames);
    samples.push(await page.evaluate(() => domuscanPage.stats.lastFrameAt - window.keyAt));
  }
  await page.close();
  return samples;
}

const office = await Office.start(sourceDir, pagePath);
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true,
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []});
try {
  const server = await measure(browser, office.pageUrl('BENCH'), {username: 'agent1', password: kDesks.agent1});
  const local = await measure(browser, pathToFileURL(pagePath).href);
  const show = (samples) => `median ${median(samples).toFixed(1)} ms (min ${Math.min(...samples).toFixed(1)}, ` +
                            `max ${Math.max(...samples).toFixed(1)})`;
  console.log(`save, Enter to the menu, ${runs} saves each (the listings grow from 1 to ${runs})`);
  console.log(`  ESTATE on the server (Apache httpd, WebDAV, 127.0.0.1): ${show(server)}`);
  console.log(`  ESTATE in this browser (IndexedDB):                    ${show(local)}`);
} finally {
  await browser.close();
  await office.close();
}
