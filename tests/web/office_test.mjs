// The page in an office: several desks on one ESTATE in a WebDAV folder of Apache httpd
// (office_server.mjs starts it with web/office.conf), each desk its own browser with its own
// password. Screens are compared with the native console's, files byte for byte with what the
// terminal program saves; every request goes to the page's own origin.
//
//   node tests/web/office_test.mjs CASE     (CASE: TwoDesks, ...; exit 77: skipped)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {Office, findApache, kDesks, request} from './office_server.mjs';
import {Browser, check, chooseFile, download, equalBytes, fromHex, main, native, pagePath,
        pageScreen, reportFailure, settled, skip, sourceDir, started, typeEvent,
        typeScript} from './page_test.mjs';

const desk = (user, password = kDesks[user]) => ({username: user, password});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kInUse = /^ESTATE is in use at another desk: AGENT1, since \d\d:\d\d; end the program there first$/;

const text = (page, id) => page.evaluate((name) => document.getElementById(name).textContent, id);

// The browser's own notes of failed requests that a case causes on purpose (a server stopped,
// a write refused, a password refused); any other problem still fails the case.
function forgive(browser, pattern) {
  browser.problems = browser.problems.filter((problem) => !pattern.test(problem));
}

async function lockedOnServer(office) {
  const answer = await request(`${office.url}ESTATE`, {
    method: 'PROPFIND', user: 'agent1', headers: {Depth: '0'},
    body: '<?xml version="1.0"?><D:propfind xmlns:D="DAV:"><D:prop><D:lockdiscovery/></D:prop></D:propfind>'});
  return (await answer.text()).includes('activelock');
}

// Reloads a refused desk's page until it runs the program (within 20 s).
async function enterWhenFree(page) {
  const since = Date.now();
  for (;;) {
    await page.reload();
    await page.waitForFunction(() => domuscanPage.state !== 'loading', {timeout: 20000});
    if (await page.evaluate(() => domuscanPage.state === 'running')) return;
    check(Date.now() - since < 20000, 'ESTATE is still held 20 s on');
    await sleep(500);
  }
}

async function inUse(page) {
  await page.waitForFunction(() => domuscanPage.state === 'in-use', {timeout: 20000});
  check(await page.evaluate(() => domuscanPage.stats.frames) === 0, 'a refused desk runs a program');
  return text(page, 'in-use');
}

// Ends the program at the main menu: 5, then Y.
async function endProgram(page) {
  const typed = await page.evaluate(() => domuscanPage.stats.eventsTaken);
  for (const key of ['5', 'Enter', 'Y', 'Enter']) await page.keyboard.press(key);
  await settled(page, typed + 4);
  await page.waitForFunction(() => domuscanPage.state === 'ended', {timeout: 20000});
}

// The save script up to the answer that saves (ESTATE, Enter).
function allButTheSave(script) {
  return {events: script.events, checkpoints: script.checkpoints.slice(0, -1)};
}

// The save's answer typed: its report on the screen, the server's ESTATE still `before`; a key,
// and the menu again; and the listings the save would have written as the download the page
// offers.
async function failedSave(browser, page, office, save, before, message) {
  const typed = allButTheSave(save).checkpoints.at(-1).typed;
  for (const event of save.events.slice(typed)) await typeEvent(page, event);
  await page.waitForFunction((m) => document.getElementById('screen').textContent.includes(m),
                             {timeout: 20000}, message);
  const said = await text(page, 'report');
  check(said.startsWith(`The save failed (${message})`), `the page says: ${said}`);
  check(equalBytes(office.estate() || new Uint8Array(), before), "the server's ESTATE changed");
  // A key after the report: the menu again, the program going on with its listings.
  await settled(page, save.events.length);
  await typeEvent(page, ['Enter', 0]);
  await page.waitForFunction(() => domuscanPage.state === 'running' &&
                             document.getElementById('screen').textContent.includes('SELECT NUMBER 1 TO 7'),
                             {timeout: 20000});
  const kept = await download(browser, page, '#unsaved', 'ESTATE.unsaved');
  check(equalBytes(kept, fromHex(save.saved)), 'the unsaved listings differ from what the save writes');
}

async function withOffice(browser, run) {
  const office = await Office.start(sourceDir, pagePath);
  try {
    await run(office);
  } finally {
    for (const page of await browser.browser.pages()) await page.close().catch(() => {});
    await office.close();
  }
}

const cases = {
  // Desk 1 loads, adds and saves while desk 2 is told who holds ESTATE and may change nothing;
  // desk 1 ends, and desk 2 finds its listing, the bytes the terminal program saves.
  async TwoDesks(browser, puppeteer) {
    const save = native('save');
    const reload = native('reload');
    await withOffice(browser, async (office) => {
      const first = await browser.open(office.pageUrl('AGENT1'), 1, desk('agent1'));
      await started(first);
      const where = await text(first, 'where');
      check(where === `ESTATE: on the server, ${office.url}ESTATE`, `desk 1 says: ${where}`);
      const other = await Browser.start(puppeteer);
      try {
        const second = await other.open(office.pageUrl('AGENT2'), 1, desk('agent2'));
        const told = await inUse(second);
        check(kInUse.test(told), `desk 2 is told: ${told}`);
        const csv = path.join(other.downloads, 'listings.csv');
        fs.writeFileSync(csv, 'owner_last_name\r\nBIRCH\r\n');
        for (const [button, file] of [['#open', path.join(sourceDir, 'demo_data/ESTATE')], ['#import', csv]]) {
          await second.evaluate(() => { document.getElementById('report').textContent = ''; });
          await chooseFile(second, button, file);
          await second.waitForFunction(() => document.getElementById('report').textContent !== '');
          const refused = await text(second, 'report');
          check(refused === told, `desk 2's ${button} says: ${refused}`);
        }
        check(office.estate() === null, "desk 2's buttons wrote ESTATE");

        await typeScript(first, save, 'desk 1');
        check(equalBytes(office.estate(), fromHex(save.saved)), "the server's ESTATE is not desk 1's save");
        await endProgram(first);

        await second.reload();
        await started(second);
        await typeScript(second, reload, 'desk 2');
        check(equalBytes(await download(other, second, '#download', 'ESTATE'), fromHex(save.saved)),
              "desk 2's Download ESTATE differs");
        // Closing the tab gives the lock back at once, not when it times out (120 s): within a
        // few seconds, as a browser busy with other pages may send its last request late.
        await second.close({runBeforeUnload: false});
        const closedAt = Date.now();
        let locked = true;
        for (let i = 0; i < 200 && locked; ++i, await sleep(50)) locked = await lockedOnServer(office);
        check(!locked, `ESTATE is still locked ${Date.now() - closedAt} ms after desk 2 closed its tab`);
        check(other.problems.length === 0, other.problems.join('\n'));
      } finally {
        await other.close();
      }
    });
  },

  // A desk whose browser is killed holds ESTATE until its lock times out (4 s here); then the
  // next desk gets in, and ESTATE is whole.
  async KilledDesk(browser, puppeteer) {
    const save = native('save');
    await withOffice(browser, async (office) => {
      const doomed = await Browser.start(puppeteer);
      let killedAt;
      try {
        const first = await doomed.open(office.pageUrl('AGENT1', 4), 1, desk('agent1'));
        await started(first);
        await typeScript(first, save, 'desk 1');
        doomed.browser.process().kill('SIGKILL');
        killedAt = Date.now();
      } finally {
        await doomed.close().catch(() => {});
      }
      const second = await browser.open(office.pageUrl('AGENT2', 4), 1, desk('agent2'));
      check(kInUse.test(await inUse(second)), 'desk 2 got in while desk 1 held ESTATE');
      await enterWhenFree(second);
      console.log(`desk 2 got in ${((Date.now() - killedAt) / 1000).toFixed(1)} s after desk 1 was killed`);
      check(equalBytes(office.estate(), fromHex(save.saved)), "the server's ESTATE is not whole");
    });
  },

  // A desk's network is cut while it works: its lock times out (3 s here) and desk 2 gets in and
  // saves. Back on the network, desk 1 takes the lock again, but its save does not write over
  // desk 2's ESTATE: the report, and its listings to download.
  async NetworkCut(browser, puppeteer) {
    const save = native('save');
    await withOffice(browser, async (office) => {
      const first = await browser.open(office.pageUrl('AGENT1', 3), 1, desk('agent1'));
      await started(first);
      await typeScript(first, allButTheSave(save), 'desk 1 before the save');
      await first.setOfflineMode(true);
      const other = await Browser.start(puppeteer);
      try {
        const second = await other.open(office.pageUrl('AGENT2', 3), 1, desk('agent2'));
        await second.waitForFunction(() => domuscanPage.state !== 'loading', {timeout: 20000});
        await enterWhenFree(second);
        await typeScript(second, save, 'desk 2');
        await endProgram(second);
        check(other.problems.length === 0, other.problems.join('\n'));
      } finally {
        await other.close();
      }
      await first.setOfflineMode(false);
      // The next refresh (each second here) finds the lock gone and takes it again.
      await first.waitForFunction(async () => {
        const answer = await fetch('ESTATE', {method: 'PROPFIND', headers: {Depth: '0'}});
        return (await answer.text()).includes('AGENT1');
      }, {timeout: 20000, polling: 500});
      await failedSave(browser, first, office, save, fromHex(save.saved), 'Permission denied');
    });
    forgive(browser, /ERR_INTERNET_DISCONNECTED|status of 412/);
  },

  // The server stops while a desk works: the save's report, ESTATE on the server as it was, and
  // the listings that were not saved offered to download.
  async ServerStopped(browser) {
    const save = native('save');
    const before = fromHex(native('tour').estate);
    await withOffice(browser, async (office) => {
      office.writeBehind(before);
      const page = await browser.open(office.pageUrl('AGENT1'), 1, desk('agent1'));
      await started(page);
      await typeScript(page, allButTheSave(save), 'before the save');
      await office.stop();
      await failedSave(browser, page, office, save, before, 'Device I/O error');
    });
    forgive(browser, /ERR_CONNECTION_REFUSED/);
  },

  // ESTATE changed on the server behind the lock's back: another desk's write without the lock
  // is refused by the server, one straight into the folder by the save, which writes nothing.
  async ChangedBehindTheLock(browser) {
    const save = native('save');
    await withOffice(browser, async (office) => {
      office.writeBehind(fromHex(native('tour').estate));
      const page = await browser.open(office.pageUrl('AGENT1'), 1, desk('agent1'));
      await started(page);
      const put = await request(`${office.url}ESTATE`, {method: 'PUT', user: 'agent2', body: 'X'});
      check(put.status === 423, `another desk's PUT without the lock: ${put.status}`);
      await typeScript(page, allButTheSave(save), 'before the save');
      const behind = new Uint8Array(fs.readFileSync(path.join(sourceDir, 'demo_data/ESTATE')));
      office.writeBehind(behind);
      await failedSave(browser, page, office, save, behind, 'Permission denied');
    });
    forgive(browser, /status of 412/);
  },

  // The buttons at the desk that holds ESTATE act on the server's: Open ESTATE… and Import
  // CSV… replace it (the one replaced kept beside it), Download ESTATE and Export CSV read it.
  async ButtonsOnTheServer(browser) {
    const estate = fromHex(native('tour').estate);
    await withOffice(browser, async (office) => {
      const scratch = fs.mkdtempSync(path.join(browser.downloads, 'verbs-'));
      fs.writeFileSync(path.join(scratch, 'ESTATE'), estate);
      const verb = (...args) => execFileSync(process.env.DOMUSCAN_ESTATE, args, {cwd: scratch});
      const exported = new Uint8Array(verb('export', 'ESTATE'));
      fs.writeFileSync(path.join(scratch, 'listings.csv'), exported);
      verb('import', '--append', 'listings.csv');
      const appended = new Uint8Array(fs.readFileSync(path.join(scratch, 'ESTATE')));

      const page = await browser.open(office.pageUrl('AGENT1'), 1, desk('agent1'));
      await started(page);
      const file = path.join(browser.downloads, 'tour-ESTATE');
      fs.writeFileSync(file, estate);
      await chooseFile(page, '#open', file);
      await page.waitForFunction(() => document.getElementById('report').textContent.includes('ESTATE is now'));
      check(equalBytes(office.estate(), estate), "Open ESTATE… did not replace the server's ESTATE");
      check(equalBytes(await download(browser, page, '#export', 'ESTATE.csv'), exported),
            'Export CSV differs from estate export');
      await page.click('#append');
      await chooseFile(page, '#import', path.join(scratch, 'listings.csv'));
      await page.waitForFunction(() => document.getElementById('report').textContent.includes('listings (was'));
      check(equalBytes(office.estate(), appended), "Import CSV… left another ESTATE on the server");
      check(equalBytes(await download(browser, page, '#download', 'ESTATE'), appended),
            "Download ESTATE is not the server's ESTATE");
      check(equalBytes(await download(browser, page, '#replaced', 'ESTATE'), estate),
            'the ESTATE the import replaced is not kept');
    });
  },

  // A desk the server does not take: the words, and no program.
  async WrongPassword(browser) {
    await withOffice(browser, async (office) => {
      const page = await browser.open(office.pageUrl('AGENT1'), 1, desk('agent1', 'not the password'));
      const told = await inUse(page);
      check(told === 'the server refused access to ESTATE: sign in, or ask for rights to the folder',
            `the desk is told: ${told}`);
      const rows = (await pageScreen(page)).rows.join('').trim();
      check(rows === '', 'the screen shows something');
      check(!fs.existsSync(office.estatePath()), 'an ESTATE was made');
    });
    forgive(browser, /status of 401/);
  },
};

main(cases, () => {
  const apache = findApache();
  if (!apache.binary) skip(apache.reason);
}).catch(reportFailure);
