// The browser build's figures, one run: page load to the home's tiles drawn on loopback, the
// bytes a first visit transfers (as sent, compressed), and the idle home's frame cost.
//   node bench/web_page.mjs WEB_ROOT DEVSERVER [RUNS]     (scripts/bench-web runs it)
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

const [webRoot, devserver, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const scratch = mkdtempSync(path.join(tmpdir(), 'paseo-web-bench-'));
const child = spawn(devserver, ['--port', '0', '--db', path.join(scratch, 'dev.db'), '--web-root',
                                webRoot, '--fast-hash'], {stdio: ['ignore', 'pipe', 'inherit']});
const base = await new Promise((resolve) => {
  let seen = '';
  child.stdout.on('data', (d) => {
    seen += d;
    const m = /serving (http:\/\/[^ ]+\/)/.exec(seen);
    if (m) resolve(m[1]);
  });
});
const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({executablePath: process.env.PASEO_CHROMIUM || '/usr/bin/chromium',
                                       headless: true, args});
const appFiles = /\/(|index\.html|paseo\.(js|wasm|data|worker\.js)|sw\.js|manifest\.webmanifest|icon[^/]*)$/;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const loads = [], bytes = [], idle = [];
for (let run = 0; run < runs + 1; run++) {  // the first run makes the backend's database
  const context = await browser.newContext({viewport: {width: 390, height: 844},
                                            deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const urls = new Map();
  let appBytes = 0, allBytes = 0;
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
  cdp.on('Network.loadingFinished', (e) => {
    allBytes += e.encodedDataLength;
    const url = new URL(urls.get(e.requestId) || base);
    if (appFiles.test(url.pathname)) appBytes += e.encodedDataLength;
  });
  await page.goto(base);
  // The home's tiles drawn: the category buttons are there and every tile's picture arrived.
  const at = await page.waitForFunction(() => {
    const p = window.Module && Module.paseoPage;
    if (!p || p.frames === 0 || !p.find('text:Hotels')) return false;
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 64) colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return colours.size > 30 ? performance.now() : false;
  }, null, {polling: 'raf', timeout: 60000});
  const loaded = await at.jsonValue();
  await page.waitForTimeout(3000);
  const before = await page.evaluate(() => Module.paseoPage.frameCosts());
  await page.waitForTimeout(5000);
  const after = await page.evaluate(() => Module.paseoPage.frameCosts());
  if (run > 0) {
    loads.push(loaded);
    bytes.push({app: appBytes, all: allBytes});
    const frames = after.idle_frames - before.idle_frames;
    idle.push({frames, us: 1000 * (after.idle_ms - before.idle_ms) / Math.max(frames, 1),
               drawn: after.drawn_frames - before.drawn_frames});
  }
  await context.close();
}
await browser.close();
child.kill('SIGTERM');
rmSync(scratch, {recursive: true, force: true});
console.log(JSON.stringify({
  runs,
  load_to_home_tiles_ms: {median: median(loads), all: loads.map(Math.round)},
  first_visit_bytes: {app_median: median(bytes.map((b) => b.app)), all_median: median(bytes.map((b) => b.all))},
  idle_home_frame_us: {median: median(idle.map((i) => i.us)), frames_in_5s: idle.map((i) => i.frames),
                       drawn_in_5s: idle.map((i) => i.drawn)},
}, null, 2));
