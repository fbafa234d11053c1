// The browser's frame with 100 resting pieces in the box, beside the native frame of the same
// board measured in the same run:
//   - browser: the main thread's busy time per animation frame in Debian's Chromium (headless,
//     software WebGL), on the play field with the box empty and then filled with 100 level-1
//     pieces that may not merge (the page's module is plumora_web_bench.js, the game with a hook
//     that places them as the native benchmark does);
//   - native: BM_GameFrame/pieces:100/awake:0 and BM_GameFrameWithoutDrawing/pieces:100 of
//     build/bench/plumora_bench (headless, the draw list walked into the null renderer), and
//     BM_SoftwareFrame/pieces:100 (the same frame drawn by the software renderer).
//
//   node bench/web/frame.mjs BUILD_DIR [--seconds N]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { busyPerFrame } from './busy_per_frame.mjs';
import { chrome, chromium, flags, probe, serveBuild } from './page.mjs';

const args = process.argv.slice(2);
const secondsAt = args.indexOf('--seconds');
const seconds = secondsAt >= 0 ? Number(args.splice(secondsAt, 2)[1]) : 5;
const buildDir = resolve(args[0] ?? 'build-web');
const pieces = 100;

const { server, url } = await serveBuild(buildDir);

const profile = mkdtempSync(join(tmpdir(), 'plumora-bench-'));
const context = await chromium.launchPersistentContext(profile, { executablePath: chrome, headless: true, args: flags,
  viewport: { width: 405, height: 720 }, deviceScaleFactor: 2, serviceWorkers: 'block' });
let browser;
try {
  const page = context.pages()[0] ?? (await context.newPage());
  // The page loads the benchmark's module in place of the game's own.
  const module = readFileSync(join(buildDir, 'plumora_web_bench.js'));
  await page.route('**/plumora.js', (route) => route.fulfill({ body: module, contentType: 'text/javascript' }));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const waitActive = async (name) => {
    for (let tries = 0; tries < 600; ++tries) {
      const n = await probe(page, name);
      if (n.found && n.active) return n;
      await page.waitForTimeout(100);
    }
    throw new Error(`${name} never came on screen`);
  };
  const click = async (name) => {
    const n = await waitActive(name);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height };
    });
    await page.mouse.click(box.left + n.x * box.sx, box.top + n.y * box.sy);
  };

  await page.goto(url);
  await click('input_Name');
  await page.keyboard.type('Bench');
  await click('btn_Ensure');
  await page.waitForTimeout(1500);
  await click('btn_Back');  // the first run's daily check-in
  await page.waitForTimeout(500);
  await click('btn_start');
  await waitActive('img_dragArea');
  await page.waitForTimeout(2000);
  const empty = await busyPerFrame(page, cdp, seconds);
  const placed = await page.evaluate((n) => Module.ccall('plumora_bench_board', 'number', ['number'], [n]), pieces);
  if (placed !== pieces) throw new Error(`the hook placed ${placed} pieces, not ${pieces}`);
  await page.waitForTimeout(8000);  // the native benchmark lets its board settle as long
  const full = await busyPerFrame(page, cdp, seconds);
  browser = { empty, full };
} finally {
  await context.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}

const bench = resolve(buildDir, '../build/bench/plumora_bench');
const output = execFileSync(bench, ['--benchmark_filter=BM_(GameFrame/pieces:100/awake:0|GameFrameWithoutDrawing/pieces:100|SoftwareFrame/pieces:100)$',
  '--benchmark_format=json', '--benchmark_repetitions=3', '--benchmark_report_aggregates_only=true'],
{ encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
// A counter that is not a number (the deviation of a constant) is written as a bare NaN.
const report = JSON.parse(output.replace(/\bNaN\b/g, 'null'));
const nativeUs = (name) => {
  const row = report.benchmarks.find((b) => b.run_name === name && b.aggregate_name === 'median');
  return row.real_time * ({ ns: 1e-3, us: 1, ms: 1e3 }[row.time_unit]);
};
const frame = nativeUs('BM_GameFrame/pieces:100/awake:0'), noDraw = nativeUs('BM_GameFrameWithoutDrawing/pieces:100');
const software = nativeUs('BM_SoftwareFrame/pieces:100');
console.log(`browser frame, empty box:  ${browser.empty.ms.toFixed(2)} ms of main-thread work at ${browser.empty.fps.toFixed(0)} frames/s`);
console.log(`browser frame, ${pieces} pieces: ${browser.full.ms.toFixed(2)} ms of main-thread work at ${browser.full.fps.toFixed(0)} frames/s`);
console.log(`native frame, ${pieces} pieces:  ${(frame / 1000).toFixed(3)} ms (without drawing ${(noDraw / 1000).toFixed(3)} ms;` +
  ` drawn by the software renderer at the window size ${(software / 1000).toFixed(2)} ms)`);
console.log(`browser / native frame at ${pieces} pieces: ${((browser.full.ms * 1000) / frame).toFixed(1)}x`);
