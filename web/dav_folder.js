// The page's folder on the office's web server: ESTATE beside the page in a WebDAV folder
// (RFC 4918), read whole with GET, replaced whole with one conditional PUT, and kept for one
// desk at a time by the server's exclusive write lock. Every request goes to the page's own
// origin; the server's sign-in (its password prompt, its cookies) is the browser's business.
'use strict';

var domuscanDavFolder = (() => {
  const kDav = 'DAV:';
  const kLockSeconds = 120;

  // Asks the page's folder whether it speaks WebDAV with locks (class 2) for this desk:
  // 'dav', 'browser' (no WebDAV here: a static server), 'refused' (401, 403) or 'unreachable'.
  async function discover(folderUrl) {
    let response;
    try {
      response = await fetch(folderUrl, {method: 'OPTIONS', cache: 'no-store'});
    } catch (e) {
      return 'unreachable';
    }
    if (response.status === 401 || response.status === 403) return 'refused';
    const classes = (response.headers.get('DAV') || '').split(',').map((word) => word.trim());
    return response.ok && classes.includes('1') && classes.includes('2') ? 'dav' : 'browser';
  }

  const escapeXml = (text) => text.replace(/[<>&'"]/g, (c) => `&#${c.charCodeAt(0)};`);

  // What `words` a failed request gives the program: its report's message, the same the
  // terminal program shows for the like fault of a folder on disk.
  function failure(status) {
    if (status === 507 || status === 413) return 'Disk full';
    if (status === 401 || status === 403 || status === 405 || status === 409 || status === 412 ||
        status === 423)
      return 'Permission denied';
    return 'Device I/O error';
  }

  class Folder {
    // `folderUrl` ends with a slash; `owner` is the lock's owner text, shown to other desks.
    constructor(folderUrl, owner, lockSeconds = kLockSeconds) {
      this.folderUrl = folderUrl;
      this.owner = owner;
      this.lockSeconds = lockSeconds;
      this.token = null;
      this.refresher = null;
      // ESTATE as this desk last saw it (at the lock, a load or a save): its entity tag, or
      // null while there is no file. A save replaces only that file.
      this.seen = {name: null, etag: null};
    }

    url(name) {
      return new URL(encodeURIComponent(name), this.folderUrl).href;
    }

    request(name, method, headers = {}, body = undefined, extra = {}) {
      return fetch(this.url(name), Object.assign({method, headers, body, cache: 'no-store'}, extra));
    }

    // The If header: this desk's lock, and when a file was seen, that it is still that file.
    condition(etag) {
      return `(<${this.token}>${etag ? ` [${etag}]` : ''})`;
    }

    // Takes the exclusive write lock on `name`. Its result: {ok}, {inUse: the holder's owner
    // text}, {refused}, or {unreachable}.
    async lock(name) {
      const body = '<?xml version="1.0" encoding="utf-8"?>' +
                   `<D:lockinfo xmlns:D="${kDav}"><D:lockscope><D:exclusive/></D:lockscope>` +
                   '<D:locktype><D:write/></D:locktype>' +
                   `<D:owner>${escapeXml(this.owner)}</D:owner></D:lockinfo>`;
      let response;
      try {
        // A lock held elsewhere is read first, so that the common refusal is no failed request.
        const holder = await this.holder(name);
        if (holder) return {inUse: holder};
        response = await this.request(name, 'LOCK', {
          'Content-Type': 'application/xml; charset=utf-8',
          'Timeout': `Second-${this.lockSeconds}`,
          'Depth': '0',
        }, body);
      } catch (e) {
        return e.message === 'Permission denied' ? {refused: true} : {unreachable: true};
      }
      if (response.status === 401 || response.status === 403) return {refused: true};
      if (response.status === 423) {
        const holder = await this.holder(name).catch(() => null);
        return {inUse: holder || 'a desk that gave no name'};
      }
      const token = (response.headers.get('Lock-Token') || '').replace(/^<|>$/g, '');
      if (!response.ok || !token) return {unreachable: true, status: response.status};
      this.token = token;
      // A server that makes an empty file for a lock on a missing one (as RFC 4918 has it,
      // where Apache keeps a lock-null resource) says 201: that file is no ESTATE yet.
      this.created = response.status === 201;
      this.written = false;
      try {
        this.seen = {name, etag: await this.etagOf(name)};
      } catch (e) {
        this.release();
        return {unreachable: true};
      }
      this.refresher = setInterval(() => this.refresh(name), this.lockSeconds * 1000 / 3);
      return {ok: true};
    }

    // One property of the file on the server, as an element of the answer, or null (also when
    // there is no such file). Asked of the folder, one level deep: the folder is always there,
    // so a missing file or one the lock holds before it is written is no failed request (HEAD
    // and GET answer 404, which browsers show as an error in their console).
    async property(name, property) {
      const response = await fetch(this.folderUrl, {
        method: 'PROPFIND',
        headers: {'Content-Type': 'application/xml; charset=utf-8', 'Depth': '1'},
        body: `<?xml version="1.0" encoding="utf-8"?><D:propfind xmlns:D="${kDav}"><D:prop>` +
              `<D:${property}/></D:prop></D:propfind>`,
        cache: 'no-store',
      });
      if (response.status === 401 || response.status === 403) throw new Error('Permission denied');
      if (response.status !== 207) throw new Error('Device I/O error');
      const xml = new DOMParser().parseFromString(await response.text(), 'application/xml');
      const path = new URL(this.url(name)).pathname;
      for (const answer of xml.getElementsByTagNameNS(kDav, 'response')) {
        const href = answer.getElementsByTagNameNS(kDav, 'href')[0];
        if (!href || new URL(href.textContent.trim(), this.folderUrl).pathname !== path) continue;
        for (const propstat of answer.getElementsByTagNameNS(kDav, 'propstat')) {
          const status = propstat.getElementsByTagNameNS(kDav, 'status')[0];
          if (status && !/ 200 /.test(status.textContent)) continue;
          const found = propstat.getElementsByTagNameNS(kDav, property)[0];
          if (found) return found;
        }
      }
      return null;
    }

    // The holder's owner text when another desk holds the file's lock, else null.
    async holder(name) {
      const discovery = await this.property(name, 'lockdiscovery');
      if (!discovery || !discovery.getElementsByTagNameNS(kDav, 'activelock').length) return null;
      const owner = discovery.getElementsByTagNameNS(kDav, 'owner')[0];
      return (owner && owner.textContent.trim()) || 'a desk that gave no name';
    }

    // The file's entity tag now, or null when there is none (no file, or one the lock holds
    // for a file not yet written).
    async etagOf(name) {
      if (this.created && !this.written) return null;
      const etag = await this.property(name, 'getetag');
      return etag ? etag.textContent.trim() : null;
    }

    // The lock's timeout begins again. A lock the server no longer knows (it timed out while
    // this desk slept) is taken again; the saves' condition on the file seen still holds, so a
    // file changed meanwhile is not written over.
    async refresh(name) {
      try {
        const response = await this.request(name, 'LOCK', {
          'If': `(<${this.token}>)`,
          'Timeout': `Second-${this.lockSeconds}`,
        });
        if (response.status === 412 || response.status === 423) this.relock(name);
      } catch (e) {
        // The network is down for now: the next refresh tries again.
      }
    }

    async relock(name) {
      clearInterval(this.refresher);
      const seen = this.seen;
      if ((await this.lock(name)).ok) this.seen = seen;
    }

    // The file's bytes, or null when there is none. A failure throws its report's message.
    async read(name) {
      let response;
      try {
        // A file that is not there is found so, not by a GET that fails.
        if (!(await this.etagOf(name))) return null;
        response = await this.request(name, 'GET');
      } catch (e) {
        throw new Error('Device I/O error');
      }
      if (response.status === 404) return null;
      if (!response.ok) throw new Error(failure(response.status));
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (name === this.seen.name) this.seen.etag = response.headers.get('ETag');
      return bytes;
    }

    // Replaces the file whole with one PUT (the server writes a new file and renames it), with
    // the lock's token and only if the file is the one this desk saw. Its result: null, or the
    // report's message and why, in words for the page: {message, why}.
    async write(name, bytes) {
      let known = name === this.seen.name ? this.seen.etag : null;
      if (this.created && !this.written) {
        // The empty file the lock made is the one to replace.
        const etag = await this.property(name, 'getetag').catch(() => null);
        known = etag ? etag.textContent.trim() : null;
      }
      const headers = {'Content-Type': 'application/octet-stream'};
      // Only the locked file is held to the lock and to the file seen; another (a file of
      // listings kept beside it) is written as it is.
      if (name === this.seen.name) {
        headers['If'] = this.condition(known);
        if (!known) headers['If-None-Match'] = '*';
        else if (!known.startsWith('W/')) headers['If-Match'] = known;
      }
      let response;
      try {
        response = await this.request(name, 'PUT', headers, bytes);
      } catch (e) {
        return {message: 'Device I/O error', why: 'the server could not be reached'};
      }
      if (!response.ok) {
        const why = response.status === 412
            ? 'ESTATE on the server is not the one this desk loaded (it was changed outside ' +
              'the lock, or the lock ended): nothing was written over it'
            : response.status === 423 ? 'the server holds ESTATE for another desk'
            : response.status === 507 ? 'the server has no room for ESTATE'
            : `the server refused the write (${response.status} ${response.statusText})`;
        return {message: failure(response.status), why};
      }
      if (name !== this.seen.name) return null;
      this.written = true;
      try {
        this.seen.etag = await this.etagOf(name);
      } catch (e) {
        // The write is done; the next save's condition fails safe without the tag.
        this.seen.etag = '"unknown"';
      }
      return null;
    }

    // Gives the lock back. `leaving`: the page is going away, so the request must outlive it.
    release(leaving = false) {
      clearInterval(this.refresher);
      if (!this.token) return Promise.resolve();
      const token = this.token;
      const name = this.seen.name;
      this.token = null;
      const unlock = () => this.request(name, 'UNLOCK', {'Lock-Token': `<${token}>`}, undefined,
                                        {keepalive: leaving});
      // The empty file a lock made for no ESTATE goes with the lock.
      const made = this.created && !this.written
          ? this.request(name, 'DELETE', {'If': `(<${token}>)`}, undefined, {keepalive: leaving})
          : Promise.resolve();
      return made.then(unlock, unlock).catch(() => {});
    }
  }

  return {discover, Folder, kLockSeconds};
})();
