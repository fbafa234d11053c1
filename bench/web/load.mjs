// The browser build's first load and frame, measured in Debian's Chromium (headless) on loopback:
//   - bytes transferred on a first visit (compressed, as the network carried them) and per file,
//     counted in a visit of its own with the service worker kept out: a request it answers is
//     hidden from the page's own view of the network;
//   - seconds from opening the page to the menu, on a first visit and on a second one (cached), and
//     where they went: the code and the data downloaded, the code ready, the game started (its
//     first frame), the menu up; and the page's main thread's CPU time until then, which a busy
//     machine stretches far less than the seconds;
//   - the main thread's busy time per frame on the menu.
// With --baseline, another build folder (the one a change started from, say) is measured in the
// same run, its visits taking turns with the build's, so both see the same machine.
//
//   node bench/web/load.mjs BUILD_DIR [--baseline DIR] [--runs N]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { busyPerFrame } from './busy_per_frame.mjs';
import { chrome, chromium, flags, serveBuild } from './page.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : undefined;
};
const runs = Number(option('--runs') ?? 5);
const baselineDir = option('--baseline');
const builds = [{ name: 'build', dir: resolve(args[0] ?? 'build-web') }];
if (baselineDir) builds.push({ name: 'baseline', dir: resolve(baselineDir) });
for (const build of builds) Object.assign(build, await serveBuild(build.dir), { first: [], second: [] });

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Milliseconds since the page opened, as the page itself tells them.
async function visit(page, cdp, url) {
  const bytes = {};
  const names = {};
  const onDone = (e) => { bytes[e.requestId] = e.encodedDataLength; };
  const onResponse = (e) => { names[e.requestId] = e.response.url.replace(url, '') || 'index.html'; };
  cdp.on('Network.loadingFinished', onDone);
  cdp.on('Network.responseReceived', onResponse);
  const threadTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value;
  const cpuBefore = await threadTime();
  await page.goto(url);
  await page.waitForFunction(() => {
    if (!window.Module?.calledRun) return false;
    const n = JSON.parse(Module.ccall('plumora_probe', 'string', ['string'], ['btn_start']));
    return n.found && n.active && (window.plumoraMenuAt ??= performance.now());
  }, null, { polling: 10, timeout: 60000 });
  // A navigation that moves the page to a new renderer process starts its count at zero.
  const cpuAfter = await threadTime();
  const cpu = cpuAfter >= cpuBefore ? cpuAfter - cpuBefore : cpuAfter;
  const times = await page.evaluate(() => {
    const done = (file) => performance.getEntriesByType('resource').find((e) => e.name.endsWith('/' + file))?.responseEnd;
    const mark = (name) => performance.getEntriesByName(name)[0]?.startTime;
    return { code: done('plumora.wasm'), data: done('plumora.data'), ready: mark('plumora-ready'),
             started: mark('plumora-started'), menu: window.plumoraMenuAt };
  });
  times.cpu = cpu * 1000;
  await page.waitForTimeout(500);
  cdp.off('Network.loadingFinished', onDone);
  cdp.off('Network.responseReceived', onResponse);
  const perFile = {};
  for (const [id, b] of Object.entries(bytes)) perFile[names[id] ?? id] = (perFile[names[id] ?? id] ?? 0) + b;
  return { times, total: Object.values(bytes).reduce((a, b) => a + b, 0), perFile };
}

async function open(serviceWorkers) {
  const profile = mkdtempSync(join(tmpdir(), 'plumora-bench-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chrome, headless: true, args: flags,
    viewport: { width: 405, height: 720 }, deviceScaleFactor: 2, serviceWorkers });
  const page = context.pages()[0] ?? (await context.newPage());
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Performance.enable');
  const close = async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); };
  return { page, cdp, close };
}

for (const build of builds) {
  const { page, cdp, close } = await open('block');
  build.bytes = await visit(page, cdp, build.url);
  await close();
}
let menuFrame;
for (let run = 0; run < runs; ++run) {
  // Turns alternate, so neither build always goes first on a machine that is warming up.
  for (const build of run % 2 ? [...builds].reverse() : builds) {
    const { page, cdp, close } = await open('allow');
    build.first.push((await visit(page, cdp, build.url)).times);
    build.second.push((await visit(page, cdp, build.url)).times);
    if (build.name === 'build') menuFrame = await busyPerFrame(page, cdp, 3);
    await close();
  }
}
for (const build of builds) build.server.kill();

const seconds = (ms) => (ms === undefined ? '   -' : (ms / 1000).toFixed(2));
for (const build of builds) {
  console.log(`${build.name} (${build.dir}): first load ${(build.bytes.total / 1e6).toFixed(2)} MB transferred`);
  for (const [name, b] of Object.entries(build.bytes.perFile).sort((x, y) => y[1] - x[1]))
    console.log(`  ${name.padEnd(24)} ${(b / 1e6).toFixed(3)} MB`);
  for (const which of ['first', 'second']) {
    const visits = build[which];
    const phase = (key) => seconds(median(visits.map((t) => t[key]).filter((v) => v !== undefined)));
    console.log(`  time to menu, ${which} visit: median ${phase('menu')} s of ${visits.map((t) => seconds(t.menu)).join(', ')}` +
      ` (medians: code downloaded ${phase('code')}, data ${phase('data')}, code ready ${phase('ready')},` +
      ` started ${phase('started')}; main thread's CPU time to the menu ${phase('cpu')})`);
  }
}
if (baselineDir) {
  const [build, baseline] = builds;
  for (const which of ['first', 'second']) {
    const ratio = (key) => (median(build[which].map((t) => t[key])) / median(baseline[which].map((t) => t[key]))).toFixed(2);
    console.log(`${which} visit, build / baseline: time to menu ${ratio('menu')}, main thread's CPU time ${ratio('cpu')}`);
  }
}
console.log(`menu frame: ${menuFrame.ms.toFixed(2)} ms of main-thread work at ${menuFrame.fps.toFixed(0)} frames/s`);
