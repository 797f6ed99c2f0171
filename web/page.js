// The page's side of DOMUSCAN in the browser: the 80x25 grid as text in the document, key
// events kept in order for the program, ESTATE in IndexedDB, the Web Lock that lets one tab run
// the program, and the buttons beside the grid. The program (WebAssembly) calls the functions
// of domuscanPage through app/web_main.cpp; nothing here knows a dialogue.
'use strict';

var domuscanPage = (() => {
  const kRows = 25;
  const kColumns = 80;
  const kPalette = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500',
                    '#AAAAAA', '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF',
                    '#FFFF55', '#FFFFFF'];
  const kDataFile = 'ESTATE';
  // The boundary with the program, as web/page_boundary.h declares it.
  const boundary = {
    cells: 2000,
    answer: {done: 0, missing: 1, full: 2, failed: 3, refused: 4},  // StorageAnswer
    event: {key: 0, paste: 1, none: -1},                 // PageEventKind, kNoEvent
    operation: {output: 0, outputSize: 1, report: 2, reportSize: 3, ok: 4},  // PageOperation
  };
  // The listings in the program's memory stay as they were until it loads the new ESTATE.
  const kLoadIt = 'Choose 1 in the main menu to load it (a save before that writes the ' +
                  'listings in memory over it).';
  const element = (id) => document.getElementById(id);

  // What the tests and the benchmarks read: frames shown, rows written and their bytes, keys.
  const stats = {frames: 0, rowsWritten: 0, bytesWritten: 0, bells: 0, eventsTaken: 0,
                 firstFrameAt: 0, lastFrameAt: 0};
  let glyphs = null;  // code page 437 code -> its Unicode character, from the program's table
  let rowElements = [];
  let screenCells = null;  // the codes and attributes shown, for the cursor's colour
  let cursor = {row: 1, column: 1, shown: false, block: false};
  let cell = {width: 9.6, height: 19};
  const events = [];
  let wake = null;
  let waiting = false;
  let state = 'loading';  // loading, running, ended, in-use
  let releaseLock = null;
  let loaded = null;
  let audio = null;

  function colourRules() {
    const rules = [];
    kPalette.forEach((colour, n) => {
      rules.push(`.f${n}{color:${colour}}`);
      if (n < 8) rules.push(`.b${n}{background-color:${colour}}`);
    });
    const style = document.createElement('style');
    style.textContent = rules.join('\n');
    document.head.appendChild(style);
  }

  function buildGrid() {
    const screen = element('screen');
    screen.textContent = '';
    rowElements = [];
    for (let row = 0; row < kRows; ++row) {
      // A row is a block of its cells' runs; its line end, kept inside it, makes the screen's
      // text 25 lines of 80 characters.
      const span = document.createElement('span');
      span.className = 'r';
      span.appendChild(document.createTextNode(' '.repeat(kColumns)));
      if (row + 1 < kRows) span.appendChild(document.createTextNode('\n'));
      rowElements.push(span);
      screen.appendChild(span);
    }
  }

  // The grid's size at a font size: every row a whole number of pixels high, so that the runs'
  // backgrounds and the box-drawing glyphs of the rows meet without a gap.
  function measure() {
    const probe = document.createElement('span');
    probe.textContent = '\u2588'.repeat(kColumns);
    probe.style.visibility = 'hidden';
    probe.style.position = 'absolute';
    element('screen').appendChild(probe);
    const box = probe.getBoundingClientRect();
    probe.remove();
    const height = Math.ceil(box.height);
    element('screen').style.setProperty('--row', `${height}px`);
    cell = {width: box.width / kColumns, height};
  }

  // The grid as large as the window lets it be, keeping its aspect: the font size that fits.
  function fit() {
    const border = element('border');
    const reserved = element('controls').offsetHeight + element('help').offsetHeight +
                     element('report').offsetHeight + element('ended').offsetHeight +
                     element('in-use').offsetHeight + 48;
    border.style.fontSize = '16px';
    measure();
    const scale = Math.min((window.innerWidth - 24) / border.offsetWidth,
                           (window.innerHeight - reserved) / border.offsetHeight);
    border.style.fontSize = `${Math.max(6, Math.floor(16 * scale * 4) / 4)}px`;
    measure();
    placeCursor();
  }

  // A row's runs: the cells of one attribute side by side, each one span.
  function rowRuns(codes, attributes, row) {
    const runs = [];
    let start = row * kColumns;
    const end = start + kColumns;
    while (start < end) {
      const attribute = attributes[start];
      let text = '';
      let at = start;
      for (; at < end && attributes[at] === attribute; ++at) text += glyphs[codes[at]];
      runs.push({attribute, text});
      start = at;
    }
    return runs;
  }

  // Writes a row: where its runs keep their colours, only the texts that changed; otherwise
  // the row's spans anew.
  let shownRuns = [];
  function writeRow(row, runs) {
    const rowElement = rowElements[row];
    const old = shownRuns[row];
    if (old && old.length === runs.length &&
        old.every((run, i) => run.attribute === runs[i].attribute)) {
      runs.forEach((run, i) => {
        if (run.text === old[i].text) return;
        rowElement.childNodes[i].firstChild.data = run.text;
        stats.bytesWritten += run.text.length;
      });
    } else {
      const spans = runs.map(({attribute, text}) => {
        const span = document.createElement('span');
        span.className = `f${attribute & 15} b${(attribute >> 4) & 7}` + (attribute & 128 ? ' k' : '');
        span.textContent = text;
        return span;
      });
      if (row + 1 < kRows) spans.push(document.createTextNode('\n'));
      rowElement.replaceChildren(...spans);
      stats.bytesWritten += rowElement.innerHTML.length;
    }
    shownRuns[row] = runs;
    stats.rowsWritten += 1;
  }

  function placeCursor() {
    const mark = element('cursor');
    if (!cursor.shown || !screenCells) {
      mark.style.display = 'none';
      return;
    }
    const at = (cursor.row - 1) * kColumns + cursor.column - 1;
    const height = cursor.block ? cell.height : Math.max(2, cell.height / 8);
    mark.style.display = 'block';
    mark.style.left = `${(cursor.column - 1) * cell.width}px`;
    mark.style.top = `${cursor.row * cell.height - height}px`;
    mark.style.width = `${cell.width}px`;
    mark.style.height = `${height}px`;
    mark.style.background = kPalette[screenCells.attributes[at] & 15];
    mark.style.opacity = cursor.block ? '0.7' : '1';
    mark.dataset.shape = cursor.block ? 'block' : 'underline';
    mark.dataset.row = cursor.row;
    mark.dataset.column = cursor.column;
  }

  function ring(count) {
    stats.bells += count;
    const border = element('border');
    border.classList.add('flash');
    setTimeout(() => border.classList.remove('flash'), 120);
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.frequency.value = 800;
      gain.gain.value = 0.08;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (e) {
      // No sound here: the flash alone.
    }
  }

  function show(codes, attributes, rows, border, newCursor, bells) {
    screenCells = {codes, attributes};
    for (const row of rows) writeRow(row - 1, rowRuns(codes, attributes, row - 1));
    if (border >= 0) element('border').style.background = kPalette[border];
    cursor = newCursor;
    placeCursor();
    if (bells > 0) ring(bells);
    stats.frames += 1;
    stats.lastFrameAt = performance.now();
    if (stats.frames === 1) stats.firstFrameAt = stats.lastFrameAt;
  }

  // The next event for the program; a paste's text waits for it in `pasted`.
  let pastedText = '';
  function takeEvent() {
    const event = events.shift();
    if (!event) return null;
    stats.eventsTaken += 1;
    if (event.paste !== undefined) pastedText = event.paste;
    return event;
  }
  function pasted() {
    const text = pastedText;
    pastedText = '';
    return text;
  }

  function eventArrived() {
    waiting = true;
    return new Promise((resolve) => {
      wake = () => {
        waiting = false;
        resolve();
      };
    });
  }

  function push(event) {
    events.push(event);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  function dropEvents() {
    return new Promise((resolve) => setTimeout(() => {
      events.length = 0;
      resolve();
    }, 250));
  }

  function modifiersOf(event) {
    return (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0);
  }

  // The keys the program takes: every event that types one character, and the named keys the
  // program knows (their names come from it). The browser keeps the function keys, copy and
  // paste as a terminal window has them (Ctrl+Shift+C, Ctrl+Shift+V, Shift+Insert) and every
  // key with Meta. While the program loads, every key but those waits for it.
  let programKeyNames = null;
  function isProgramKey(event) {
    const key = event.key;
    if (event.metaKey || /^F\d/.test(key)) return false;
    if (event.ctrlKey && event.shiftKey && /^[cvCV]$/.test(key)) return false;
    if (event.shiftKey && key === 'Insert') return false;
    if ([...key].length === 1) return true;
    return programKeyNames ? programKeyNames.has(key) : !/^(Shift|Control|Alt|AltGraph|Meta|CapsLock)$/.test(key);
  }

  function onKey(event) {
    if (state === 'ended' || state === 'in-use' || event.isComposing) return;
    if (!isProgramKey(event)) return;
    event.preventDefault();
    push({key: event.key, modifiers: modifiersOf(event)});
  }

  // A paste is one event, its text whole: the program's paste rule makes it text in the entry.
  function onPaste(event) {
    if (state === 'ended' || state === 'in-use') return;
    const text = event.clipboardData ? event.clipboardData.getData('text') : '';
    event.preventDefault();
    if (text) push({paste: text});
  }

  // IndexedDB: one object store of files by name, each file's bytes one value, so that a
  // save's one transaction replaces the stored file whole or not at all.
  let database = null;
  function openDatabase() {
    if (!database) {
      database = new Promise((resolve, reject) => {
        const request = indexedDB.open('domuscan', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      database.catch(() => { database = null; });
    }
    return database;
  }

  async function readStored(name) {
    const db = await openDatabase();
    return new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').get(name);
      request.onsuccess = () => resolve(request.result === undefined ? null : request.result);
      request.onerror = () => reject(request.error);
    });
  }

  async function writeStored(name, bytes) {
    const db = await openDatabase();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction('files', 'readwrite', {durability: 'strict'});
      transaction.objectStore('files').put(bytes, name);
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // The page's folder, where ESTATE lives: the browser's storage, or, for a page served from
  // a WebDAV folder, that folder on the server. Both read a file whole and replace it whole or
  // not at all; read gives null for a missing file and throws the report's message, write
  // gives null or {message, why}.
  const browserFolder = {
    where: 'ESTATE: in this browser only',
    async read(name) {
      try {
        return await readStored(name);
      } catch (e) {
        throw new Error('Device I/O error');
      }
    },
    async write(name, bytes) {
      try {
        await writeStored(name, bytes);
        return null;
      } catch (e) {
        return e && e.name === 'QuotaExceededError'
            ? {message: 'Disk full', why: "this browser's storage for the page is full"}
            : {message: 'Device I/O error', why: "this browser's storage refused the write"};
      }
    },
    release() {},
  };
  let folder = null;
  let folderKnown = null;
  const folderChosen = new Promise((resolve) => { folderKnown = resolve; });
  let refusal = null;  // why this tab runs no program, when it runs none
  // A failure's report as the program's storage answer.
  const answerFor = (message) => ({'Disk full': boundary.answer.full,
                                   'Permission denied': boundary.answer.refused})[message] ||
                                 boundary.answer.failed;

  // The lock's owner text that other desks are shown: the desk's name, from the page's address
  // (estate.html?desk=AGENT1), and the time it began.
  function ownerText() {
    const desk = new URLSearchParams(location.search).get('desk') || 'a desk without a name';
    const now = new Date();
    const time = `${String(now.getHours()).padStart(2, '0')}:` +
                 String(now.getMinutes()).padStart(2, '0');
    return `${desk}, since ${time}`;
  }

  // Served over http(s) from a folder that speaks WebDAV, ESTATE is the folder's on the server,
  // held with the server's lock; otherwise in the browser's storage. Resolves to true when this
  // desk may run the program.
  async function chooseFolder() {
    if (!/^https?:$/.test(location.protocol)) {
      folder = browserFolder;
      return true;
    }
    const folderUrl = new URL('./', location.href).href;
    const found = await domuscanDavFolder.discover(folderUrl);
    if (found === 'browser') {
      folder = browserFolder;
      return true;
    }
    const seconds = Number(new URLSearchParams(location.search).get('lock-timeout')) ||
                    domuscanDavFolder.kLockSeconds;
    const dav = new domuscanDavFolder.Folder(folderUrl, ownerText(), Math.max(2, seconds));
    dav.where = `ESTATE: on the server, ${dav.url(kDataFile)}`;
    folder = dav;
    const taken = found === 'dav' ? await dav.lock(kDataFile) : {[found]: true};
    if (taken.ok) return true;
    refusal = taken.inUse
        ? `ESTATE is in use at another desk: ${taken.inUse}; end the program there first`
        : taken.refused ? 'the server refused access to ESTATE: sign in, or ask for rights to ' +
                          'the folder'
        : 'the server could not be reached: ESTATE was not opened. Reload this page to try ' +
          'again.';
    return false;
  }

  // The refusal of a button that would change ESTATE in a tab that does not hold it.
  function refusedChange() {
    if (state === 'in-use' || (state !== 'ended' && refusal)) {
      return refusal || 'ESTATE is in use: DOMUSCAN already runs in another tab or window of ' +
                        'this page. End it there (or close that tab), then reload this page.';
    }
    if (folder !== browserFolder && !folder.token)
      return 'This desk no longer holds ESTATE on the server: reload this page to work on it.';
    return null;
  }

  // A save that failed leaves the listings it would have written with the page, to download.
  let unsaved = null;
  function keepUnsaved(bytes, failed) {
    unsaved = bytes;
    element('unsaved').hidden = false;
    report(`The save failed (${failed.message}): ${failed.why}. ${folder.where.slice(8)} is ` +
           'as it was. Download the listings that were not saved below, so that none is lost.');
  }

  async function loadFile(name) {
    try {
      const bytes = await folder.read(name);
      if (bytes === null) return -boundary.answer.missing;
      loaded = bytes;
      return bytes.length;
    } catch (e) {
      return -answerFor(e.message);
    }
  }

  function copyLoaded(heap, into) {
    heap.set(loaded, into);
    loaded = null;
  }

  async function storeFile(name, bytes) {
    const failed = await folder.write(name, bytes);
    if (!failed) return boundary.answer.done;
    keepUnsaved(bytes, failed);
    return answerFor(failed.message);
  }

  function takeWebLock() {
    if (!navigator.locks) return Promise.resolve(1);
    return new Promise((resolve) => {
      navigator.locks.request('domuscan ESTATE', {ifAvailable: true}, (lock) => {
        if (!lock) {
          resolve(0);
          return undefined;
        }
        resolve(1);
        return new Promise((release) => { releaseLock = release; });
      }).catch(() => resolve(1));
    });
  }

  // One program per ESTATE: this browser's Web Lock for its tabs, then the folder's own.
  async function takeLock() {
    if ((await takeWebLock()) === 0) {
      folder = browserFolder;
      folderKnown(folder);
      return 0;
    }
    const may = await chooseFolder();
    element('where').textContent = folder.where;
    folderKnown(folder);
    if (!may && releaseLock) releaseLock();
    return may ? 1 : 0;
  }

  function started(table, keyNames) {
    programKeyNames = new Set(keyNames.split('\n').filter((name) => name));
    glyphs = [];
    for (let code = 0; code < 256; ++code)
      glyphs.push(String.fromCodePoint(Module.HEAPU32[(table >> 2) + code]));
    state = 'running';
  }

  function ended(status) {
    state = 'ended';
    if (releaseLock) releaseLock();
    if (folder) folder.release();
    element('cursor').style.display = 'none';
    const line = element('ended');
    line.textContent = 'DOMUSCAN has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
                       '. To start it again, reload this page (F5).';
    line.style.display = 'block';
    fit();
  }

  function inUse() {
    state = 'in-use';
    const line = element('in-use');
    line.textContent = refusedChange();
    line.style.display = 'block';
    fit();
  }

  // The buttons.
  function report(text) {
    element('report').textContent = text;
    fit();
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  function chooseFile(input) {
    return new Promise((resolve) => {
      input.value = '';
      input.onchange = () => resolve(input.files && input.files[0] ? input.files[0] : null);
      input.click();
    });
  }

  // ESTATE as the page's folder holds it, or null (with the reason reported) when it holds none.
  async function storedEstate() {
    const where = await folderChosen;
    try {
      const bytes = await where.read(kDataFile);
      if (!bytes) report('There is no ESTATE yet: save one first (or open one).');
      return bytes;
    } catch (e) {
      report(`ESTATE could not be read (${e.message}).`);
      return null;
    }
  }

  // A button's new ESTATE into the page's folder; false, with the reason reported, when it is
  // refused or fails.
  async function replaceEstate(bytes) {
    const where = await folderChosen;
    const refused = refusedChange();
    if (refused) {
      report(refused);
      return false;
    }
    const failed = await where.write(kDataFile, bytes);
    if (failed) report(`ESTATE is as it was (${failed.message}): ${failed.why}.`);
    return !failed;
  }

  // Runs a transfer operation of the program on bytes: its result is the text it made, its
  // report, and whether it succeeded.
  function transfer(operation, input, estate) {
    const bytesIn = Module._malloc(input.length + 1);
    Module.HEAPU8.set(input, bytesIn);
    const estateIn = Module._malloc((estate ? estate.length : 0) + 1);
    if (estate) Module.HEAPU8.set(estate, estateIn);
    const flags = (estate ? 1 : 0) | (element('append').checked ? 2 : 0);
    const result = Module['_' + operation](bytesIn, input.length, estateIn,
                                           estate ? estate.length : 0, flags);
    Module._free(bytesIn);
    Module._free(estateIn);
    const word = (at) => Module.HEAPU32[(result >> 2) + boundary.operation[at]];
    const view = (pointerAt, sizeAt) =>
      Module.HEAPU8.slice(word(pointerAt), word(pointerAt) + word(sizeAt));
    return {ok: word('ok') !== 0, output: view('output', 'outputSize'),
            report: new TextDecoder().decode(view('report', 'reportSize'))};
  }

  function wireButtons() {
    for (const button of document.querySelectorAll('#controls button'))
      button.addEventListener('mouseup', () => button.blur());
    element('open').addEventListener('click', async () => {
      const file = await chooseFile(element('open-file'));
      if (!file) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (await replaceEstate(bytes))
        report(`ESTATE is now ${file.name} (${bytes.length} bytes). ` + kLoadIt);
    });
    element('download').addEventListener('click', async () => {
      const bytes = await storedEstate();
      if (bytes) download(kDataFile, bytes, 'application/octet-stream');
    });
    element('export').addEventListener('click', async () => {
      const bytes = await storedEstate();
      if (!bytes) return;
      const result = transfer('domuscan_export_csv', bytes, null);
      if (result.ok) download('ESTATE.csv', result.output, 'text/csv');
      report(result.report);
    });
    element('import').addEventListener('click', async () => {
      const file = await chooseFile(element('import-file'));
      if (!file) return;
      const csv = new Uint8Array(await file.arrayBuffer());
      const where = await folderChosen;
      if (refusedChange()) {
        report(refusedChange());
        return;
      }
      let estate;
      try {
        estate = await where.read(kDataFile);
      } catch (e) {
        report(`ESTATE could not be read (${e.message}): nothing imported.`);
        return;
      }
      const result = transfer('domuscan_import_csv', csv, estate);
      if (!result.ok) {
        report(result.report);
        return;
      }
      if (await replaceEstate(result.output)) report(result.report + '\n' + kLoadIt);
    });
    element('unsaved').addEventListener('click', () => {
      if (unsaved) download('ESTATE.unsaved', unsaved, 'application/octet-stream');
    });
  }

  // Leaving the page gives the folder's lock back at once; a page the browser keeps and shows
  // again takes it again.
  function wireLeaving() {
    window.addEventListener('pagehide', () => {
      if (folder && state === 'running') folder.release(true);
    });
    window.addEventListener('pageshow', (event) => {
      if (event.persisted && folder && folder.relock && state === 'running')
        folder.relock(kDataFile);
    });
  }

  function start() {
    colourRules();
    buildGrid();
    measure();
    fit();
    window.addEventListener('resize', fit);
    wireButtons();
    wireLeaving();
  }

  // Keys from the first moment on: those typed while the page loads wait for the program.
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('paste', onPaste, true);

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();

  return {show, takeEvent, pasted, eventArrived, dropEvents, loadFile, copyLoaded, storeFile, takeLock,
          started, ended, inUse, stats, get waiting() { return waiting; },
          get state() { return state; }, get pasteWaiting() { return pastedText; }, get queued() { return events.length; }};
})();
