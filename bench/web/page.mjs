// What the browser benchmarks share: the built page served on a free loopback port, Debian's
// Chromium with the flags that keep it quiet and headless, and a node's state asked of the game.
import { spawn, execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = fileURLToPath(new URL('.', import.meta.url));

export const { chromium } = createRequire(join(here, '../../tests/web/package.json'))('playwright-core');

export const chrome =
  process.env.PLUMORA_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

export const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];

// Serves `buildDir`; resolves to the server process and the address it printed.
export async function serveBuild(buildDir) {
  const server = spawn('python3', [join(here, '../../web/serve.py'), buildDir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((ok) => createInterface({ input: server.stdout }).once('line', (l) => ok(l.match(/http:\/\/\S+/)[0])));
  return { server, url };
}

// The node of that name as the game describes it ({} until the module has started).
export const probe = (page, name) =>
  page.evaluate((n) => (window.Module?.calledRun ? JSON.parse(Module.ccall('plumora_probe', 'string', ['string'], [n])) : {}), name);
