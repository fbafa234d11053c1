// Plays the browser build in Debian's Chromium, headless, as a first-time player on a phone-sized
// window would: the page boots to the menu with the name entry, the name is typed (and a character
// only the whole CJK faces have, which the page then fetches), Play is tapped, fingers drag fruits
// into the box until two merge and the score moves, the page goes to the background and is
// reloaded, and the menu offers Continue with the same board, its pieces grown to their size. The daily check-in that a first run opens over the menu is left for later. No
// console error may appear on the way. Screenshots of each step land in the output folder.
//
//   node tests/web/play.mjs BUILD_DIR [--out DIR] [--timing FILE]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = fileURLToPath(new URL('.', import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const outDir = resolve(option('--out', 'build-web/test-shots'));
const timingFile = option('--timing', null);
const buildDir = resolve(args[0] ?? 'build-web');
mkdirSync(outDir, { recursive: true });

function findChromium() {
  if (process.env.PLUMORA_CHROMIUM) return process.env.PLUMORA_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH; install it with scripts/web-setup or name it in PLUMORA_CHROMIUM');
  }
}

// The game's own server, on a free port.
function startServer() {
  const server = spawn('python3', [join(here, '../../web/serve.py'), buildDir, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolveUrl, reject) => {
    server.on('exit', (code) => reject(new Error(`the web server stopped (${code})`)));
    createInterface({ input: server.stdout }).once('line', (line) => {
      const url = line.match(/http:\/\/\S+/)?.[0];
      url ? resolveUrl({ server, url }) : reject(new Error(`unexpected server line: ${line}`));
    });
  });
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

const { server, url } = await startServer();
const userData = mkdtempSync(join(tmpdir(), 'plumora-chromium-'));
const chromeArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=user-gesture-required'];
// Chromium refuses to run as root inside its sandbox.
if (process.getuid?.() === 0) chromeArgs.push('--no-sandbox');
const context = await chromium.launchPersistentContext(userData, {
  executablePath: findChromium(),
  headless: true,
  args: chromeArgs,
  viewport: { width: 405, height: 720 },
  deviceScaleFactor: 2,
  hasTouch: true,
});
const consoleErrors = [];
// The rank service is not part of this test: its requests fail, and say so on the console (the
// browser for the request, the game for the reply that never came, a lost game's score among them).
const noRankReply = /rank request failed: no reply|接口返回了错误码:0$|分数发送失败[0-9a-f-]+$/;
const gameLines = [];
// Whether the game has reached its menu since the page last opened: its output is off from then on.
let started = false;
const timings = {};

try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('console', (m) => {
    const fromGame = m.location().url.endsWith('/plumora.js');
    if (fromGame) gameLines.push({ type: m.type(), text: m.text(), started });
    if (m.type() === 'error' && !m.location().url.includes(':8470/') && !(fromGame && noRankReply.test(m.text())))
      consoleErrors.push(`${m.text()} (${m.location().url})`);
  });
  page.on('pageerror', (e) => consoleErrors.push(String(e)));
  const wholeFaceRequests = [];
  page.on('request', (r) => r.url().endsWith('/fonts/NotoSansCJK-Regular.ttc') && wholeFaceRequests.push(r.url()));
  const touch = await context.newCDPSession(page);

  const probe = (name) =>
    page.evaluate((n) => (window.Module?.calledRun ? JSON.parse(Module.ccall('plumora_probe', 'string', ['string'], [n])) : { found: false }), name);
  const probeAll = (name) =>
    page.evaluate((n) => JSON.parse(Module.ccall('plumora_probe_all', 'string', ['string'], [n])), name);
  // The pieces in play grow from nothing to their full size as they appear; a board brought back
  // by Continue is rebuilt the same way and must end at full size too.
  const grownPieces = async () => (await probeAll('Watermelon')).filter((p) => Math.abs(p.scale - 1) < 0.01).length;
  // Canvas pixels (from the top-left corner) to page coordinates.
  const toPage = async ({ x, y }) => {
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height };
    });
    return { x: box.left + x * box.sx, y: box.top + y * box.sy };
  };
  const waitFor = async (what, test, seconds = 30) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await page.waitForTimeout(100);
    }
  };
  const waitActive = (name, seconds) =>
    waitFor(`${name} on screen`, async () => { const n = await probe(name); return n.found && n.active && n; }, seconds);
  const click = async (name) => {
    const at = await toPage(await waitActive(name));
    await page.mouse.click(at.x, at.y);
  };
  const finger = async (type, at) =>
    touch.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: at.x, y: at.y, id: 1 }] });
  const tap = async (name) => {
    const at = await toPage(await waitActive(name));
    await finger('touchStart', at);
    await finger('touchEnd', at);
  };
  const shot = (name) => page.screenshot({ path: join(outDir, `${name}.png`) });

  const opened = Date.now();
  await page.goto(url);
  await waitActive('input_Name', 60);
  started = true;
  timings.menuSeconds = (Date.now() - opened) / 1000;
  check(true, `the menu and the name entry are up after ${timings.menuSeconds.toFixed(2)} s`);
  await page.waitForTimeout(800);  // the entry's opening animation
  await shot('1-name-entry');

  await page.waitForTimeout(1000);
  check(wholeFaceRequests.length === 0, 'the first load carries only the cut CJK faces');
  // The page makes the sound's output before the game starts, and the game's sound must play into
  // it; browsers keep it silent until the player first touches the page, which starts it. (This
  // browser counts the test's opening of the page as a touch already, so only the end is seen.)
  const soundState = () => page.evaluate(() => {
    const output = window.Module?.SDL2;
    return output?.audio?.scriptProcessorNode?.context === output?.audioContext && output.audioContext.state;
  });
  // As on a phone: the finger taps the field and the page's hidden input takes the focus, which is
  // what brings up the on-screen keyboard; the keyboard's words, an input method's composition and
  // the keys all end up in the game's field.
  // An iPhone brings up its keyboard only for a focus() inside the tap's own handler: the page
  // notes whether a touchend was being handled (its listeners on the window open and close every
  // such dispatch) when the input took the focus.
  const entryFocused = () => page.evaluate(() => document.activeElement?.id === 'text-entry');
  await page.evaluate(() => {
    let inTap = false;
    window.addEventListener('touchend', () => { inTap = true; }, { capture: true });
    window.addEventListener('touchend', () => { inTap = false; window.plumoraFocusAfterTap = document.activeElement?.id; });
    document.getElementById('text-entry').addEventListener('focus', () => { window.plumoraFocusedInTap ??= inTap; });
  });
  await tap('input_Name');
  const soundStarted = await waitFor('the sound to start', async () => (await soundState()) === 'running', 10)
    .then(() => true, () => false);
  check(soundStarted, `the game's sound plays into the page's output, running after the first touch (${await soundState()})`);
  await waitFor('the page input to take the focus', entryFocused, 10);
  check(await page.evaluate(() => window.plumoraFocusedInTap === true),
    'a tap on the name field focuses the input the phone keyboard types into, inside the tap\'s own handler');
  await touch.send('Input.insertText', { text: 'WebPl' });
  await page.keyboard.type('um', { delay: 30 });
  await touch.send('Input.imeSetComposition', { text: 'ぷ', selectionStart: 1, selectionEnd: 1 });
  await touch.send('Input.insertText', { text: 'ぷ' });
  await page.waitForTimeout(300);
  const typed = (await probe('input_Name')).text;
  await page.keyboard.press('Backspace');
  await page.waitForTimeout(300);
  const name = (await probe('input_Name')).text;
  check(typed === 'WebPlumぷ' && name === 'WebPlum',
    `keyboard words, keys and a composition go into the name field once each (${typed}, then ${name})`);
  // Characters none of our own texts use (ぷ above, 龘), so the cut CJK faces lack them: the page
  // fetches the whole CJK faces once, and the field, still on screen, is drawn again with glyphs.
  await touch.send('Input.insertText', { text: '龘' });
  const rare = await waitFor('the rare character drawn with a glyph', async () => {
    const field = await probe('input_Name');
    return field.text === 'WebPlum龘' && field.boxes === 0 && field;
  }).catch((e) => ({ error: e.message }));
  await shot('1-name-with-a-rare-character');
  check(!rare.error && wholeFaceRequests.length === 1,
    `one request for the whole CJK faces (${wholeFaceRequests.length}), then the field draws 龘 with a glyph`);
  await page.keyboard.press('Backspace');
  await page.waitForTimeout(300);
  await tap('btn_Ensure');
  check(await page.evaluate(() => window.plumoraFocusAfterTap !== 'text-entry'),
    'a tap beside the field lets the input go inside the tap\'s own handler');
  await waitFor('the name entry to close', async () => !(await probe('input_Name')).active);
  check(!(await entryFocused()), 'the keyboard goes away with the name entry');
  // A first run also opens the daily check-in over the menu; the player leaves it for later.
  await page.waitForTimeout(1500);
  await shot('2-check-in');
  await click('btn_Back');
  await waitFor('the check-in to close', async () => !(await probe('btn_Back')).active);
  await page.waitForTimeout(500);
  await shot('3-menu');

  await click('btn_start');

  const area = await waitActive('img_dragArea');
  const score = await waitActive('txt_score');
  const startScore = score.text;
  check(startScore !== undefined, `the play field shows a score (${startScore})`);
  await page.waitForTimeout(1000);

  // Fingers drag the held fruit across the box and let go. Which fruit comes next is the game's
  // random draw, so each one is aimed the way a player aims it: straight onto an uncovered piece of
  // the same size if the board has one (they touch and merge), else into the emptiest column. Every
  // step waits for the game rather than for a fixed time, so a slow machine only makes it slower.
  // The held fruit hangs from the cloud's hook, which moves with the cloud.
  const boardNow = async () => {
    const hook = await probe('generatePoint');
    const all = await probeAll('Watermelon');
    const held = all.find((p) => Math.abs(p.x - hook.x) < p.width / 2 && Math.abs(p.y - hook.y) < p.height / 2);
    return { all, held, board: all.filter((p) => p !== held) };
  };
  const top = (p) => p.y - p.height / 2;
  // The board left alone until its score and its pieces' places and sizes have held still for a
  // second and a half, with the next fruit grown in the cloud unless the game is over.
  const boardAtRest = async (seconds = 40) => {
    let seen = '';
    let stillSince = Date.now();
    await waitFor('the board to come to rest', async () => {
      const { all, held } = await boardNow();
      const now = JSON.stringify([(await probe('txt_score')).text, all.map((p) => [p.x, p.y, p.scale * 100].map(Math.round))]);
      if (now !== seen) [seen, stillSince] = [now, Date.now()];
      return Date.now() - stillSince > 1500 && held && Math.abs(held.scale - 1) < 0.01;
    }, seconds);
  };
  const sameWidth = (a, b) => Math.abs(a.width - b.width) < b.width * 0.05;
  const aimFor = (held, board) => {
    const inColumn = (x, q) => Math.abs(q.x - x) < (q.width + held.width) / 2;
    const columnTop = (x) => Math.min(Infinity, ...board.filter((q) => inColumn(x, q)).map(top));
    const twins = board.filter((p) => sameWidth(p, held) && Math.abs(p.scale - 1) < 0.01 &&
      !board.some((q) => q !== p && inColumn(p.x, q) && top(q) < top(p)));
    if (twins.length) return twins.reduce((a, b) => (top(a) < top(b) ? a : b)).x;
    const columns = [-0.4, -0.27, -0.13, 0, 0.13, 0.27, 0.4].map((f) => area.x + f * area.width);
    return columns.reduce((a, b) => (columnTop(b) > columnTop(a) ? b : a));
  };
  // Drags the held fruit over `aim` and lets go; true once it has left the cloud (the pieces of its
  // size on the board are no longer as many as before, or the score moved). A finger lifted while
  // the game still holds the drop back leaves the fruit where it is: false.
  const dropAt = async (held, board, aim) => {
    const start = await toPage({ x: held.x, y: area.y });
    const end = await toPage({ x: aim, y: area.y });
    await finger('touchStart', start);
    for (let step = 1; step <= 5; ++step)
      await finger('touchMove', { x: start.x + ((end.x - start.x) * step) / 5, y: start.y });
    // The cloud follows the finger a frame later; it may stop short at the box's wall.
    await waitFor('the cloud to follow the finger', async () => Math.abs(((await boardNow()).held?.x ?? NaN) - aim) < 1, 3)
      .catch(() => {});
    await finger('touchEnd', end);
    const twinsBefore = board.filter((p) => sameWidth(p, held)).length;
    const scoreBefore = (await probe('txt_score')).text;
    return waitFor('the fruit to fall', async () => {
      const twins = (await boardNow()).board.filter((p) => sameWidth(p, held)).length;
      return twins !== twinsBefore || (await probe('txt_score')).text !== scoreBefore;
    }, 5).then(() => true, () => false);
  };
  const maxDrops = 40;
  let drops = 0;
  let attempts = 0;
  let merged = false;
  try {
    for (;;) {
      await boardAtRest();
      merged = (await probe('txt_score')).text !== startScore;
      // At least a handful of pieces, so the board brought back later is more than one fruit.
      if ((merged && drops >= 5) || attempts === maxDrops) break;
      const { held, board } = await boardNow();
      ++attempts;
      if (await dropAt(held, board, aimFor(held, board))) ++drops;
    }
  } catch (e) {
    throw new Error(`${e.message} after ${drops} drop(s)`);
  }
  check(merged, `two fruits merged and the score changed (${startScore} → ${(await probe('txt_score')).text}; ${drops} drops, ${attempts} tries)`);
  const boardScore = (await probe('txt_score')).text;
  const pieces = (await probeAll('Watermelon')).length;
  check(pieces > 1 && (await grownPieces()) === pieces, `the ${pieces} pieces in play are at full size`);
  await shot('4-board');

  // The phone sends the page to the background: the game saves the board and the page keeps it.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(1500);
  started = false;
  await page.reload();
  await waitActive('btn_Continue', 60);
  started = true;
  check(true, 'after the reload the menu offers Continue');
  // Today's gift still waits, so the check-in opens over the menu again.
  await page.waitForTimeout(1500);
  if ((await probe('btn_Back')).active) await click('btn_Back');
  await waitFor('the check-in to close', async () => !(await probe('btn_Back')).active);
  check(!(await probe('input_Name')).active, 'the name is not asked again');
  await page.waitForTimeout(800);
  await shot('5-menu-after-reload');
  await click('btn_Continue');
  await waitActive('txt_score');
  await page.waitForTimeout(1500);  // the board is rebuilt and its score set after the window opens
  const again = await probe('txt_score');
  check(again.text === boardScore, `Continue brings back the board with its score (${again.text})`);
  const grown = await waitFor('the pieces brought back to grow', async () => (await grownPieces()) === pieces, 10)
    .then(() => true, () => false);
  const sizes = (await probeAll('Watermelon')).map((p) => p.scale.toFixed(2));
  check(grown && sizes.length === pieces, `the ${pieces} pieces brought back grow to full size (${sizes.join(' ')})`);
  await shot('6-continued-board');
} catch (e) {
  check(false, e.message);
} finally {
  // The game's own output is off after start-up, but a page's console is where its troubles must
  // show: the failed rank replies as errors, and none of its developers' notes, neither its
  // warnings (each analytics event sent) nor its info lines (the fetch of the whole CJK faces).
  const said = (type, pattern) => gameLines.some((l) => l.type === type && pattern.test(l.text));
  const notes = gameLines.filter((l) => l.started && /\[(warning|info)\]/.test(l.text));
  check(said('error', noRankReply) && notes.length === 0,
    `the game's errors reach the console as such, its warnings and info lines after start-up do not${notes.length ? ': ' + notes.map((l) => l.text).join(' | ') : ''}`);
  check(consoleErrors.length === 0, `no console error${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
  await context.close();
  server.kill();
  rmSync(userData, { recursive: true, force: true });
}
if (timingFile) writeFileSync(timingFile, JSON.stringify(timings) + '\n');
console.log(failures.length ? `${failures.length} check(s) failed; screenshots in ${outDir}` : `all checks passed; screenshots in ${outDir}`);
process.exit(failures.length ? 1 : 0);
