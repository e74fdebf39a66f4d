// Headless Chromium driven through the DevTools protocol over its pipe (fd 3 in, fd 4 out,
// messages end with NUL), in a fresh profile that goes when it closes; shared by the page's
// check (check.js) and its measurements (bench/web/measure.js).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  // chromium: the program; name: the tool, for its messages; args: more switches;
  // onError: called when the program cannot be started.
  constructor({ chromium = 'chromium', name = 'duvetta', args: extra = [], onError = () => {} } = {}) {
    this.name = name;
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'duvetta-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${this.profile}`,
                  '--remote-debugging-pipe', '--autoplay-policy=document-user-activation-required',
                  '--enable-unsafe-swiftshader', ...extra, 'about:blank'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    // Its temporary files go inside the profile, which goes when it closes.
    this.child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
                                         env: { ...process.env, TMPDIR: this.profile } });
    this.child.on('error', onError);
    this.child.stderr.on('data', () => {});
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = '';
    this.child.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(message.error.message));
          else resolve(message.result);
        } else {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  async close() {
    if (this.child.exitCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill(), 5000);
      await exited;
      clearTimeout(timer);
    }
    // Helper processes may still be writing the profile for a moment after the browser exits.
    for (let attempt = 0; ; ++attempt) {
      try {
        fs.rmSync(this.profile, { recursive: true, force: true });
        return;
      } catch (e) {
        if (attempt === 20) {
          console.warn(`${this.name}: could not remove ${this.profile}: ${e.message}`);
          return;
        }
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
}

module.exports = { Browser };
