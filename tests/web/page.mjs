// Shared by the browser tests and the browser figures script: serves a browser build, starts Debian's Chromium
// headless with WebGL 2 on its software renderer, and opens the game in a page whose trace lines are collected.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const BUILD = process.env.HOP_ON_WEB_BUILD || path.join(ROOT, 'build-web');
const TRACE_PREFIX = 'hopon-trace ';

// The game's logical screen; UI positions in the scene data are in a reference frame scaled onto it.
export const GAME = { width: 540, height: 960 };
const REFERENCE = { width: 1080, height: 1920 };

/** Serves the build on a free port; resolves to { url, stop }. */
export async function serve(dir = BUILD) {
  const server = spawn('python3', [path.join(ROOT, 'web', 'serve.py'), dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error('the server stopped with ' + code)));
  });
  return { url, stop: () => server.kill() };
}

/** Chromium from the PATH (Debian's package); nothing is downloaded. */
export function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launch(extra = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--autoplay-policy=no-user-gesture-required', ...extra];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 300000 });
}

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

/**
 * Opens a page in its own browser context (its own storage) with the given screen. `vibrations` collects the
 * pulse lengths the page asked navigator.vibrate for.
 */
export async function openPage(browser, screen = PHONE, context = null) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.emulate({ viewport: screen, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel) Mobile Safari/537.36' });
  const game = { page, context: ctx, trace: [], log: [], errors: [] };
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith(TRACE_PREFIX)) game.trace.push(JSON.parse(text.slice(TRACE_PREFIX.length)));
    else game.log.push(text);
  });
  page.on('pageerror', (e) => game.errors.push(e.message));
  await page.evaluateOnNewDocument(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
  });
  return game;
}

/** Navigates (or reloads) with the given address options and forgets the trace of the page before. */
export async function go(game, base, query) {
  game.trace.length = 0;
  game.log.length = 0;
  await game.page.goto(base + (query ? '?' + query : ''), { waitUntil: 'load' });
}

/** Waits until `predicate(game)` holds, checking every 100 ms. */
export async function until(game, predicate, what, seconds = 120) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (predicate(game)) return;
    if (game.errors.length) throw new Error('page error while waiting for ' + what + ': ' + game.errors.join('; '));
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('timed out waiting for ' + what + '; last trace events: ' +
    JSON.stringify(game.trace.slice(-5)) + '; log: ' + JSON.stringify(game.log.slice(-5)));
}

export const events = (game, name) => game.trace.filter((e) => e.event === name);
export const reached = (state) => (game) => events(game, 'state').some((e) => e.new === state);

/** Waits until the page's copy of the saved progress has been written to the browser's storage. */
export async function persisted(game) {
  await game.page.waitForFunction(() => window.hopOn && !window.hopOn.persisting, { timeout: 30000 });
}

/**
 * The centre of a UI object of the game scene in game pixels, worked out from its rect in the scene data. Only
 * for objects under full-screen parents, which is where the start screen's buttons sit.
 */
export function uiCentre(name, scene = path.join(ROOT, 'assets', 'scenes', 'game.json')) {
  const objects = JSON.parse(fs.readFileSync(scene, 'utf8')).objects;
  const byId = new Map(objects.map((o) => [o.id, o]));
  const rect = (o) => o.components.find((c) => c.type === 'RectTransform');
  const object = objects.find((o) => o.name === name);
  if (!object) throw new Error('no object ' + name + ' in ' + scene);
  for (let p = byId.get(object.parent); p && rect(p); p = byId.get(p.parent)) {
    const r = rect(p);
    const full = r._anchorMin?.join() === '0,0' && r._anchorMax?.join() === '1,1' && !(r._sizeDelta || [0, 0]).some(Boolean);
    if (!full) throw new Error(name + ' sits under ' + p.name + ', which does not fill the screen');
  }
  const r = rect(object);
  const scale = GAME.width / REFERENCE.width;
  const x = r._anchorMin[0] * GAME.width + r._anchoredPosition[0] * scale;
  const y = (1 - r._anchorMin[1]) * GAME.height - r._anchoredPosition[1] * scale;
  return { x, y };
}

/** Maps a point in game pixels to the page's CSS pixels through the canvas's letterbox. */
export async function toPage(game, point) {
  const box = await game.page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / GAME.width, box.height / GAME.height);
  const left = box.x + (box.width - GAME.width * scale) / 2;
  const top = box.y + (box.height - GAME.height * scale) / 2;
  return { x: left + point.x * scale, y: top + point.y * scale };
}

/** Touches through the DevTools protocol, one animation frame apart: `frames` lists the fingers down in each. */
export async function touch(game, frames) {
  const cdp = await game.page.createCDPSession();
  let down = new Set();
  for (const fingers of frames) {
    const ids = new Set(fingers.map((f) => f.id));
    const type = [...ids].some((id) => !down.has(id)) ? 'touchStart'
      : [...down].some((id) => !ids.has(id)) ? 'touchEnd' : 'touchMove';
    const points = fingers.map((f) => ({ x: f.x, y: f.y, id: f.id, radiusX: 4, radiusY: 4, force: 1 }));
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    down = ids;
    await game.page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  }
  if (down.size) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

/**
 * What a screenshot shows, measured in a blank page's 2D canvas: how many distinct colours (at 4 bits a
 * channel) and the share of the commonest one.
 */
export async function pictureStats(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const data = g.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < data.length; i += 4) {
        const key = (data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      const top = Math.max(...counts.values());
      return { width: c.width, height: c.height, colours: counts.size, commonest: top / (data.length / 4) };
    }, Buffer.from(png).toString('base64'));
  } finally {
    await page.close();
  }
}
