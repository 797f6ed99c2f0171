// An office's web server for the page's tests and benchmarks: Debian's Apache httpd started
// with a configuration made in a scratch folder (127.0.0.1 and a free port, its own pid file,
// log and lock database), which includes web/office.conf, the configuration docs/office.md shows: the
// page served from a WebDAV folder, two desks' passwords. Stopped by its pid.
import {spawnSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const kDesks = {agent1: 'first desk', agent2: 'second desk'};
const kModules = ['mpm_event', 'authz_core', 'authz_user', 'authn_core', 'authn_file',
                  'auth_basic', 'alias', 'mime', 'dav', 'dav_fs'];
const kModuleDir = '/usr/lib/apache2/modules';

// Where Apache httpd is, or why it cannot be used here.
export function findApache() {
  for (const candidate of ['/usr/sbin/apache2', '/usr/sbin/httpd']) {
    if (!fs.existsSync(candidate)) continue;
    const lacking = kModules.filter((name) => !fs.existsSync(path.join(kModuleDir, `mod_${name}.so`)));
    if (lacking.length) return {reason: `Apache httpd lacks ${lacking.map((m) => `mod_${m}`).join(', ')}`};
    return {binary: candidate};
  }
  return {reason: 'Apache httpd (apache2) is not installed (tools/setup.sh installs it)'};
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Passwords in the {SHA} form of htpasswd, so that no tool but Apache itself is needed.
function passwordLine(user, password) {
  return `${user}:{SHA}${crypto.createHash('sha1').update(password).digest('base64')}\n`;
}

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return false;
  }
};

export class Office {
  // Starts the server with `page` (the built estate.html) in its folder /domuscan/.
  static async start(sourceDir, page) {
    const apache = findApache();
    if (!apache.binary) throw new Error(apache.reason);
    const office = new Office();
    office.root = fs.mkdtempSync(path.join(os.tmpdir(), 'domuscan-office-'));
    office.folder = path.join(office.root, 'domuscan');
    const locks = path.join(office.root, 'locks');
    for (const dir of [office.folder, locks, path.join(office.root, 'empty')]) fs.mkdirSync(dir);
    fs.copyFileSync(page, path.join(office.folder, 'estate.html'));
    fs.writeFileSync(path.join(office.root, 'passwords'),
                     Object.entries(kDesks).map(([user, password]) => passwordLine(user, password)).join(''));
    // As root the server's children run as nobody: the folders they write are theirs.
    const asRoot = process.getuid && process.getuid() === 0;
    fs.chmodSync(office.root, 0o755);
    if (asRoot) {
      for (const dir of [office.folder, locks]) fs.chownSync(dir, 65534, 65534);
    }
    for (let attempt = 0; ; ++attempt) {
      office.port = await freePort();
      office.config = path.join(office.root, 'httpd.conf');
      fs.writeFileSync(office.config, [
        `ServerRoot "${office.root}"`,
        'ServerName 127.0.0.1',
        `Listen 127.0.0.1:${office.port}`,
        `PidFile "${office.root}/httpd.pid"`,
        `ErrorLog "${office.root}/error.log"`,
        'LogLevel warn',
        `Mutex file:${office.root} default`,
        ...(asRoot ? ['User nobody', 'Group nogroup'] : []),
        ...kModules.map((name) => `LoadModule ${name}_module ${kModuleDir}/mod_${name}.so`),
        'StartServers 1',
        'TypesConfig /etc/mime.types',
        `DocumentRoot "${office.root}/empty"`,
        `Define DOMUSCAN_FOLDER "${office.folder}"`,
        `Define DOMUSCAN_PASSWORDS "${office.root}/passwords"`,
        `Define DOMUSCAN_LOCKS "${locks}/lockdb"`,
        `Include "${path.join(sourceDir, 'web/office.conf')}"`,
        ''].join('\n'));
      const started = spawnSync(apache.binary, ['-f', office.config, '-k', 'start'], {encoding: 'utf8'});
      if (started.status === 0 && (await office.waitForPid())) break;
      const log = fs.existsSync(path.join(office.root, 'error.log'))
          ? fs.readFileSync(path.join(office.root, 'error.log'), 'utf8') : '';
      if (attempt < 2 && /in use|could not bind/i.test(started.stderr + log)) continue;
      throw new Error(`apache2 did not start: ${started.stderr}${log}`);
    }
    office.url = `http://127.0.0.1:${office.port}/domuscan/`;
    return office;
  }

  async waitForPid() {
    const file = path.join(this.root, 'httpd.pid');
    for (let i = 0; i < 100; ++i) {
      if (fs.existsSync(file)) {
        this.pid = Number(fs.readFileSync(file, 'utf8'));
        if (this.pid > 0 && alive(this.pid)) return true;
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return false;
  }

  // The page's address for a desk (its name in the lock), with the lock's timeout when given.
  pageUrl(desk, lockSeconds) {
    const query = new URLSearchParams({desk});
    if (lockSeconds) query.set('lock-timeout', String(lockSeconds));
    return `${this.url}estate.html?${query}`;
  }

  estatePath() {
    return path.join(this.folder, 'ESTATE');
  }

  estate() {
    return fs.existsSync(this.estatePath()) ? new Uint8Array(fs.readFileSync(this.estatePath())) : null;
  }

  // Writes ESTATE straight into the folder, as the server's own user would, past every lock.
  writeBehind(bytes) {
    fs.writeFileSync(this.estatePath(), bytes);
    if (process.getuid && process.getuid() === 0) fs.chownSync(this.estatePath(), 65534, 65534);
  }

  // Stops the server by its pid and waits until it is gone.
  async stop() {
    if (!this.pid || !alive(this.pid)) return;
    process.kill(this.pid, 'SIGTERM');
    for (let i = 0; i < 200 && alive(this.pid); ++i) await new Promise((resolve) => setTimeout(resolve, 25));
  }

  async close() {
    await this.stop();
    fs.rmSync(this.root, {recursive: true, force: true});
  }
}

// A request from outside the page, as curl would send it.
export function request(url, {method = 'GET', user, headers = {}, body} = {}) {
  const auth = user ? {Authorization: 'Basic ' + Buffer.from(`${user}:${kDesks[user]}`).toString('base64')} : {};
  return fetch(url, {method, headers: {...auth, ...headers}, body});
}
