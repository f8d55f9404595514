// Browser test of `purrcast-widgets serve`: the live preview in Debian's headless Chromium.
//   node tests/e2e/preview.test.mjs path/to/purrcast-widgets
// Exits 0 when every check passes, 1 on a failure, 77 (skipped) when chromium or
// tests/e2e/node_modules is missing: scripts/install-e2e installs both.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { once } from 'node:events';

const SKIPPED = 77;
const CHROMIUM = '/usr/bin/chromium';
const NOW = '2026-06-19T12:00:00Z';  // the demo snapshot puts sunset four hours later
const NOW_SECONDS = Date.parse(NOW) / 1000;
const AFTER_SUNSET_MINUTES = 300;
const RENDER_WAIT_MS = 240_000;  // every picture of the gallery on a busy two-core machine

const binary = process.argv[2];
if (!binary || !existsSync(binary)) {
  console.error(`usage: node preview.test.mjs PATH/TO/purrcast-widgets (got ${binary})`);
  process.exit(2);
}
if (!existsSync(CHROMIUM)) {
  console.log(`SKIP: ${CHROMIUM} is missing; run scripts/install-e2e`);
  process.exit(SKIPPED);
}
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch (error) {
  console.log('SKIP: playwright-core is not installed in tests/e2e/node_modules; run scripts/install-e2e');
  process.exit(SKIPPED);
}

let passed = 0;
let failed = 0;
function check(condition, message) {
  if (condition) {
    passed += 1;
  } else {
    failed += 1;
    console.error(`FAIL: ${message}`);
  }
}

function host(...args) {
  const result = spawnSync(binary, args, { encoding: 'utf8', timeout: 60_000 });
  if (result.status !== 0) throw new Error(`purrcast-widgets ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

// Starts the preview on a free port and resolves with its address (always 127.0.0.1).
async function startServer(groups) {
  const server = spawn(binary, ['--groups', groups, '--now', NOW, '--seed', '1', 'serve', '--port', '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  server.stderr.on('data', (chunk) => { errors += chunk; });
  const address = await new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`no address printed; stderr: ${errors}`)), 60_000);
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const line = output.split('\n')[0];
      if (output.includes('\n')) {
        clearTimeout(timer);
        resolve(line.trim());
      }
    });
    server.on('exit', (code) => reject(new Error(`serve exited with ${code}: ${errors}`)));
  });
  return { server, address, errors: () => errors };
}

const waitForPictures = (page) =>
  page.waitForFunction(
    () => [...document.querySelectorAll('img[data-kind]')].every((image) => image.dataset.state !== 'loading'),
    null, { timeout: RENDER_WAIT_MS, polling: 250 });

// SHA-256 of the bytes the image shows (one address always gives the same picture).
const pictureHash = (page, selector) =>
  page.$eval(selector, async (image) => {
    const bytes = await (await fetch(image.src)).arrayBuffer();
    const digest = await crypto.subtle.digest('SHA-256', bytes);
    return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  });

async function main() {
  const scratch = mkdtempSync(path.join(tmpdir(), 'purrcast-e2e-'));
  const groups = path.join(scratch, 'groups');
  const profile = path.join(scratch, 'chromium-profile');
  let serverProcess;
  let context;
  const deadline = setTimeout(() => {
    console.error('FAIL: the browser test took longer than ten minutes');
    serverProcess?.kill('SIGKILL');
    process.exit(1);
  }, 600_000);
  try {
    host('--groups', groups, '--now', NOW, 'store', 'demo');
    // Not a band theme, so the Hermes widget draws its themed day or night background.
    host('--groups', groups, 'store', 'set', 'selectedAppTheme', '--string', 'Classic');
    const { server, address, errors } = await startServer(groups);
    serverProcess = server;
    check(/^http:\/\/127\.0\.0\.1:\d+\/$/.test(address), `the preview listens on 127.0.0.1 only (${address})`);
    const status = await (await fetch(new URL('/status', address))).json();
    check(status.anchor === NOW_SECONDS, `the preview starts at --now (${status.anchor})`);

    // Playwright passes --headless and the profile directory itself (launchPersistentContext).
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync'],
    });
    const page = context.pages()[0] ?? await context.newPage();
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(String(error)));
    // The page may only ever talk to the preview itself.
    const origin = new URL(address).origin;
    const foreign = [];
    page.on('request', (request) => {
      if (!request.url().startsWith(origin)) foreign.push(request.url());
    });

    await page.goto(address);
    await waitForPictures(page);

    // Every kind of the catalogue: a loaded picture per family and fixed presentation, or, only
    // where the server says the widget is not built, the reason on the page.
    for (const row of status.kinds) {
      const section = `section[data-kind="${row.kind}"]`;
      check(await page.$(section) !== null, `${row.kind} has a section`);
      if (!row.built) {
        const reason = await page.textContent(`[data-not-built="${row.kind}"]`).catch(() => null);
        check(reason !== null && reason.includes('not built'), `${row.kind} says why it is not drawn`);
        console.log(`note: ${row.kind}: ${row.reason}`);
        continue;
      }
      const pictures = [
        ...row.families.map((family) => `${section} img[data-family="${family}"]`),
        ...row.presentations.map((label, index) => `${section} img[data-presentation="${index}"]`),
      ];
      check(pictures.length > 0, `${row.kind} shows at least one picture`);
      for (const selector of pictures) {
        const state = await page.$eval(selector, (image) => ({
          state: image.dataset.state, width: image.naturalWidth,
          problem: image.parentElement.querySelector('.error').textContent,
        })).catch((error) => ({ state: 'absent', width: 0, problem: String(error) }));
        check(state.state === 'loaded' && state.width > 0,
              `${selector} loaded (${state.state}, ${state.width}px) ${state.problem}`);
      }
    }

    // Dark, then past sunset: the Hermes widget's picture changes.
    const hermes = 'section[data-kind="HermesWidget"] img[data-family="systemSmall"]';
    const lightDay = await pictureHash(page, hermes);
    await page.selectOption('#scheme', 'dark');
    await waitForPictures(page);
    check(await page.$eval('body', (body) => body.classList.contains('dark')), 'the page turns dark');
    check((await page.getAttribute(hermes, 'src')).includes('scheme=dark'), 'pictures are asked for in dark');
    const darkDay = await pictureHash(page, hermes);
    check(darkDay !== lightDay, 'the Hermes picture changes with the scheme');

    await page.$eval('#time', (slider, minutes) => {
      slider.value = String(minutes);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      slider.dispatchEvent(new Event('change', { bubbles: true }));
    }, AFTER_SUNSET_MINUTES);
    await waitForPictures(page);
    const laterNow = NOW_SECONDS + AFTER_SUNSET_MINUTES * 60;
    check((await page.getAttribute(hermes, 'src')).includes(`now=${laterNow}`), 'pictures follow the time slider');
    const darkNight = await pictureHash(page, hermes);
    check(darkNight !== darkDay, 'the Hermes picture changes after sunset');
    check((await page.textContent('#time-label')).includes('+5:00'), 'the slider shows the offset');

    // A store change reaches the open page; store texts are shown, not interpreted.
    const hostile = '<img src=x onerror="window.injected=1">Cork';
    const versionBefore = Number(await page.getAttribute('body', 'data-version'));
    host('--groups', groups, 'store', 'set', 'city', '--string', hostile);
    await page.waitForFunction((before) => Number(document.body.dataset.version) > before, versionBefore,
                               { timeout: 30_000 });
    await page.waitForFunction(() => document.getElementById('details').textContent.includes('Cork'), null,
                               { timeout: 30_000 });
    await waitForPictures(page);
    check((await page.textContent('#details')).includes(hostile), 'the stored city is shown as text');
    check(await page.evaluate(() => window.injected === undefined), 'stored markup never runs');
    check(await page.$('#details img') === null, 'stored markup adds no element');

    check(pageErrors.length === 0, `no script errors (${pageErrors.join('; ')})`);
    check(foreign.length === 0, `no request leaves the preview (${foreign.join(', ')})`);

    await context.close();
    context = undefined;
    // Ctrl-C: the server stops accepting, finishes and exits 0.
    server.kill('SIGINT');
    const [code] = await once(server, 'exit');
    check(code === 0, `serve exits 0 on SIGINT (got ${code}; ${errors()})`);
    serverProcess = undefined;
  } finally {
    clearTimeout(deadline);
    await context?.close().catch(() => {});
    if (serverProcess && serverProcess.exitCode === null) serverProcess.kill('SIGKILL');
    rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`FAIL: ${error.stack ?? error}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
