// The page on a phone, measured in headless Chromium emulating a mid-range one (412x915 CSS
// pixels at pixel ratio 2.625, touch):
//   node bench/web/measure.js SITE[?QUERY] [OTHER_SITE[?QUERY] ...]
// (a query goes to the page: build-web/site?scene-pixel-ratio=1). Each site is served on 127.0.0.1 (scripts/web/serve.js) and measured in a fresh profile:
//   - the first visit on an emulated fast 3G link (1.6 Mbit/s down, 150 ms latency): the time
//     to the game's first frame and the bytes the server sent for it;
//   - a repeat visit on the same link (the same profile, so what it keeps counts), and a reload;
//   - frames a second during a touch drag of the player, unthrottled and with the CPU slowed
//     4x, with the CPU time the browser's processes spent on a frame (a figure a busy machine
//     changes less); the sites take turns, several rounds, and the medians are given.
// Prints one line per figure. Chromium is `chromium` on PATH, or DUVETTA_CHROMIUM;
// DUVETTA_MEASURE=fps measures the frame rates only, =load the loading only;
// DUVETTA_MEASURE_ROUNDS sets the frame rates' rounds (3).
'use strict';
const { serve } = require('../../scripts/web/serve.js');
const { Browser: DevtoolsBrowser } = require('../../scripts/web/devtools.js');
const fs = require('fs');

const sites = process.argv.slice(2);
if (!sites.length) {
  console.error('usage: node bench/web/measure.js SITE [OTHER_SITE ...]');
  process.exit(2);
}
const chromium = process.env.DUVETTA_CHROMIUM || 'chromium';
const phone = { width: 412, height: 915, deviceScaleFactor: Number(process.env.DUVETTA_MEASURE_RATIO || 2.625), mobile: true };
const fast3g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const unthrottled = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const rounds = Number(process.env.DUVETTA_MEASURE_ROUNDS || 3);

class Browser extends DevtoolsBrowser {
  constructor() {
    super({ chromium, name: 'measure', args: [`--window-size=${phone.width},${phone.height}`],
            onError: (e) => { console.error(`measure: cannot start ${chromium}: ${e.message}`); process.exit(1); } });
  }
  async tab() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const session = (await this.send('Target.attachToTarget', { targetId, flatten: true })).sessionId;
    const tab = { lines: [], send: (m, p) => this.send(m, p, session), close: () => this.send('Target.closeTarget', { targetId }) };
    this.listeners.push((m) => {
      if (m.sessionId !== session) return;
      if (m.method === 'Runtime.consoleAPICalled')
        tab.lines.push(m.params.args.map((a) => (a.value !== undefined ? String(a.value) : '')).join(' '));
    });
    for (const m of ['Runtime.enable', 'Page.enable', 'Network.enable']) await tab.send(m);
    await tab.send('Emulation.setDeviceMetricsOverride', phone);
    await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    tab.evaluate = async (expression) => {
      const r = await tab.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (r.exceptionDetails) throw new Error(r.exceptionDetails.text + ' in ' + expression);
      return r.result.value;
    };
    tab.waitFor = async (pattern, seconds) => {
      const deadline = Date.now() + seconds * 1000;
      for (;;) {
        const line = tab.lines.find((l) => pattern.test(l));
        if (line) return line;
        if (Date.now() > deadline) throw new Error(`no line like ${pattern} in ${seconds} s`);
        await new Promise((r) => setTimeout(r, 50));
      }
    };
    return tab;
  }
}

// Opens the page and returns the game's first frame (ms since the navigation) and the bytes
// that came over the network for it.
// The bytes the server sent since its log had mark entries.
const sentSince = (server, mark) => server.log.slice(mark).reduce((sum, e) => sum + e.bytes, 0);

async function visit(tab, url, server, reload = false) {
  tab.lines = [];
  const mark = server.log.length;
  await tab.send(reload ? 'Page.reload' : 'Page.navigate', reload ? {} : { url });
  const line = await tab.waitFor(/^duvetta: first frame at \d+ ms$/, 180);
  return { ms: Number(/(\d+) ms/.exec(line)[1]), bytes: sentSince(server, mark) };
}

// Frames a second during a touch drag from the player's hips, sideways and back, for seconds,
// and the CPU milliseconds a frame took in the browser whose process is pid.
async function dragFps(tab, pid, seconds) {
  const probe = JSON.parse(await tab.evaluate(`Module.ccall('duvetta_probe', 'string')`));
  const rect = await tab.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()`);
  const x0 = rect[0] + (probe.screen[0] / probe.size[0]) * rect[2];
  const y0 = rect[1] + ((probe.size[1] - 1 - probe.screen[1]) / probe.size[1]) * rect[3];
  await tab.evaluate(`window.measuredFrames = 0; (function count() { ++window.measuredFrames; requestAnimationFrame(count); })(); 0`);
  await tab.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x0, y: y0 }] });
  const start = await tab.evaluate('[performance.now(), window.measuredFrames]');
  const cpuStart = cpuSeconds(pid);
  const end = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < end; ++i) {
    const x = x0 + 80 * Math.sin(i / 15);
    await tab.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y0 }] });
    await new Promise((r) => setTimeout(r, 16));
  }
  const stop = await tab.evaluate('[performance.now(), window.measuredFrames]');
  const cpu = cpuSeconds(pid) - cpuStart;
  await tab.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const frames = stop[1] - start[1];
  return { fps: frames / ((stop[0] - start[0]) / 1000), cpuMs: (1000 * cpu) / frames };
}

// CPU seconds used so far by a process and all its descendants (the browser's renderer, GPU
// and other helpers): the work a frame costs, whatever else the machine runs meanwhile.
function cpuSeconds(root) {
  const parent = new Map(), used = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(fields[1]));
      used.set(Number(name), (Number(fields[11]) + Number(fields[12])) / 100);  // utime + stime, in ticks of 1/100 s
    } catch (e) {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const [pid, seconds] of used) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) {
      if (p === root) {
        total += seconds;
        break;
      }
    }
  }
  return total;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  const served = [];
  for (const site of sites) {
    const [folder, query] = site.split('?');
    const { server, url } = await serve(folder);
    served.push({ site, server, url: url + (query ? '?' + query : '') });
  }
  // Loading: each site in its own fresh profile.
  for (const s of process.env.DUVETTA_MEASURE === 'fps' ? [] : served) {
    const browser = new Browser();
    try {
      const tab = await browser.tab();
      await tab.send('Network.emulateNetworkConditions', fast3g);
      const first = await visit(tab, s.url, s.server);
      console.log(`measure: ${s.site}: first visit on fast 3G: first frame at ${first.ms} ms, ${first.bytes} bytes sent`);
      // Whatever the page keeps for next time (its service worker) is given the time to settle.
      await tab.evaluate(`new Promise((resolve) => {
        if (!navigator.serviceWorker) return resolve();
        const deadline = Date.now() + 60000;
        const poll = () => navigator.serviceWorker.getRegistration().then((r) => {
          if (!r || (r.active && navigator.serviceWorker.controller) || Date.now() > deadline) resolve();
          else setTimeout(poll, 200);
        });
        poll();
      })`);
      await new Promise((r) => setTimeout(r, 1000));
      const again = await visit(tab, s.url, s.server);
      console.log(`measure: ${s.site}: repeat visit on fast 3G: first frame at ${again.ms} ms, ${again.bytes} bytes sent`);
      const reload = await visit(tab, s.url, s.server, true);
      console.log(`measure: ${s.site}: reload on fast 3G: first frame at ${reload.ms} ms, ${reload.bytes} bytes sent`);
    } finally {
      await browser.close();
    }
  }
  // Frame rates: the sites take turns in one browser, at each CPU speed.
  if (process.env.DUVETTA_MEASURE === 'load') {
    for (const s of served) s.server.close();
    process.exit(0);
  }
  const browser = new Browser();
  try {
    for (const slowdown of [1, 4]) {
      const fps = served.map(() => []), cpu = served.map(() => []);
      for (let round = 0; round < rounds; ++round) {
        for (let i = 0; i < served.length; ++i) {
          const tab = await browser.tab();
          await tab.send('Network.emulateNetworkConditions', unthrottled);
          await visit(tab, served[i].url, served[i].server);
          await new Promise((r) => setTimeout(r, 1500));
          await tab.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
          const { fps: f, cpuMs } = await dragFps(tab, browser.child.pid, 4);
          fps[i].push(f);
          cpu[i].push(cpuMs);
          await tab.send('Emulation.setCPUThrottlingRate', { rate: 1 });
          await tab.close();
        }
      }
      for (let i = 0; i < served.length; ++i)
        console.log(`measure: ${served[i].site}: frames a second during a drag, CPU ${slowdown}x slower: ` +
                    `${median(fps[i]).toFixed(1)} (rounds: ${fps[i].map((f) => f.toFixed(1)).join(', ')}); ` +
                    `the browser's CPU time a frame: ${median(cpu[i]).toFixed(0)} ms ` +
                    `(rounds: ${cpu[i].map((c) => c.toFixed(0)).join(', ')})`);
    }
  } finally {
    await browser.close();
    for (const s of served) s.server.close();
  }
  process.exit(0);
}

main().catch((e) => {
  console.error(`measure: FAILED: ${e.stack || e}`);
  process.exit(1);
});
