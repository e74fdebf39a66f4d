// The browser build's acceptance check in headless Chromium, driven through the DevTools
// protocol over a pipe: `node check.js SITE_FOLDER OUT_FOLDER`. Serves the site on
// 127.0.0.1 and checks, in a fresh profile:
//   1. the page loads and level 1 starts (its first frame is timed);
//   2. a screenshot of level 1 (OUT/level1-web.png, compared with the desktop's by the caller);
//   3. a touch drag from the player's hips moves them and starts the player's move, and the
//      first touch starts the sound; a mouse drag does the same at pixel ratio 2;
//   4. the bot (?autoplay=1&levels=1-3&seed=1) prints its three lines and its win rate;
//   5. a saved level survives closing the tab and a reload;
//   6. without WebGL 2 the page shows its message.
// Chromium is `chromium` on PATH, or DUVETTA_CHROMIUM. Exits non-zero naming the failed step.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./serve.js');

const [site, out] = process.argv.slice(2);
const chromium = process.env.DUVETTA_CHROMIUM || 'chromium';
const width = 360, height = 640;

// Every console line of every tab: any renderer or runtime fault in them fails the check.
const allLines = [];
const faults = /render: GL error|does not compile|does not link|cannot start|^exception|Aborted/;

function fail(text) {
  console.error(`check-web: FAILED: ${text}`);
  process.exit(1);
}

// --- the DevTools protocol over Chromium's pipe (fd 3 in, fd 4 out, messages end with NUL)
class Browser {
  constructor(extraArgs = []) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'duvetta-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${this.profile}`,
                  '--remote-debugging-pipe', '--autoplay-policy=document-user-activation-required', `--window-size=${width},${height}`, ...extraArgs, 'about:blank'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    // Its temporary files go inside the profile, which goes when it closes.
    this.child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
                                         env: { ...process.env, TMPDIR: this.profile } });
    this.child.on('error', (e) => fail(`cannot start ${chromium}: ${e.message}`));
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
          console.warn(`check-web: could not remove ${this.profile}: ${e.message}`);
          return;
        }
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
}

// A tab with its console lines.
class Tab {
  static async open(browser, scale = 1) {
    const tab = new Tab();
    tab.browser = browser;
    tab.lines = [];
    tab.waiters = [];
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    tab.targetId = targetId;
    tab.session = (await browser.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
    browser.listeners.push((m) => {
      if (m.sessionId !== tab.session) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        for (const line of text.split('\n')) {
          tab.lines.push(line);
          allLines.push(line);
        }
        tab.waiters = tab.waiters.filter((w) => !w());
      } else if (m.method === 'Runtime.exceptionThrown') {
        const line = 'exception: ' + m.params.exceptionDetails.text + ' ' +
                     ((m.params.exceptionDetails.exception || {}).description || '');
        tab.lines.push(line);
        allLines.push(line);
        tab.waiters = tab.waiters.filter((w) => !w());
      }
    });
    await tab.send('Runtime.enable');
    await tab.send('Page.enable');
    await tab.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
    await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    return tab;
  }
  send(method, params) { return this.browser.send(method, params, this.session); }
  async go(url) {
    this.lines = [];
    await this.send('Page.navigate', { url });
  }
  // The first console line matching pattern (seen or still to come), or a failure after seconds.
  waitFor(pattern, seconds, what) {
    return new Promise((resolve) => {
      let timer;
      const check = () => {
        const line = this.lines.find((l) => pattern.test(l));
        if (line !== undefined) {
          clearTimeout(timer);
          resolve(line);
        }
        return line !== undefined;
      };
      if (check()) return;
      this.waiters.push(check);
      timer = setTimeout(() => {
        if (!check()) fail(`${what}: no console line like ${pattern} within ${seconds} s; the console said:\n  ` +
                           this.lines.slice(-30).join('\n  '));
      }, seconds * 1000);
    });
  }
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.text + ' in ' + expression);
    return r.result.value;
  }
  frames(n) { return this.evaluate(`new Promise(r => { let n = ${n}; const f = () => --n ? requestAnimationFrame(f) : r(); requestAnimationFrame(f); })`); }
  async probe() { return JSON.parse(await this.evaluate(`Module.ccall('duvetta_probe', 'string')`)); }
  close() { return this.browser.send('Target.closeTarget', { targetId: this.targetId }); }
}

// Presses on the player's hips and drags sideways, by touch or mouse; fails unless the player's
// move starts and the hips follow. Returns the probe from before the drag.
async function drag(tab, kind) {
  const before = await tab.probe();
  if (!before.hips) fail(`${kind} drag: no player in level 1 (${JSON.stringify(before)})`);
  if (before.started) fail(`${kind} drag: the player had started to move before any ${kind} input`);
  const rect = await tab.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()`);
  const toPage = (p) => ({ x: rect[0] + (p[0] / before.size[0]) * rect[2],
                           y: rect[1] + ((before.size[1] - 1 - p[1]) / before.size[1]) * rect[3] });
  const start = toPage(before.screen);
  const dx = Math.min(120, rect[2] * 0.3);
  const send = (phase, x, y) => kind === 'touch'
    ? tab.send('Input.dispatchTouchEvent', { type: { down: 'touchStart', move: 'touchMove', up: 'touchEnd' }[phase],
                                             touchPoints: phase === 'up' ? [] : [{ x, y }] })
    : tab.send('Input.dispatchMouseEvent', { type: { down: 'mousePressed', move: 'mouseMoved', up: 'mouseReleased' }[phase],
                                             x, y, button: 'left', buttons: phase === 'up' ? 0 : 1, clickCount: 1 });
  await send('down', start.x, start.y);
  for (let i = 1; i <= 20; ++i) {
    await tab.frames(2);
    await send('move', start.x + dx * i / 20, start.y);
  }
  await tab.frames(10);
  const held = await tab.probe();
  await send('up', start.x + dx, start.y);
  // The camera follows the player, so the hips are measured in the world, not on the screen.
  const world = Math.hypot(held.hips[0] - before.hips[0], held.hips[2] - before.hips[2]);
  console.log(`check-web: a ${kind} drag of ${dx.toFixed(0)} px (${before.size[0]}x${before.size[1]} pixels) moved ` +
              `the player's hips ${world.toFixed(2)} world units; the player's move started: ${held.started}`);
  if (!held.started) fail(`${kind} drag: the drag did not start the player's move`);
  if (world < 0.3) fail(`${kind} drag: the player's hips did not follow the pointer`);
  return before;
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const { server, url } = await serve(site);
  const browser = new Browser();
  try {
    // 1. The page loads and level 1 starts.
    let tab = await Tab.open(browser);
    await tab.go(url);
    await tab.waitFor(/^duvetta: playing level 1$/, 120, 'the page loads level 1');
    const first = await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 120, 'level 1 draws');
    console.log(`check-web: page loaded, level 1 started; ${first.replace('duvetta: ', '')} (since the page opened)`);

    // 2. Level 1 as it stands after its first seconds (the caller compares it with the desktop's).
    await new Promise((r) => setTimeout(r, 2000));
    await tab.frames(2);
    const shot = await tab.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(out, 'level1-web.png'), Buffer.from(shot.data, 'base64'));

    // 3. A finger pressed on the player's hips and dragged sideways pulls them along, and the
    // first touch starts the sound.
    const audioBefore = await tab.evaluate(`duvettaAudioContexts.map(c => c.state).join(',')`);
    await drag(tab, 'touch');
    await tab.frames(5);  // resuming takes a moment
    const audioAfter = await tab.evaluate(`duvettaAudioContexts.map(c => c.state).join(',')`);
    console.log(`check-web: sound before the first touch: ${audioBefore || 'none'}; after it: ${audioAfter || 'none'}`);
    if (!/running/.test(audioAfter)) fail('the first touch did not start the sound');

    // The same with the mouse on a screen of twice the pixel density (a fresh level 1).
    await tab.close();
    tab = await Tab.open(browser, 2);
    await tab.go(url);
    await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 120, 'level 1 draws at pixel ratio 2');
    await new Promise((r) => setTimeout(r, 1000));
    const dense = await drag(tab, 'mouse');
    if (dense.size[0] !== width * 2 || dense.size[1] !== height * 2)
      fail(`at pixel ratio 2 the game draws ${dense.size[0]}x${dense.size[1]} pixels, not ${width * 2}x${height * 2}`);
    // The runtime inspector (F1) draws over the game with the page's GL.
    const f1 = { key: 'F1', code: 'F1', windowsVirtualKeyCode: 112, nativeVirtualKeyCode: 112 };
    await tab.send('Input.dispatchKeyEvent', { type: 'keyDown', ...f1 });
    await tab.send('Input.dispatchKeyEvent', { type: 'keyUp', ...f1 });
    await tab.frames(10);
    const inspector = await tab.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(out, 'inspector-web.png'), Buffer.from(inspector.data, 'base64'));

    // 4. The bot plays levels 1 to 3 and reports each.
    await tab.go(url + '?autoplay=1&levels=1-3&seed=1');
    const rate = await tab.waitFor(/^won \d+ of 3$/, 600, 'the bot plays levels 1-3');
    const levels = tab.lines.filter((l) => /^level [1-3] \S+ (won|lost|timeout) /.test(l));
    if (levels.length !== 3) fail('the bot printed ' + levels.length + ' level lines:\n  ' + tab.lines.join('\n  '));
    for (const l of levels) console.log(`check-web: bot: ${l}`);
    console.log(`check-web: bot: ${rate}`);

    // 5. A saved level survives closing the tab, and a reload.
    await tab.go(url + '?level=3');
    await tab.waitFor(/^duvetta: playing level 3$/, 120, 'the page starts level 3 when told');
    await tab.waitFor(/^duvetta: progress stored$/, 30, 'the saved level reaches the page\'s storage');
    await tab.close();
    tab = await Tab.open(browser);
    await tab.go(url);
    await tab.waitFor(/^duvetta: playing level \d+$/, 120, 'the page starts after closing the tab');
    if (!tab.lines.includes('duvetta: playing level 3')) fail('the saved level was lost when the tab closed:\n  ' + tab.lines.join('\n  '));
    await tab.send('Page.reload');
    tab.lines = [];
    await tab.waitFor(/^duvetta: playing level \d+$/, 120, 'the page starts after a reload');
    if (!tab.lines.includes('duvetta: playing level 3')) fail('the saved level was lost on a reload');
    console.log('check-web: the saved level 3 survived closing the tab and a reload');
    const errors = allLines.filter((l) => faults.test(l));
    if (errors.length) fail('the page reported faults:\n  ' + errors.join('\n  '));
  } finally {
    await browser.close();
  }

  // 6. Without WebGL 2 the page says so.
  const bare = new Browser(['--disable-3d-apis']);
  try {
    const tab = await Tab.open(bare);
    await tab.go(url);
    await tab.waitFor(/^duvetta: This browser cannot show Duvetta: it needs WebGL 2/, 60, 'the page without WebGL 2');
    const shown = await tab.evaluate(`document.getElementById('message').textContent`);
    if (!/needs WebGL 2/.test(shown)) fail('without WebGL 2 the page shows: ' + shown);
    console.log('check-web: without WebGL 2 the page says so');
  } finally {
    await bare.close();
    server.close();
  }
  process.exit(0);
}

main().catch((e) => fail(e.stack || String(e)));
