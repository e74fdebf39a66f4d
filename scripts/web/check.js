// The browser build's acceptance check in headless Chromium, driven through the DevTools
// protocol over a pipe: `node check.js SITE_FOLDER OUT_FOLDER`. Serves the site on
// 127.0.0.1 (scripts/web/serve.js) and checks, in a fresh profile:
//   0. the server sends each file pre-compressed (Brotli or gzip, as asked) with its length,
//      caches hashed names for good and has the page revalidated (304 when unchanged); the
//      whole site as sent fits a phone's first-visit budget (kDownloadBudget);
//   1. the page loads and level 1 starts (its first frame is timed);
//   2. a screenshot of level 1 (OUT/level1-web.png, compared with the desktop's by the caller);
//   3. a touch drag from the player's hips moves them and starts the player's move, and the
//      first touch starts the sound; hiding the page pauses the game and suspends the sound,
//      showing it resumes both;
//   4. a second visit downloads none of the game's files (the service worker has them), and
//      with the server gone the page still starts and plays;
//   5. the manifest and its icons make an installable app;
//   6. a mouse drag does the same as the touch at pixel ratio 2; the page on a phone keeps clear
//      of its safe-area insets, says to turn it upright when it lies on its side (a wide
//      desktop window keeps the layout), and looks right installed (OUT/*.png);
//   7. the bot (?autoplay=1&levels=1-3&seed=1) prints its three lines and its win rate; each
//      golden replay (tests/replays) verifies in the page, and a level the page's bot records
//      (level 2 at human pace) verifies on the desktop (DESKTOP_APP, the third argument);
//   8. a saved level survives closing the tab and a reload; a second tab offers to move the
//      game, and the tab left behind never stores its older progress over the newer one;
//   9. no warnings or errors from the game's own tabs in the console;
//  10. without WebGL 2 the page shows its message.
// Chromium is `chromium` on PATH, or DUVETTA_CHROMIUM. Exits non-zero naming the failed step.
// DUVETTA_WEB_CHECK=replays runs the replays' part of step 7 alone.
'use strict';
const fs = require('fs');
const http = require('http');
const zlib = require('zlib');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('./serve.js');
const { Browser: DevtoolsBrowser } = require('./devtools.js');

const [site, out, desktopApp] = process.argv.slice(2);
const chromium = process.env.DUVETTA_CHROMIUM || 'chromium';
const width = 360, height = 640;
// Bytes of a first visit, every file as sent compressed: 1.8 MB, about 9 s on fast 3G.
const kDownloadBudget = 1800000;

// Every console line of every tab: any renderer or runtime fault in them fails the check.
const allLines = [];
const faults = /render: GL error|does not compile|does not link|cannot start|^exception|Aborted/;

function fail(text) {
  console.error(`check-web: FAILED: ${text}`);
  process.exit(1);
}

// Chromium with the check's window size; a failure to start it fails the check.
class Browser extends DevtoolsBrowser {
  constructor(extraArgs = []) {
    super({ chromium, name: 'check-web', args: [`--window-size=${width},${height}`, ...extraArgs],
            onError: (e) => fail(`cannot start ${chromium}: ${e.message}`) });
  }
}

// A tab with its console lines.
class Tab {
  // A phone of width x height CSS pixels at pixel ratio scale, unless metrics say otherwise.
  static async open(browser, scale = 1, metrics = {}) {
    const tab = new Tab();
    tab.browser = browser;
    tab.lines = [];
    tab.warnings = [];  // console warnings and errors, and the browser's own about the page
    tab.waiters = [];
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    tab.targetId = targetId;
    tab.session = (await browser.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
    browser.listeners.push((m) => {
      if (m.sessionId !== tab.session) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        if (m.params.type === 'warning' || m.params.type === 'error') tab.warnings.push(`${m.params.type}: ${text}`);
        for (const line of text.split('\n')) {
          tab.lines.push(line);
          allLines.push(line);
        }
        tab.waiters = tab.waiters.filter((w) => !w());
      } else if (m.method === 'Log.entryAdded') {
        const e = m.params.entry;
        if (e.level === 'warning' || e.level === 'error') tab.warnings.push(`${e.level} (${e.source}): ${e.text}`);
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
    await tab.send('Log.enable');
    const screen = { width, height, deviceScaleFactor: scale, mobile: true, ...metrics };
    await tab.send('Emulation.setDeviceMetricsOverride', screen);
    await tab.send('Emulation.setTouchEmulationEnabled', { enabled: screen.mobile, maxTouchPoints: 1 });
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
  // Closes the tab and waits until it is gone (and with it the page's lock).
  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
    for (let i = 0; i < 50; ++i) {
      const { targetInfos } = await this.browser.send('Target.getTargets');
      if (!targetInfos.some((t) => t.targetId === this.targetId)) return;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  // Hides the page (its window minimised) or shows it again.
  async setHidden(hidden) {
    const { windowId } = await this.browser.send('Browser.getWindowForTarget', { targetId: this.targetId });
    // A window the page made fullscreen (its first tap) is restored before it can be minimised.
    if (hidden) await this.browser.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await this.browser.send('Browser.setWindowBounds', { windowId, bounds: { windowState: hidden ? 'minimized' : 'normal' } });
    const want = hidden ? 'hidden' : 'visible';
    for (let i = 0; i < 50 && (await this.evaluate('document.visibilityState')) !== want; ++i)
      await new Promise((r) => setTimeout(r, 100));
    if ((await this.evaluate('document.visibilityState')) !== want) fail(`the page could not be made ${want}`);
  }
  audio() { return this.evaluate(`duvettaAudioContexts.map(c => c.state).join(',')`); }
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

// A GET of the site's path with the given request headers: { status, headers, body }.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const parts = [];
      response.on('data', (p) => parts.push(p));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

// 0. Each file as the server sends it: pre-compressed as asked, with its length and validators;
// hashed names cached for good, the page revalidated. Returns the hashed names the page uses.
async function checkServing(url) {
  const page = await get(url, { 'Accept-Encoding': 'gzip, deflate, br' });
  const problems = [];
  const expect = (ok, text) => { if (!ok) problems.push(text); };
  expect(page.status === 200 && page.headers['content-encoding'] === 'br', `the page came ${page.headers['content-encoding'] || 'uncompressed'}, not as Brotli`);
  expect(Number(page.headers['content-length']) === page.body.length, 'the page has no right Content-Length');
  expect(page.headers['cache-control'] === 'no-cache', `the page is cached as "${page.headers['cache-control']}", not revalidated`);
  const html = zlib.brotliDecompressSync(page.body).toString();
  const names = [...new Set(html.match(/duvetta\.[0-9a-f]{12}\.(js|wasm|data)/g) || [])];
  expect(names.length === 3, `the page names ${names.length} hashed game files, not 3`);
  const again = await get(url, { 'Accept-Encoding': 'br', 'If-None-Match': page.headers.etag });
  expect(again.status === 304 && again.body.length === 0, `an unchanged page is sent again (${again.status})`);
  let sent = 0, raw = 0;
  for (const name of names) {
    const file = fs.readFileSync(path.join(site, name));
    for (const [accept, encoding, decode] of [['gzip', 'gzip', zlib.gunzipSync], ['br, gzip', 'br', zlib.brotliDecompressSync]]) {
      const r = await get(url + name, { 'Accept-Encoding': accept });
      expect(r.headers['content-encoding'] === encoding, `${name} asked with "${accept}" came as ${r.headers['content-encoding'] || 'is'}`);
      expect(Number(r.headers['content-length']) === r.body.length, `${name}: no right Content-Length`);
      expect(/max-age=31536000/.test(r.headers['cache-control']) && /immutable/.test(r.headers['cache-control']),
             `${name} is cached as "${r.headers['cache-control']}"`);
      expect(r.headers.vary === 'Accept-Encoding', `${name} does not vary by Accept-Encoding`);
      expect(r.headers['content-encoding'] !== encoding || decode(r.body).equals(file), `${name} as ${encoding} is not the file`);
      if (encoding === 'br') sent += r.body.length;
    }
    raw += file.length;
    const plain = await get(url + name);
    expect(!plain.headers['content-encoding'] && plain.body.equals(file), `${name} asked without encodings is not sent as it is`);
  }
  // Everything the site holds, as a browser taking Brotli is sent it: the phone's budget.
  let visit = 0;
  for (const name of fs.readdirSync(site).filter((n) => !/\.(gz|br)$/.test(n))) {
    const copy = [name + '.br', name + '.gz', name].find((n) => fs.existsSync(path.join(site, n)));
    visit += fs.statSync(path.join(site, copy)).size;
  }
  expect(visit <= kDownloadBudget, `the site's files are ${visit} bytes as sent, over the budget of ${kDownloadBudget}`);
  const wasm = await get(url + names.find((n) => n.endsWith('.wasm')), { 'Accept-Encoding': 'br' });
  expect(wasm.headers['content-type'] === 'application/wasm', 'the wasm is not served as application/wasm');
  if (problems.length) fail('the server:\n  ' + problems.join('\n  '));
  console.log(`check-web: served pre-compressed with lengths and cache headers; the game's files: ${raw} bytes, ` +
              `${sent} sent as Brotli; the whole site ${visit} bytes as sent (budget ${kDownloadBudget})`);
  return names;
}

// Waits until the page's service worker controls it and has kept the game.
async function waitForOfflineCopy(tab) {
  const ready = await tab.evaluate(`new Promise((resolve) => {
    const deadline = Date.now() + 60000;
    const poll = () => navigator.serviceWorker.getRegistration().then((r) => {
      if (r && r.active && r.active.state === 'activated' && navigator.serviceWorker.controller) resolve(true);
      else if (Date.now() > deadline) resolve(false);
      else setTimeout(poll, 100);
    });
    poll();
  })`);
  if (!ready) fail('the service worker did not take control of the page within 60 s');
}

// The game's lines of a tab that plays must hold no warning or error. Reading the canvas back
// for the check's own screenshots makes the GL driver note a stall: that one is the check's.
function noWarnings(tab, what) {
  const warnings = tab.warnings.filter((w) => !/GL Driver Message .*GPU stall due to ReadPixels/.test(w));
  if (warnings.length) fail(`the console had warnings ${what}:\n  ` + warnings.join('\n  '));
}

// The golden replays verify in the page (headless there too), and the page's bot records a
// level that verifies on the desktop.
async function checkReplays(tab, url) {
  const folder = path.join(__dirname, '..', '..', 'tests', 'replays');
  // The files come from a server of their own, as a replay shared from elsewhere would (CORS).
  const files = http.createServer((req, res) => {
    const name = path.basename(decodeURIComponent(req.url));
    const file = path.join(folder, name);
    if (!name.endsWith('.dvr') || !fs.existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Access-Control-Allow-Origin': '*' });
    res.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => files.listen(0, '127.0.0.1', resolve));
  const from = `http://127.0.0.1:${files.address().port}/`;
  for (const file of fs.readdirSync(folder).filter((f) => f.endsWith('.dvr')).sort()) {
    const name = path.basename(file, '.dvr');
    await tab.go(`${url}?replay=${encodeURIComponent(from + file)}&replay-name=${name}&verify=1`);
    const line = await tab.waitFor(new RegExp(`^replay /${name}\\.dvr (verified|diverges)`), 300, `the replay ${name} plays`);
    if (!/ verified: /.test(line)) fail(`the golden replay ${name} does not verify in the page: ${line}`);
    console.log(`check-web: replays: ${line}`);
  }
  files.close();
  await tab.go(url + '?autoplay=1&levels=2-2&seed=1&pace=human&record=1');
  const result = await tab.waitFor(/^won \d+ of 1$/, 300, 'the bot records level 2');
  const recorded = await tab.evaluate(
    `(() => { const b = Module.duvettaReadFile('/record.dvr'); let s = ''; for (const c of b || []) s += String.fromCharCode(c); return btoa(s); })()`);
  if (!recorded) fail('the page\'s bot left no recording');
  const file = path.join(out, 'chromium-level2.dvr');
  fs.writeFileSync(file, Buffer.from(recorded, 'base64'));
  let verdict;
  try {
    verdict = execFileSync(desktopApp, ['--headless', '--replay', file, '--verify'], { encoding: 'utf8', stdio: 'pipe' });
  } catch (e) {
    fail(`level 2 as the page's bot recorded it (${file}) does not verify on the desktop:\n${e.stdout}${e.stderr}`);
  }
  console.log(`check-web: replays: the page's level 2 (${result}) on the desktop: ${verdict.trim().split('\n').pop()}`);
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const { server, url } = await serve(site);
  if (process.env.DUVETTA_WEB_CHECK === 'replays') {
    const browser = new Browser();
    try {
      await checkReplays(await Tab.open(browser), url);
    } finally {
      await browser.close();
      server.close();
    }
    process.exit(0);
  }
  const names = await checkServing(url);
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
    const audioBefore = await tab.audio();
    await drag(tab, 'touch');
    await tab.frames(5);  // resuming takes a moment
    const audioAfter = await tab.audio();
    console.log(`check-web: sound before the first touch: ${audioBefore || 'none'}; after it: ${audioAfter || 'none'}`);
    if (!/running/.test(audioAfter)) fail('the first touch did not start the sound');
    // Hidden, the page is quiet: no frames run and the sound is suspended; shown, both go on.
    await tab.setHidden(true);
    await new Promise((r) => setTimeout(r, 300));
    const hiddenFrame = (await tab.probe()).frame, hiddenAudio = await tab.audio();
    await new Promise((r) => setTimeout(r, 500));
    const laterFrame = (await tab.probe()).frame;
    await tab.setHidden(false);
    await tab.frames(5);
    const shownAudio = await tab.audio(), shownFrame = (await tab.probe()).frame;
    console.log(`check-web: hidden: sound ${hiddenAudio}, frames ${hiddenFrame} then ${laterFrame}; ` +
                `shown again: sound ${shownAudio}, frame ${shownFrame}`);
    if (/running/.test(hiddenAudio)) fail('the sound kept playing while the page was hidden');
    if (laterFrame !== hiddenFrame) fail('the game kept running while the page was hidden');
    if (!/running/.test(shownAudio) || !(shownFrame > laterFrame)) fail('the game or its sound did not resume when shown');
    noWarnings(tab, 'while level 1 loaded, was played by touch, hidden and shown');

    // 4. The second visit: the service worker has every file of the game, so only the page is
    // asked about; with the server gone the page still starts and plays.
    await waitForOfflineCopy(tab);
    let mark = server.log.length;
    await tab.send('Page.reload');
    tab.lines = [];
    const repeat = await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 60, 'the second visit draws');
    const fetched = server.log.slice(mark).filter((e) => names.some((n) => e.path.endsWith(n)));
    const asked = server.log.slice(mark).map((e) => `${e.path} ${e.status} ${e.bytes} bytes`);
    console.log(`check-web: second visit: ${repeat.replace('duvetta: ', '')}; the server was asked for: ${asked.join(', ') || 'nothing'}`);
    if (fetched.length) fail('the second visit downloaded the game again: ' + fetched.map((e) => e.path).join(', '));
    server.refuse = true;
    await tab.send('Network.enable');
    await tab.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    mark = server.log.length;
    await tab.send('Page.reload');
    tab.lines = [];
    tab.warnings = [];
    await tab.waitFor(/^duvetta: playing level 1$/, 60, 'the page offline starts level 1');
    await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 60, 'the page offline draws');
    await new Promise((r) => setTimeout(r, 1000));
    const played = await drag(tab, 'touch');
    if (server.log.length > mark && server.log.slice(mark).some((e) => e.status)) fail('the server answered while offline');
    await tab.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    server.refuse = false;
    console.log(`check-web: offline, the page started level 1 from its kept copy and played (${played.size.join('x')} pixels)`);

    // 5. The manifest and its icons: an app that opens standalone in portrait.
    const manifest = await tab.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    if (manifest.errors && manifest.errors.length) fail('the manifest has errors: ' + JSON.stringify(manifest.errors));
    if (parsed.name !== 'Duvetta' || parsed.display !== 'standalone' || parsed.orientation !== 'portrait' || !parsed.theme_color)
      fail('the manifest lacks its name, standalone display, portrait orientation or theme colour: ' + manifest.data);
    for (const size of [192, 512]) {
      const icon = (parsed.icons || []).find((i) => i.sizes === `${size}x${size}` && /maskable/.test(i.purpose));
      if (!icon) fail(`the manifest has no maskable ${size} px icon`);
      const png = await get(new URL(icon.src, url).href);
      if (png.status !== 200 || png.body.readUInt32BE(16) !== size || png.body.readUInt32BE(20) !== size)
        fail(`the ${size} px icon is not a ${size}x${size} PNG`);
    }
    const installable = await tab.send('Page.getInstallabilityErrors').catch(() => ({ installabilityErrors: [] }));
    if (installable.installabilityErrors.length)
      fail('the page cannot be installed: ' + JSON.stringify(installable.installabilityErrors));
    console.log(`check-web: the manifest names an installable standalone portrait app with 192 and 512 px maskable icons`);
    noWarnings(tab, 'offline');

    // 6. The same with the mouse on a screen of twice the pixel density (a fresh level 1).
    await tab.close();
    tab = await Tab.open(browser, 2);
    await tab.go(url);
    await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 120, 'level 1 draws at pixel ratio 2');
    await new Promise((r) => setTimeout(r, 1000));
    const dense = await drag(tab, 'mouse');
    if (dense.size[0] !== width * 2 || dense.size[1] !== height * 2)
      fail(`at pixel ratio 2 the game draws ${dense.size[0]}x${dense.size[1]} pixels, not ${width * 2}x${height * 2}`);
    noWarnings(tab, 'while level 1 was played with the mouse');
    // The runtime inspector (F1) draws over the game with the page's GL.
    const f1 = { key: 'F1', code: 'F1', windowsVirtualKeyCode: 112, nativeVirtualKeyCode: 112 };
    await tab.send('Input.dispatchKeyEvent', { type: 'keyDown', ...f1 });
    await tab.send('Input.dispatchKeyEvent', { type: 'keyUp', ...f1 });
    await tab.frames(10);
    const inspector = await tab.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(out, 'inspector-web.png'), Buffer.from(inspector.data, 'base64'));

    // The page on a phone's screen: clear of the notch and the home bar, upright in the middle
    // with a word when the phone lies on its side (a desktop's wide window keeps its layout),
    // and as an installed app, which has the whole screen down from under the status bar (a
    // headless browser cannot switch to the standalone display mode itself, so its screen is
    // what is emulated). Each is shot into OUT.
    const layouts = [
      { name: 'portrait-safe-area', metrics: { width: 412, height: 859, deviceScaleFactor: 2.625 },
        insets: { top: 0, bottom: 34, left: 0, right: 0 }, hint: false },
      { name: 'landscape-phone', metrics: { width: 915, height: 412, deviceScaleFactor: 2.625,
        screenOrientation: { type: 'landscapePrimary', angle: 90 } }, insets: { top: 0, bottom: 21, left: 47, right: 47 }, hint: true },
      { name: 'landscape-desktop', metrics: { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false }, hint: false },
      { name: 'standalone', metrics: { width: 412, height: 915, deviceScaleFactor: 2.625 },
        insets: { top: 47, bottom: 34, left: 0, right: 0 }, hint: false },
    ];
    for (const layout of layouts) {
      await tab.close();
      tab = await Tab.open(browser, layout.metrics.deviceScaleFactor, layout.metrics);
      if (layout.insets) await tab.send('Emulation.setSafeAreaInsetsOverride', { insets: layout.insets });
      await tab.go(url);
      await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 120, `level 1 draws (${layout.name})`);
      await new Promise((r) => setTimeout(r, 1500));
      const box = await tab.evaluate(`(() => {
        const r = Module.canvas.getBoundingClientRect(), turn = document.getElementById('turn');
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, hint: getComputedStyle(turn).display !== 'none' };
      })()`);
      const w = layout.metrics.width, h = layout.metrics.height, inset = layout.insets || { top: 0, bottom: 0, left: 0, right: 0 };
      const problems = [];
      if (box.top < inset.top - 0.5 || box.bottom > h - inset.bottom + 0.5 || box.left < inset.left - 0.5 ||
          box.right > w - inset.right + 0.5)
        problems.push(`the game (${JSON.stringify(box)}) reaches into the safe-area insets ${JSON.stringify(inset)}`);
      if (box.bottom - box.top < h - inset.top - inset.bottom - 1) problems.push('the game does not take the whole safe height');
      if (box.hint !== layout.hint) problems.push(layout.hint ? 'no word to turn the phone upright' : 'a word to turn the phone where none is due');
      const centre = (box.left + box.right) / 2;
      if (Math.abs(centre - (inset.left + (w - inset.left - inset.right) / 2)) > 1) problems.push('the game is not in the middle');
      if (problems.length) fail(`${layout.name}: ` + problems.join('; '));
      const picture = await tab.send('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(path.join(out, `${layout.name}.png`), Buffer.from(picture.data, 'base64'));
      noWarnings(tab, `(${layout.name})`);
    }
    console.log(`check-web: laid out ${layouts.map((l) => l.name).join(', ')} (screenshots in ${out})`);

    // 7. The bot plays levels 1 to 3 and reports each.
    await tab.go(url + '?autoplay=1&levels=1-3&seed=1');
    const rate = await tab.waitFor(/^won \d+ of 3$/, 600, 'the bot plays levels 1-3');
    const levels = tab.lines.filter((l) => /^level [1-3] \S+ (won|lost|timeout) /.test(l));
    if (levels.length !== 3) fail('the bot printed ' + levels.length + ' level lines:\n  ' + tab.lines.join('\n  '));
    for (const l of levels) console.log(`check-web: bot: ${l}`);
    console.log(`check-web: bot: ${rate}`);
    await checkReplays(tab, url);

    // 8. A saved level survives closing the tab, and a reload.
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
    // Two tabs: the second says the game is open elsewhere and offers to move it; moved (and
    // moved on to level 4 there), the first stores nothing more, whatever it is asked, so a
    // fresh tab goes on at level 4.
    await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 60, 'the first tab draws');
    const second = await Tab.open(browser);
    await second.go(url + '?level=4');
    await second.waitFor(/^duvetta: Duvetta is open in another tab/, 60, 'a second tab says the game is open elsewhere');
    if (second.lines.some((l) => /^duvetta: playing level/.test(l))) fail('a second tab started the game beside the first');
    const button = await second.evaluate(`(() => { const r = document.getElementById('play-here').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    for (const type of ['mousePressed', 'mouseReleased'])
      await second.send('Input.dispatchMouseEvent', { type, x: button[0], y: button[1], button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
    await tab.waitFor(/^duvetta: Duvetta went on in another tab\.$/, 30, 'the first tab hands the game over');
    await second.waitFor(/^duvetta: playing level 4$/, 60, 'the second tab takes the game over at level 4');
    await second.waitFor(/^duvetta: progress stored$/, 30, 'the second tab stores level 4');
    const stale = tab.lines.length;
    await tab.evaluate(`document.dispatchEvent(new Event('visibilitychange')); window.dispatchEvent(new Event('pagehide'));`);
    await tab.close();
    await new Promise((r) => setTimeout(r, 500));
    if (tab.lines.slice(stale).some((l) => /progress stored/.test(l))) fail('the tab left behind stored its older progress');
    await second.close();
    tab = await Tab.open(browser);
    await tab.go(url);
    await tab.waitFor(/^duvetta: playing level \d+$/, 120, 'a fresh tab starts after the two');
    const kept = tab.lines.find((l) => /^duvetta: playing level \d+$/.test(l));
    if (kept !== 'duvetta: playing level 4') fail(`after two tabs the game went on at "${kept}", not at level 4`);
    console.log('check-web: a second tab offered to move the game, took it over at level 4, and level 4 was kept');

    // 9. Faults anywhere, warnings in the tabs that played.
    const errors = allLines.filter((l) => faults.test(l));
    if (errors.length) fail('the page reported faults:\n  ' + errors.join('\n  '));
    noWarnings(tab, 'in a tab that started after the two');
  } finally {
    await browser.close();
  }

  // 10. Without WebGL 2 the page says so.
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
