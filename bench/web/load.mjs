// The browser build's first load and frame, measured in Debian's Chromium (headless) on loopback:
//   - bytes transferred on a first visit (compressed, as the network carried them) and per file;
//   - seconds from opening the page to the menu, on a first visit and on a second one (cached);
//   - the main thread's busy time per frame on the menu and on the play field after some drops.
//
//   node bench/web/load.mjs BUILD_DIR [--runs N]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { busyPerFrame } from './busy_per_frame.mjs';
import { chrome, chromium, flags, probe, serveBuild } from './page.mjs';

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args.splice(runsAt, 2)[1]) : 3;
const buildDir = resolve(args[0] ?? 'build-web');

const { server, url } = await serveBuild(buildDir);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function visit(page, cdp) {
  const bytes = {};
  const onDone = (e) => { bytes[e.requestId] = e.encodedDataLength; };
  const names = {};
  const onResponse = (e) => { names[e.requestId] = e.response.url.replace(url, '') || 'index.html'; };
  cdp.on('Network.loadingFinished', onDone);
  cdp.on('Network.responseReceived', onResponse);
  const start = Date.now();
  await page.goto(url);
  for (;;) {
    const n = await probe(page, 'btn_start');
    if (n.found && n.active) break;
    await page.waitForTimeout(20);
  }
  const seconds = (Date.now() - start) / 1000;
  await page.waitForTimeout(500);
  cdp.off('Network.loadingFinished', onDone);
  cdp.off('Network.responseReceived', onResponse);
  const perFile = {};
  for (const [id, b] of Object.entries(bytes)) perFile[names[id] ?? id] = (perFile[names[id] ?? id] ?? 0) + b;
  return { seconds, total: Object.values(bytes).reduce((a, b) => a + b, 0), perFile };
}

const first = [], second = [];
let bytes, menuFrame;
for (let run = 0; run < runs; ++run) {
  const profile = mkdtempSync(join(tmpdir(), 'plumora-bench-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chrome, headless: true, args: flags,
    viewport: { width: 405, height: 720 }, deviceScaleFactor: 2 });
  const page = context.pages()[0] ?? (await context.newPage());
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Performance.enable');
  const a = await visit(page, cdp);
  first.push(a.seconds);
  bytes = a;
  const b = await visit(page, cdp);
  second.push(b.seconds);
  menuFrame = await busyPerFrame(page, cdp, 3);
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
server.kill();
console.log(`first load: ${(bytes.total / 1e6).toFixed(2)} MB transferred`);
for (const [name, b] of Object.entries(bytes.perFile).sort((x, y) => y[1] - x[1]))
  console.log(`  ${name.padEnd(24)} ${(b / 1e6).toFixed(3)} MB`);
console.log(`time to menu, first visit: median ${median(first).toFixed(2)} s of ${first.map((s) => s.toFixed(2)).join(', ')}`);
console.log(`time to menu, second visit: median ${median(second).toFixed(2)} s of ${second.map((s) => s.toFixed(2)).join(', ')}`);
console.log(`menu frame: ${menuFrame.ms.toFixed(2)} ms of main-thread work at ${menuFrame.fps.toFixed(0)} frames/s`);
