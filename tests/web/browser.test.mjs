// The browser build on a phone: headless chromium in a 390x844 touch screen at 3x, against
// paseo-devserver serving the build beside its API. Run by ctest (tests/web/CMakeLists.txt):
//   PASEO_DEVSERVER=... PASEO_WEB_ROOT=build-web/web node --test tests/web/browser.test.mjs
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {accessSync, constants, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

const webRoot = process.env.PASEO_WEB_ROOT;
const devserverProgram = process.env.PASEO_DEVSERVER;
// Tulum, not the first destination: the detection has to be what picks it.
const TULUM = {latitude: 20.2114, longitude: -87.4654};

function findChromium() {
  if (process.env.PASEO_CHROMIUM) return process.env.PASEO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no chromium in PATH; set PASEO_CHROMIUM');
}

let server, base, browser, scratch;

function startDevserver() {
  return new Promise((resolve, reject) => {
    const child = spawn(devserverProgram, ['--port', '0', '--db', path.join(scratch, 'dev.db'),
                                           '--web-root', webRoot, '--fast-hash'],
                        {stdio: ['ignore', 'pipe', 'inherit']});
    let seen = '';
    const timer = setTimeout(() => reject(new Error('paseo-devserver did not start: ' + seen)), 60000);
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /serving (http:\/\/[^ ]+\/)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve({child, url: m[1]});
      }
    });
    child.on('exit', (code) => reject(new Error('paseo-devserver exited ' + code + ': ' + seen)));
  });
}

before(async () => {
  assert.ok(webRoot && devserverProgram, 'PASEO_WEB_ROOT and PASEO_DEVSERVER must be set');
  scratch = mkdtempSync(path.join(tmpdir(), 'paseo-web-test-'));
  server = await startDevserver();
  base = server.url;
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({executablePath: findChromium(), headless: true, args});
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.child.kill('SIGTERM');
  if (scratch) rmSync(scratch, {recursive: true, force: true});
});

async function phone(options = {}) {
  return browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    locale: 'en-US', geolocation: TULUM, permissions: ['geolocation'], ...options});
}

async function backendLog() {
  const reply = await fetch(base + '_control/log');
  return (await reply.json()).requests;
}
async function clearBackendLog() {
  await fetch(base + '_control/log/clear', {method: 'POST'});
}
function fieldOf(entry, name) {
  const field = (entry.fields || []).find((f) => f.name === name);
  return field ? field.value : undefined;
}
function actionOf(entry) {
  return fieldOf(entry, 'ACTION') || entry.path.replace(/^\/api\/auth\/?/, '');
}

// Polls `probe` in the page until it gives something truthy.
async function waitInPage(page, probe, arg, timeout = 30000) {
  const handle = await page.waitForFunction(probe, arg, {timeout, polling: 100});
  return handle.jsonValue();
}
const shownViews = () => window.Module && Module.paseoPage && Module.paseoPage.views ?
    Module.paseoPage.views() : [];
async function waitForView(page, view, timeout) {
  return waitInPage(page, (v) => {
    const p = window.Module && Module.paseoPage;
    return p && p.frames > 0 && p.views().includes(v);
  }, view, timeout);
}
async function find(page, what) {
  return page.evaluate((w) => Module.paseoPage.find(w), what);
}
// A finger on what `what` names, through the browser's own touch events.
async function tap(page, what) {
  const at = await waitInPage(page, (w) => Module.paseoPage.find(w), what, 10000);
  const box = await page.locator('#canvas').boundingBox();
  const size = await page.evaluate(() => [Module.paseoPage.screenWidth(), Module.paseoPage.screenHeight()]);
  await page.touchscreen.tap(box.x + at.x * box.width / size[0], box.y + at.y * box.height / size[1]);
}
// Typed on the phone's keyboard: the field's tap shows the hidden input that mirrors it.
async function typeInto(page, field, text) {
  const shows = await page.evaluate(() => Module.paseoPage.keyboard.shows);
  await tap(page, field);
  await page.waitForFunction((n) => Module.paseoPage.keyboard.shows > n &&
                             document.activeElement && document.activeElement.id === 'keyboard',
                             shows, {timeout: 5000});
  await page.keyboard.type(text);
  await waitInPage(page, ([f, t]) => { const o = Module.paseoPage.find(f); return o && o.text === t; },
                   [field, text], 5000);
}
// What the canvas shows: how many colours, and the share of pixels unlike the top-left one.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    let unlike = 0;
    for (let i = 0; i < data.length; i += 16) {
      const c = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      colours.add(c);
      if (c !== ((data[0] << 16) | (data[1] << 8) | data[2])) unlike++;
    }
    return {width: canvas.width, height: canvas.height, colours: colours.size,
            unlike: unlike / (data.length / 16)};
  });
}
async function flushData(page) {
  await page.evaluate(() => Module.paseoPage.flush());
}

test('the home draws, the position picks its destination, and a tap opens a category through the backend', async () => {
  const context = await phone();
  const page = await context.newPage();
  await page.goto(base);
  await waitForView(page, 'MenuPrincipal', 60000);
  // The header moves to the detected destination once the position is read and geocoded.
  await waitInPage(page, () => {
    const title = Module.paseoPage.find('Canvas/TabBar/Header/Title');
    return title && title.text === 'TULUM';
  }, null, 30000);
  await waitInPage(page, () => Module.paseoPage.find('text:Hotels'), null, 30000);

  const pixels = await canvasPixels(page);
  assert.deepEqual([pixels.width, pixels.height], [390 * 3, 844 * 3]);
  assert.ok(pixels.colours > 30, 'a drawn home has pictures and text: ' + JSON.stringify(pixels));
  assert.ok(pixels.unlike > 0.2, 'not a blank canvas: ' + JSON.stringify(pixels));

  const log = await backendLog();
  assert.ok(log.some((e) => actionOf(e) === 'NEWREGISTERLOGIN'),
            'the page signed in through the backend that served it: ' + log.map(actionOf).join(' '));
  await clearBackendLog();
  await tap(page, 'text:Hotels');
  await waitForView(page, 'DetallesCategoria', 15000);
  await waitInPage(page, () => true, null);  // a frame for the request to leave
  let placeRequests = [];
  for (let i = 0; i < 50 && placeRequests.length === 0; i++) {
    placeRequests = (await backendLog()).filter((e) => /PLACES/.test(actionOf(e)));
    if (placeRequests.length === 0) await new Promise((r) => setTimeout(r, 100));
  }
  assert.ok(placeRequests.length > 0, 'the category asked the backend for its places');
  assert.equal(fieldOf(placeRequests[0], 'CITY'), 'TULUM');
  await context.close();
});

test('a reload keeps the device id and the mail sign-in, and an offline reload reaches the home', async () => {
  const mail = 'visitante@example.com', password = 'ocho-letras';
  const form = new FormData();
  for (const [k, v] of [['ACTION', 'REGISTER'], ['USERNAME', mail], ['PASSWORD', password],
                        ['NAME', 'Ana'], ['LASTNAME', 'Pérez'], ['PHONE', '9841234567'],
                        ['LENGUAGE', 'ENGLISH']])
    form.append(k, v);
  assert.equal((await (await fetch(base + 'api/auth/REGISTER', {method: 'POST', body: form})).json()).STATUS, 0);

  const context = await phone();
  const page = await context.newPage();
  await clearBackendLog();
  await page.goto(base);
  await waitForView(page, 'MenuPrincipal', 60000);
  const first = (await backendLog()).find((e) => actionOf(e) === 'NEWREGISTERLOGIN');
  assert.ok(first, 'the first visit signed in anonymously');
  const deviceId = fieldOf(first, 'DEVICE_ID');
  assert.ok(deviceId && deviceId.length >= 8, 'a device id: ' + deviceId);

  // Signed in with mail through the login screen, typed on the phone's keyboard.
  await tap(page, 'Canvas/TabBar/Header/MenuBtn');
  await waitForView(page, 'Legales', 10000);
  await tap(page, 'Canvas/Legales/Panel/Logout');
  await waitForView(page, 'Login', 10000);
  await typeInto(page, 'Canvas/Login/Username', mail);
  await typeInto(page, 'Canvas/Login/Password', password);
  await clearBackendLog();
  await tap(page, 'Canvas/Login/SignIn');
  await waitForView(page, 'MenuPrincipal', 20000);
  assert.ok((await backendLog()).some((e) => actionOf(e) === 'LOGIN' && fieldOf(e, 'USERNAME') === mail));
  const controlled = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return true;
  });
  assert.ok(controlled);
  await flushData(page);

  await clearBackendLog();
  await page.reload();
  await waitForView(page, 'MenuPrincipal', 60000);
  const again = await backendLog();
  const login = again.find((e) => actionOf(e) === 'LOGIN');
  assert.ok(login, 'the kept sign-in signed in again by itself: ' + again.map(actionOf).join(' '));
  assert.equal(fieldOf(login, 'USERNAME'), mail);
  for (const e of again.filter((e) => actionOf(e) === 'NEWREGISTERLOGIN'))
    assert.equal(fieldOf(e, 'DEVICE_ID'), deviceId, 'the same device after the reload');
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null),
            'the service worker controls the second visit');
  // The home's replies are kept by the store's writer thread, then written back to IndexedDB.
  await waitInPage(page, () => Module.paseoPage.find('text:Hotels'), null, 30000);
  await page.waitForTimeout(1500);
  await flushData(page);

  // No network at all: the page and the program come from the service worker, the replies
  // from what the app kept.
  await context.setOffline(true);
  await clearBackendLog();
  await page.reload();
  await waitForView(page, 'MenuPrincipal', 60000);
  await waitInPage(page, () => Module.paseoPage.find('text:Hotels'), null, 30000);
  const pixels = await canvasPixels(page);
  assert.ok(pixels.colours > 30 && pixels.unlike > 0.2, JSON.stringify(pixels));
  assert.deepEqual((await backendLog()).filter((e) => e.path.startsWith('/api/')), [],
                   'nothing reached the backend');
  await context.close();
});

test('a place with a video plays it in a <video> over its carousel', async () => {
  // No position: the first destination, whose first hotel has a video in the demo data.
  const context = await phone({geolocation: undefined, permissions: []});
  const page = await context.newPage();
  await page.goto(base);
  await waitForView(page, 'MenuPrincipal', 60000);
  await tap(page, 'text:Hotels');
  await waitForView(page, 'DetallesCategoria', 15000);
  await tap(page, 'Canvas/DetallesCategoria/Scroll/Content/Cards/GoldCard');
  await waitForView(page, 'DetallesBasic', 15000);
  const video = await waitInPage(page, () => {
    const v = document.getElementById('video');
    return v.style.display === 'block' && !v.paused && v.readyState >= 2 && v.currentTime > 0.2 &&
        {src: v.src, width: v.getBoundingClientRect().width, height: v.getBoundingClientRect().height};
  }, null, 20000);
  assert.match(video.src, /\/videos\/video-\d+\.mp4$/);
  assert.ok(video.width > 300 && video.height > 100, 'over the carousel: ' + JSON.stringify(video));
  // Leaving the place hides it.
  await tap(page, 'Canvas/DetallesBasic/TitleBar/Back');
  await waitForView(page, 'DetallesCategoria', 15000);
  await waitInPage(page, () => document.getElementById('video').style.display === 'none', null, 5000);
  await context.close();
});
