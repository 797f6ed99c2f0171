// The page's side of DOMUSCAN in the browser: the 80x25 grid as text in the document, key
// events kept in order for the program, ESTATE in IndexedDB or in the office's WebDAV folder
// (web/dav_folder.js, which stands before this script), the locks that let one tab and one desk
// run the program, and the buttons beside the grid. The program (WebAssembly) calls the
// functions of domuscanPage through app/web_main.cpp; nothing here knows a dialogue. This
// script stands first in the page's head (web/inline_page.cmake), so that keys are kept from
// its first line on; the program's script (`Module`) comes at the end of the page.
'use strict';

var domuscanPage = (() => {
  const kRows = 25;
  const kColumns = 80;
  const kPalette = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500',
                    '#AAAAAA', '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF',
                    '#FFFF55', '#FFFFFF'];
  const kDataFile = 'ESTATE';
  // The ESTATE that Open ESTATE… replaced last, kept beside it.
  const kReplaced = 'ESTATE (replaced)';
  // The boundary with the program, as web/page_boundary.h declares it.
  const boundary = {
    cells: 2000,
    glyphs: 256,
    answer: {done: 0, missing: 1, full: 2, failed: 3, refused: 4},  // StorageAnswer
    event: {key: 0, paste: 1, none: -1},                 // PageEventKind, kNoEvent
    operation: {output: 0, outputSize: 1, report: 2, reportSize: 3, ok: 4},  // PageOperation
    flags: {estate: 1, append: 2, cut: 4},                // OperationFlag
    longest: {dataFile: 0, csv: 1},                        // LongestInput
  };
  // The listings in the program's memory stay as they were until it loads the new ESTATE.
  const kLoadIt = 'Choose 1 in the main menu to load it (a save before that writes the ' +
                  'listings in memory over it).';
  const element = (id) => document.getElementById(id);

  // What the tests and the benchmarks read: frames shown, rows written and their bytes, keys.
  const stats = {frames: 0, rowsWritten: 0, bytesWritten: 0, bells: 0, eventsTaken: 0,
                 firstFrameAt: 0, lastFrameAt: 0, copies: 0, spoken: 0};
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

  // The grid's size at a font size: every row a whole number of the display's pixels high, and
  // the border's padding too, so that the runs' backgrounds and the box-drawing glyphs of the
  // rows meet without a gap at any device pixel ratio (125 %, 150 % display scaling).
  function measure() {
    const probe = document.createElement('span');
    probe.textContent = '\u2588'.repeat(kColumns);
    probe.style.visibility = 'hidden';
    probe.style.position = 'absolute';
    element('screen').appendChild(probe);
    const box = probe.getBoundingClientRect();
    probe.remove();
    // A length of whole display pixels that the layout holds exactly (it counts in 64ths of a
    // CSS pixel), so that 25 rows add up without drifting off the display's pixels.
    const ratio = window.devicePixelRatio || 1;
    const whole = (length) => {
      const first = Math.ceil(length * ratio - 0.001);
      for (let pixels = first; pixels < first + 16; ++pixels) {
        const sixtyFourths = (pixels / ratio) * 64;
        if (Math.abs(sixtyFourths - Math.round(sixtyFourths)) < 1e-6) return pixels / ratio;
      }
      return first / ratio;
    };
    const height = whole(box.height);
    element('screen').style.setProperty('--row', `${height}px`);
    element('screen').style.setProperty('--line', `${box.width}px`);
    const border = element('border');
    const size = parseFloat(getComputedStyle(border).fontSize);
    border.style.padding = `${whole(0.75 * size)}px ${whole(1.5 * size)}px`;
    cell = {width: box.width / kColumns, height};
  }

  // The browser's zoom: how far the CSS pixel has grown since the page opened. A zoom changes
  // the device pixel ratio and keeps the window's size in display pixels; a move to a display of
  // other scaling changes the ratio with the window's size, and is no zoom.
  const zoom = {base: window.devicePixelRatio || 1, ratio: window.devicePixelRatio || 1,
                width: window.innerWidth * (window.devicePixelRatio || 1), fitted: null};
  function zoomFactor() {
    const ratio = window.devicePixelRatio || 1;
    const width = window.innerWidth * ratio;
    if (ratio !== zoom.ratio && Math.abs(width - zoom.width) > 0.02 * zoom.width)
      zoom.base *= ratio / zoom.ratio;
    zoom.ratio = ratio;
    zoom.width = width;
    return ratio / zoom.base;
  }

  // The grid as large as the window lets it be at 100 %, keeping its aspect: the font size that
  // fits. A zoom enlarges (or shrinks) it from there as it does the text around it, and the
  // page scrolls where it no longer fits.
  function fit() {
    if (!pageShown) return;
    const border = element('border');
    // Measured at 16px; set before anything is measured, so that one layout serves the lines
    // around the screen too (their heights do not depend on the screen's size).
    border.style.fontSize = '16px';
    // The report's box is reserved at its largest, empty or not, so that a report never
    // shrinks the screen: a longer one scrolls in its box.
    const report = element('report');
    const reportBox = parseFloat(getComputedStyle(report).maxHeight) || 0;
    const reserved = element('controls').offsetHeight + element('help').offsetHeight +
                     element('storage').offsetHeight + reportBox + element('ended').offsetHeight +
                     element('in-use').offsetHeight + 48;
    measure();
    const zoomed = zoomFactor();
    // The window on the display as it was at 100 %: the size fitted then (zoomed, the lines
    // around the screen wrap otherwise), or else the window's size then.
    const window100 = [window.innerWidth * zoom.ratio, window.innerHeight * zoom.ratio];
    const same = (a, b) => a.every((length, i) => Math.abs(length - b[i]) <= 0.01 * b[i]);
    let size = zoom.fitted && zoomed !== 1 && same(window100, zoom.fitted.window)
        ? zoom.fitted.size : 0;
    if (!size) {
      const scale = Math.min((window.innerWidth * zoomed - 24) / border.offsetWidth,
                             (window.innerHeight * zoomed - reserved) / border.offsetHeight);
      size = Math.max(6, Math.floor(16 * scale * 4) / 4);
      if (zoomed === 1) zoom.fitted = {window: window100, size};
    }
    border.style.fontSize = `${size}px`;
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

  // The mark and the key field stand in one box moved by `transform`, which needs no layout and
  // touches no other element's style; of the mark only what changed is written.
  let shownMark = {};
  function placeCursor() {
    const mark = element('cursor');
    const place = {display: 'none'};
    if (cursor.shown && screenCells) {
      const at = (cursor.row - 1) * kColumns + cursor.column - 1;
      const height = cursor.block ? cell.height : Math.max(2, cell.height / 8);
      // On whole display pixels, as the cells' backgrounds are painted.
      const ratio = window.devicePixelRatio || 1;
      const pixels = (length) => Math.round(length * ratio) / ratio;
      place.display = 'block';
      place.transform = `translate(${pixels((cursor.column - 1) * cell.width)}px, ` +
                        `${pixels(cursor.row * cell.height - height)}px)`;
      place.width = `${cell.width}px`;
      place.height = `${height}px`;
      // The block lets the cell show through; its alpha is in the colour, as the blink animates
      // the mark's opacity.
      place.background = kPalette[screenCells.attributes[at] & 15] + (cursor.block ? 'B3' : '');
    }
    // The key field stands at the cursor, where an input method shows what it composes.
    if (place.transform && place.transform !== shownMark.transform)
      element('at-cursor').style.transform = place.transform;
    for (const name of ['display', 'width', 'height', 'background']) {
      if (place[name] !== undefined && place[name] !== shownMark[name]) mark.style[name] = place[name];
    }
    shownMark = {...shownMark, ...place};
    if (place.display === 'none') return;
    const data = mark.dataset;
    const shape = cursor.block ? 'block' : 'underline';
    if (data.shape !== shape) data.shape = shape;
    if (data.row !== String(cursor.row)) data.row = cursor.row;
    if (data.column !== String(cursor.column)) data.column = cursor.column;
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
    start();
    // Fitted on the blank grid, before the first screen's rows are in it: the rows are then
    // laid out once, at their size.
    showPage();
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
    if (event.key === 'Enter') answered = true;
    if (event.paste !== undefined) pastedText = event.paste;
    return event;
  }
  function pasted() {
    const text = pastedText;
    pastedText = '';
    return text;
  }

  // ---- What a screen reader hears. ----
  // Once the program waits after an answer, the rows that changed since the last time are said
  // once (the page's live region); the echo of each key typed is not.
  let answered = true;
  let spokenRows = [];
  function speak() {
    if (!answered) return;
    answered = false;
    const rows = rowElements.map((row) => row.textContent.replace(/\s+$/, ''));
    const said = rows.filter((text, row) => text !== '' && text !== spokenRows[row]);
    spokenRows = rows;
    if (said.length > 0) {
      element('spoken').textContent = said.join('\n');
      stats.spoken += 1;
    }
  }

  function eventArrived() {
    speak();
    waiting = true;
    return new Promise((resolve) => {
      wake = () => {
        waiting = false;
        resolve();
      };
    });
  }

  // While keys come the cursor holds still, as a text caret does, and blinks again once they
  // stop: a running animation keeps a frame due, and after a key the browser holds back the
  // page's other work (the storage's answers to a save among it) until that frame is made.
  const kBlinkAgainAfter = 600;  // ms, about a blink
  let blinkHeld = 0;
  function holdBlink() {
    const mark = element('cursor');
    if (!mark) return;
    if (!blinkHeld) mark.classList.add('held');
    clearTimeout(blinkHeld);
    blinkHeld = setTimeout(() => {
      blinkHeld = 0;
      mark.classList.remove('held');
    }, kBlinkAgainAfter);
  }

  function push(event) {
    holdBlink();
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
  // program knows (their names come from it). The browser keeps the function keys, paste as a
  // terminal window has it (Ctrl+Shift+V, Shift+Insert) and every key with Meta; copy is the
  // page's (copyKey). While the program loads, every key but those waits for it.
  let programKeyNames = null;
  function isProgramKey(event) {
    const key = event.key;
    if (event.metaKey || /^F\d/.test(key)) return false;
    if (event.ctrlKey && event.shiftKey && /^[vV]$/.test(key)) return false;
    if (event.shiftKey && key === 'Insert') return false;
    if ([...key].length === 1) return true;
    return programKeyNames ? programKeyNames.has(key) : !/^(Shift|Control|Alt|AltGraph|Meta|CapsLock)$/.test(key);
  }

  // ---- Copy, as a terminal window has it. ----
  // The rows of the screen that the selection covers, each as far as it is selected, without
  // its trailing blanks; null when the selection is not on the screen.
  function selectedScreenText() {
    const selection = window.getSelection();
    if (!selection || selection.isCollapsed || selection.rangeCount === 0) return null;
    const range = selection.getRangeAt(0);
    const rows = rowElements.filter((row) => range.intersectsNode(row));
    if (rows.length === 0) return null;
    return rows.map((row) => {
      const part = document.createRange();
      part.selectNodeContents(row);
      if (row.contains(range.startContainer)) part.setStart(range.startContainer, range.startOffset);
      if (row.contains(range.endContainer)) part.setEnd(range.endContainer, range.endOffset);
      return part.toString().replace(/\n/g, '').replace(/ +$/, '');
    }).join('\n');
  }

  // Ctrl+Shift+C and Ctrl+Insert copy; Ctrl+C copies while text of the screen is selected, and
  // is the break without a selection.
  function isCopyKey(event) {
    if (event.altKey || event.metaKey || !event.ctrlKey) return false;
    if (event.key === 'Insert' && !event.shiftKey) return true;
    if (!/^[cC]$/.test(event.key)) return false;
    return event.shiftKey || selectedScreenText() !== null;
  }

  function onCopy(event) {
    const text = selectedScreenText();
    if (text === null || !event.clipboardData) return;
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
    stats.copies += 1;
  }

  // ---- Where keys go: the screen, or the buttons. ----
  // Keys go to the program while the screen has the focus (the page's key field over it, or
  // nothing in particular); Shift+Tab, which the program does not take, moves to the buttons,
  // where the browser's own keys work them; Esc there, or a click on the screen, goes back.
  const inControls = (target) => !!(target && target.closest && target.closest('#controls, #report'));
  function focusScreen() {
    const keys = element('keys');
    if (keys && document.activeElement !== keys) keys.focus({preventScroll: true});
  }

  let composing = false;
  function onKey(event) {
    if (inControls(event.target)) {
      if (event.key === 'Escape') {
        event.preventDefault();
        focusScreen();
      }
      return;
    }
    if (isCopyKey(event)) {
      event.preventDefault();
      document.execCommand('copy');
      return;
    }
    if (state === 'ended' || state === 'in-use') return;
    // A key that only begins a composed character (a dead key, an input method): the character
    // comes whole with the composition's end.
    if (event.isComposing || composing || event.key === 'Dead' || event.key === 'Process') return;
    // WebKitGTK names Shift+Tab (GTK's ISO_Left_Tab) no key: its code says Tab.
    const tab = event.key === 'Tab' || (event.key === 'Unidentified' && event.code === 'Tab');
    if (tab && event.shiftKey && !event.ctrlKey && !event.altKey && element('open')) {
      event.preventDefault();
      element('open').focus();
      return;
    }
    if (!isProgramKey(event)) return;
    event.preventDefault();
    push({key: event.key, modifiers: modifiersOf(event)});
  }

  // Characters that arrive as text rather than as key events: a composition's end (dead keys,
  // input methods) and text an on-screen keyboard or the system inserts. Each is typed.
  function typeText(text) {
    if (state === 'ended' || state === 'in-use' || !text) return;
    for (const character of text) push({key: character, modifiers: 0});
  }
  function onCompositionStart() { composing = true; }
  function onCompositionEnd(event) {
    composing = false;
    typeText(event.data);
    event.target.value = '';
  }
  function onInput(event) {
    if (composing || event.isComposing) return;
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText')
      typeText(event.data);
    event.target.value = '';
  }

  // A paste is one event, its text whole: the program's paste rule makes it text in the entry.
  function onPaste(event) {
    if (inControls(event.target) || state === 'ended' || state === 'in-use') return;
    const text = event.clipboardData ? event.clipboardData.getData('text') : '';
    event.preventDefault();
    if (text) push({paste: text});
  }

  // ---- The folder: where ESTATE lives for this page. ----
  // A folder reads a file whole and replaces files whole or not at all: `read(name)` gives the
  // bytes or null when there is no such file, `replace(changes)` writes every name: bytes of
  // `changes` in one step. Both throw on a failure (QuotaExceededError when the storage is
  // full). This browser's folder is IndexedDB: one object store of files by name, each file's
  // bytes one value, so that one transaction replaces them whole or not at all.
  function browserFolder() {
    let database = null;
    function open() {
      if (!database) {
        database = new Promise((resolve, reject) => {
          const request = indexedDB.open('domuscan', 1);
          request.onupgradeneeded = () => request.result.createObjectStore('files');
          request.onsuccess = () => {
            const db = request.result;
            // The browser closed the storage (its site data cleared while the page is open):
            // the next step opens a fresh one.
            db.onclose = () => { database = null; };
            db.onversionchange = () => {
              db.close();
              database = null;
            };
            resolve(db);
          };
          request.onerror = () => reject(request.error);
        });
        database.catch(() => { database = null; });
      }
      return database;
    }
    // One transaction; where the storage was lost since the last one, once more on a fresh one.
    async function step(mode, body) {
      for (let attempt = 0; ; ++attempt) {
        try {
          const db = await open();
          return await new Promise((resolve, reject) => {
            const transaction = db.transaction('files', mode, {durability: 'strict'});
            let result = null;
            body(transaction.objectStore('files'), (value) => { result = value; });
            transaction.oncomplete = () => resolve(result);
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error);
          });
        } catch (e) {
          database = null;
          if (attempt > 0 || (e && e.name === 'QuotaExceededError')) throw e;
        }
      }
    }
    return {
      read: (name) => step('readonly', (files, done) => {
        const request = files.get(name);
        request.onsuccess = () => done(request.result === undefined ? null : request.result);
      }),
      replace: (changes) => step('readwrite', (files) => {
        // (No destructuring in a for-of: Emscripten's optimiser of this version loses it.)
        Object.keys(changes).forEach((name) => files.put(changes[name], name));
        // Committed at once: the browser does not wait to hear that the page has had the puts'
        // answers, which after a key come only with the next frame. Still durable at its end.
        if (files.transaction.commit) files.transaction.commit();
      }),
    };
  }
  let folder = browserFolder();
  folder.where = 'ESTATE: in this browser only';
  let folderKnown = null;
  const folderChosen = new Promise((resolve) => { folderKnown = resolve; });
  let refusal = null;  // why this desk runs no program, when the office's server said so

  // ---- The office's folder: ESTATE beside the page on its WebDAV server. ----
  // The lock's owner text that other desks are shown: the desk's name, from the page's address
  // (estate.html?desk=AGENT1), and the time it began.
  function ownerText() {
    const desk = new URLSearchParams(location.search).get('desk') || 'a desk without a name';
    const now = new Date();
    const time = `${String(now.getHours()).padStart(2, '0')}:` +
                 String(now.getMinutes()).padStart(2, '0');
    return `${desk}, since ${time}`;
  }

  // The WebDAV folder as the page's folder: files other than ESTATE first, ESTATE last and on
  // its own conditions, so that a failure leaves ESTATE as it was. A failure throws an Error
  // with the report's message and `why`, in words for the page.
  function officeFolder(dav) {
    return {
      office: true,
      where: `ESTATE: on the server, ${dav.url(kDataFile)}`,
      get token() { return dav.token; },
      read: (name) => dav.read(name),
      async replace(changes) {
        const names = Object.keys(changes).sort((a, b) => (a === kDataFile) - (b === kDataFile));
        for (const name of names) {
          const failed = await dav.write(name, changes[name]);
          if (failed) throw Object.assign(new Error(failed.message), {why: failed.why});
        }
      },
      release: (leaving) => dav.release(leaving),
      relock: () => dav.relock(kDataFile),
    };
  }

  // Served over http(s) from a folder that speaks WebDAV, ESTATE is the folder's on the server,
  // held with the server's lock; otherwise in the browser's storage. Resolves to true when this
  // desk may run the program.
  async function chooseFolder() {
    if (!/^https?:$/.test(location.protocol)) return true;
    const folderUrl = new URL('./', location.href).href;
    const found = await domuscanDavFolder.discover(folderUrl);
    if (found === 'browser') return true;
    const seconds = Number(new URLSearchParams(location.search).get('lock-timeout')) ||
                    domuscanDavFolder.kLockSeconds;
    const dav = new domuscanDavFolder.Folder(folderUrl, ownerText(), Math.max(2, seconds));
    folder = officeFolder(dav);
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

  // Leaving the page gives the server's lock back at once; a page the browser keeps and shows
  // again takes it again.
  function wireLeaving() {
    window.addEventListener('pagehide', () => {
      if (folder.release && state === 'running') folder.release(true);
    });
    window.addEventListener('pageshow', (event) => {
      if (event.persisted && folder.relock && state === 'running') folder.relock();
    });
  }

  // The program's reads and saves, answered as web/page_boundary.h's StorageAnswer.
  async function loadFile(name) {
    try {
      const bytes = await folder.read(name);
      if (bytes === null) return -boundary.answer.missing;
      loaded = bytes;
      return bytes.length;
    } catch (e) {
      return -answerFor(e);
    }
  }

  function copyLoaded(heap, into) {
    heap.set(loaded, into);
    loaded = null;
  }

  async function storeFile(name, bytes) {
    try {
      await folder.replace({[name]: bytes});
      // A save that succeeds after a failed one holds every listing the offer held.
      if (name === kDataFile && unsaved) {
        unsaved = null;
        element('unsaved').hidden = true;
      }
      tellStorage(name === kDataFile);
      return boundary.answer.done;
    } catch (e) {
      if (name === kDataFile) keepUnsaved(bytes, e);
      return answerFor(e);
    }
  }

  // A folder's failure as the program's storage answer: the browser's full quota and the
  // office folder's reports (web/dav_folder.js) by their words.
  function answerFor(e) {
    if (e && (e.name === 'QuotaExceededError' || e.message === 'Disk full'))
      return boundary.answer.full;
    return e && e.message === 'Permission denied' ? boundary.answer.refused : boundary.answer.failed;
  }

  // A save that failed leaves the listings it would have written with the page, to download.
  let unsaved = null;
  function keepUnsaved(bytes, e) {
    unsaved = bytes;
    element('unsaved').hidden = false;
    const why = (e && e.why) || (answerFor(e) === boundary.answer.full
        ? "this browser's storage for the page is full" : "this browser's storage refused it");
    report(`The save failed (${kReports[answerFor(e)]}): ${why}. ${folder.where.slice(8)} is as ` +
           'it was. Download the listings that were not saved below, so that none is lost.');
  }
  const kReports = ['', '', 'Disk full', 'Device I/O error', 'Permission denied'];

  // ---- What the page keeps, said under the screen. ----
  // The browser is asked once to keep the page's storage (persistent storage); the line says
  // whether it agreed, and, while no ESTATE is stored, how to begin.
  let persistent = null;
  async function askToKeep() {
    // Firefox asks its user first: until an answer comes the storage counts as not kept.
    const answer = navigator.storage && navigator.storage.persist
        ? navigator.storage.persist().catch(() => false) : Promise.resolve(false);
    answer.then((granted) => {
      persistent = granted;
      tellStorage();
    });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    if (persistent === null) {
      persistent = false;
      await tellStorage();
    }
  }

  // `estateStored`: the program has just stored ESTATE, so it need not be read back to know
  // that it is there.
  async function tellStorage(estateStored = false) {
    const line = element('storage');
    // On the office's server the line above it says where ESTATE is.
    if (folder.office && line) line.textContent = '';
    if (!line || persistent === null || folder.office) return;
    const kept = persistent
        ? 'ESTATE is kept in this browser\'s storage for this page, and the browser has agreed ' +
          'to keep it (persistent storage).'
        : 'ESTATE is kept in this browser\'s storage for this page, but the browser has not ' +
          'agreed to keep it: it may clear it when space runs short, and in a private window ' +
          'ESTATE ends with the window. Download ESTATE keeps a copy.';
    const none = !estateStored && (await stored(kDataFile)) === null
        ? ' This browser holds no ESTATE yet: to begin, add listings with 2 in the main menu ' +
          '(and save them), or Open ESTATE….'
        : '';
    // Only a line that changed moves the screen (a save does not).
    if (line.textContent === kept + none) return;
    line.textContent = kept + none;
    fit();
  }

  // Closing or reloading the tab asks first while the program holds listings not yet saved.
  function onBeforeUnload(event) {
    if (state !== 'running' || !Module._domuscan_unsaved || !Module._domuscan_unsaved()) return;
    event.preventDefault();
    event.returnValue = '';
  }

  // ---- The lock: one tab at a time changes ESTATE. ----
  // The Web Lock of ESTATE. The tab that runs the program holds it from the program's start to
  // its end; a button that changes ESTATE in any other tab takes it for that change alone, and
  // changes nothing while another tab holds it.
  const kLockName = 'domuscan ESTATE';
  let lockSettled = null;  // resolves once the program knows whether it holds the lock
  // The Web Lock is asked for while the page is still read, so that its answer is there when
  // the program asks (the first screen waits for it); a page whose program never asks (its
  // script failed) gives it back once loaded.
  let lockAsked = takeWebLock();
  let lockGivenBack = null;
  window.addEventListener('load', () => {
    if (lockSettled) return;
    lockGivenBack = lockAsked.then((held) => {
      if (held && releaseLock) releaseLock();
    });
    lockAsked = null;
  });
  function takeLock() {
    lockSettled = (lockAsked || lockGivenBack.then(takeWebLock)).then(async (held) => {
      const may = held && (await chooseFolder());
      if (held && !may && releaseLock) releaseLock();
      element('where').textContent = folder.where;
      folderKnown(folder);
      return may ? 1 : 0;
    });
    return lockSettled;
  }

  function takeWebLock() {
    return new Promise((resolve) => {
      if (!navigator.locks) {
        resolve(1);
        return;
      }
      navigator.locks.request(kLockName, {ifAvailable: true}, (lock) => {
        if (!lock) {
          resolve(0);
          return undefined;
        }
        resolve(1);
        return new Promise((release) => { releaseLock = release; });
      }).catch(() => resolve(1));
    });
  }

  // Runs `change` under the lock and gives its result, or `kRefused` while another tab holds it.
  const kRefused = Symbol('refused');
  async function underLock(change) {
    await folderChosen;
    if (lockSettled) await lockSettled;
    // On the office's server only the desk that holds the server's lock changes ESTATE.
    if (folder.office) return folder.token ? change() : kRefused;
    if (state === 'running' || !navigator.locks) return change();
    return navigator.locks.request(kLockName, {ifAvailable: true},
                                   (lock) => (lock ? change() : kRefused));
  }

  // ---- The buttons. ----
  const kInUse = 'ESTATE is in use: DOMUSCAN already runs in another tab or window of this ' +
                 'page.';
  // A button's change refused in a tab or at a desk without the lock.
  function refusedWords(button) {
    if (refusal) return refusal;
    if (folder.office)
      return 'This desk no longer holds ESTATE on the server: reload this page to work on it.';
    return `${kInUse} ${button} changes nothing in this tab: use DOMUSCAN there, or end it ` +
           'there first.';
  }

  // A button's change that the folder did not take.
  function notStored(e, what) {
    if (!folder.office) return `ESTATE could not be stored in this browser: ${what}.`;
    return `ESTATE on the server is as it was (${e ? e.message : 'Device I/O error'}): ` +
           `${(e && e.why) || 'the server did not take it'}; ${what}.`;
  }

  // What a change of ESTATE means for the listings in the program's memory.
  function afterChange() {
    return state === 'running' ? kLoadIt : 'Reload this page (F5) to start DOMUSCAN with it.';
  }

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

  async function stored(name) {
    await folderChosen;
    try {
      return await folder.read(name);
    } catch (e) {
      return undefined;
    }
  }

  // A picked file's first `longest` bytes and one more, so that a longer one is known as such
  // without the page holding it whole.
  async function readPicked(file, longest) {
    return new Uint8Array(await file.slice(0, longest + 1).arrayBuffer());
  }

  // Runs an operation of the program on its inputs (each its bytes, or null): its result is the
  // bytes it made, its report, and whether it succeeded (web/page_boundary.h's PageOperation).
  function operation(name, inputs, flags) {
    const copies = inputs.map((bytes) => {
      const at = Module._malloc((bytes ? bytes.length : 0) + 1);
      if (bytes) Module.HEAPU8.set(bytes, at);
      return [at, bytes ? bytes.length : 0];
    });
    const result = Module['_' + name](...copies.flat(), flags);
    copies.forEach((copy) => Module._free(copy[0]));
    const word = (at) => Module.HEAPU32[(result >> 2) + boundary.operation[at]];
    const view = (pointerAt, sizeAt) =>
      Module.HEAPU8.slice(word(pointerAt), word(pointerAt) + word(sizeAt));
    return {ok: word('ok') !== 0, output: view('output', 'outputSize'),
            report: new TextDecoder().decode(view('report', 'reportSize'))};
  }
  const utf8 = (text) => new TextEncoder().encode(text);

  // Download the ESTATE it replaced: shown while one is kept.
  async function showReplaced() {
    element('replaced').hidden = !(await stored(kReplaced));
  }

  function downloadUnsaved() {
    if (unsaved) download('ESTATE.unsaved', unsaved, 'application/octet-stream');
  }

  // Open ESTATE…: the file as `estate check` finds it; only one that loads whole replaces the
  // stored ESTATE, which is kept for Download the ESTATE it replaced until the next replace.
  async function openEstate() {
    const file = await chooseFile(element('open-file'));
    if (!file) return;
    const longest = Module._domuscan_longest(boundary.longest.dataFile);
    const bytes = await readPicked(file, longest);
    const checked = operation('domuscan_check_estate', [utf8(file.name), bytes],
                              bytes.length > longest ? boundary.flags.cut : 0);
    if (!checked.ok) {
      report(checked.report + 'Nothing replaced: ESTATE is as it was.');
      return;
    }
    const outcome = await underLock(async () => {
      const old = await folder.read(kDataFile);
      await folder.replace(old ? {[kDataFile]: bytes, [kReplaced]: old} : {[kDataFile]: bytes});
      return old;
    }).catch((e) => (e instanceof Error ? e : new Error(String(e))));
    if (outcome === kRefused) {
      report(refusedWords('Open ESTATE…'));
      return;
    }
    if (outcome === undefined || outcome instanceof Error) {
      report(notStored(outcome, 'nothing replaced'));
      return;
    }
    await showReplaced();
    tellStorage();
    report(`ESTATE is now ${checked.report.trim()}.` +
           (outcome ? ' The ESTATE it replaced can still be downloaded.' : '') + '\n' +
           afterChange());
  }

  // Import CSV…: `estate import` (with --append when asked) on the stored ESTATE, under the
  // lock; the ESTATE it replaced kept for Download the ESTATE it replaced.
  async function importCsv() {
    const file = await chooseFile(element('import-file'));
    if (!file) return;
    const longest = Module._domuscan_longest(boundary.longest.csv);
    const csv = await readPicked(file, longest);
    let result = null;
    const outcome = await underLock(async () => {
      const estate = await folder.read(kDataFile);
      const flags = (estate ? boundary.flags.estate : 0) |
                    (element('append').checked ? boundary.flags.append : 0) |
                    (csv.length > longest ? boundary.flags.cut : 0);
      result = operation('domuscan_import_csv', [csv, estate || null, utf8(file.name)], flags);
      // As the verb keeps ESTATE.bak, the ESTATE an import replaced stays downloadable.
      if (result.ok) {
        await folder.replace(estate ? {[kDataFile]: result.output, [kReplaced]: estate}
                                    : {[kDataFile]: result.output});
      }
      return result;
    }).catch((e) => (e instanceof Error ? e : new Error(String(e))));
    if (outcome === kRefused) {
      report(refusedWords('Import CSV…'));
    } else if (outcome instanceof Error) {
      report(notStored(outcome, 'nothing imported'));
    } else {
      await showReplaced();
      tellStorage();
      report(result.report + (result.ok ? afterChange() : ''));
    }
  }

  async function downloadEstate(name) {
    const bytes = await stored(name);
    if (!bytes) {
      report('There is no ESTATE yet: save one first (or open one).');
      return;
    }
    download(kDataFile, bytes, 'application/octet-stream');
  }

  async function exportCsv() {
    const bytes = await stored(kDataFile);
    if (!bytes) {
      report('There is no ESTATE yet: save one first (or open one).');
      return;
    }
    const result = operation('domuscan_export_csv', [bytes, null], 0);
    if (result.ok) download('ESTATE.csv', result.output, 'text/csv');
    report(result.report);
  }

  function wireButtons() {
    for (const button of document.querySelectorAll('#controls button'))
      button.addEventListener('mouseup', () => button.blur());
    element('open').addEventListener('click', openEstate);
    element('download').addEventListener('click', () => downloadEstate(kDataFile));
    element('replaced').addEventListener('click', () => downloadEstate(kReplaced));
    element('export').addEventListener('click', exportCsv);
    element('import').addEventListener('click', importCsv);
    element('unsaved').addEventListener('click', downloadUnsaved);
  }

  // ---- The program's start and end. ----
  function started(table, keyNames) {
    programKeyNames = new Set(keyNames.split('\n').filter((name) => name));
    glyphs = [];
    for (let code = 0; code < boundary.glyphs; ++code)
      glyphs.push(String.fromCodePoint(Module.HEAPU32[(table >> 2) + code]));
    state = 'running';
  }

  function ended(status) {
    start();
    state = 'ended';
    if (releaseLock) releaseLock();
    if (folder.release) folder.release();
    // No cursor on the last screen: the program no longer reads keys.
    cursor.shown = false;
    placeCursor();
    const line = element('ended');
    line.textContent = 'DOMUSCAN has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
                       '. To start it again, reload this page (F5).';
    line.style.display = 'block';
    if (pageShown) fit();
    else showPage();
  }

  function inUse() {
    start();
    state = 'in-use';
    const line = element('in-use');
    line.textContent = refusal || `${kInUse} End it there (or close that tab), then reload this page.`;
    line.style.display = 'block';
    if (pageShown) fit();
    else showPage();
  }

  // A zoom tells of a new window size and of a new ratio one after the other: the grid is
  // fitted once both have come, before the next frame.
  let fitting = false;
  function fitSoon() {
    if (fitting) return;
    fitting = true;
    requestAnimationFrame(() => {
      fitting = false;
      fit();
    });
  }

  // A change of the device pixel ratio (a zoom, another display) fits the grid anew; the query
  // names one ratio, so each change asks for the next.
  function watchRatio() {
    window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
        .addEventListener('change', () => {
          fitSoon();
          watchRatio();
        }, {once: true});
  }

  // The page's grid and handlers, once: at the document's end, or at the program's first call
  // when the program, compiled as its script is read, comes first.
  let begun = false;
  function start() {
    if (begun) return;
    begun = true;
    colourRules();
    buildGrid();
    // The page is shown with the program's first screen (a program that has shown nothing by
    // then: a while later).
    setTimeout(showPage, 250);
    window.addEventListener('resize', fitSoon);
    wireButtons();
    wireLeaving();
    const keys = element('keys');
    keys.addEventListener('compositionstart', onCompositionStart);
    keys.addEventListener('compositionend', onCompositionEnd);
    keys.addEventListener('input', onInput);
    watchRatio();
    // A click on the screen that selects nothing gives it the keys again.
    element('grid').addEventListener('mouseup', () => {
      if (window.getSelection().isCollapsed) focusScreen();
    });
  }
  // Until the program's first screen the page is not laid out (so that it is laid out once for
  // it): then it is shown, fitted, and the screen has the keys. What the lines under the screen
  // say waits until that is painted.
  let pageShown = false;
  function showPage() {
    if (pageShown) return;
    pageShown = true;
    element('main').classList.remove('unshown');
    fit();
    focusScreen();
    requestAnimationFrame(() => setTimeout(() => {
      showReplaced();
      askToKeep();
    }, 0));
  }

  // Keys from the first moment on: those typed while the page loads wait for the program.
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('paste', onPaste, true);
  document.addEventListener('copy', onCopy);
  window.addEventListener('beforeunload', onBeforeUnload);

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();

  return {show, takeEvent, pasted, eventArrived, dropEvents, loadFile, copyLoaded, storeFile, takeLock,
          started, ended, inUse, stats, get waiting() { return waiting; },
          get state() { return state; }, get pasteWaiting() { return pastedText; }, get queued() { return events.length; }};
})();
