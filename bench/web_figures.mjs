// The browser build's figures for docs/performance.md, beside the desktop build's on the same cores: start-up in
// headless Chromium, frames per second on the heaviest level under the built-in player at 540x960, and the
// simulation's cost per frame. Run through bench/web.sh, which pins everything to the same cores.
//   node bench/web_figures.mjs DESKTOP_BINARY SAVE_DIR RUNS
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, serve, openPage, go, until, events, reached, PHONE } from '../tests/web/page.mjs';

const [desktop, saveDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);
const DESKTOP_SCREEN = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const range = (xs) => `${Math.min(...xs).toFixed(1)}–${Math.max(...xs).toFixed(1)}`;

// Frames per second over the ride (the start tap to the finish) from a trace's frame numbers and game times;
// the game's clock follows the wall clock while frames come at least every 0.1 s.
function rideFps(trace) {
  const start = trace.find((e) => e.event === 'state' && e.new === 'ActionPhase');
  const end = trace.find((e) => e.event === 'state' && e.old === 'ActionPhase');
  if (!start || !end) throw new Error('the trace has no whole ride');
  return (end.frame - start.frame) / (end.time - start.time);
}

const server = await serve();
const browser = await launch();
const out = {};
try {
  // Start-up: fresh storage and cache each time, on the phone's screen and at the desktop window's size.
  for (const [name, screen] of [['phone', PHONE], ['540x960', DESKTOP_SCREEN]]) {
    const first = [];
    const interactive = [];
    for (let i = 0; i < runs; ++i) {
      const game = await openPage(browser, screen);
      await go(game, server.url, 'trace=1');
      await until(game, reached('Start'), 'the start screen');
      const marks = await game.page.evaluate(() => window.hopOn);
      first.push(marks.firstFrame);
      interactive.push(marks.interactive);
      await game.context.close();
    }
    out[`startup_${name}`] = { first_frame_ms: first, interactive_ms: interactive };
  }

  // The heaviest level: its saved progress (made by the desktop build) is put into the page's storage.
  const game = await openPage(browser, DESKTOP_SCREEN);
  await go(game, server.url, 'trace=1');
  await until(game, reached('Start'), 'the start screen');
  const files = Object.fromEntries(['progress.db', 'progress.db.bak'].map((f) =>
    [f, [...fs.readFileSync(path.join(saveDir, f))]]));
  await game.page.evaluate((files) => new Promise((resolve, reject) => {
    for (const [name, bytes] of Object.entries(files)) FS.writeFile('/save/' + name, new Uint8Array(bytes));
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }), files);
  const fps = [];
  const sim = [];
  let level = null;
  for (let i = 0; i < runs; ++i) {
    await go(game, server.url, 'autoplay=1&levels=1&seed=7&trace=1&dpr=1');
    await until(game, (g) => events(g, 'state').some((e) => e.old === 'ActionPhase'), 'the end of the ride', 300);
    level = events(game, 'level')[0];
    fps.push(rideFps(game.trace));
    // The simulation alone: no window, fixed steps, each frame's cost as the page measured it.
    await go(game, server.url, 'autoplay=1&levels=1&seed=7&trace=1&headless=1&fixed-dt=0.0166667');
    await until(game, (g) => events(g, 'state').some((e) => e.old === 'ActionPhase'), 'the end of the headless ride', 300);
    const times = await game.page.evaluate(() => window.hopOn.frameTimes);
    const start = events(game, 'state').find((e) => e.new === 'ActionPhase').frame;
    const end = events(game, 'state').find((e) => e.old === 'ActionPhase').frame;
    sim.push(median(times.slice(start, end)));
  }
  await game.context.close();
  out.level = level;
  out.browser_ride_fps = fps;
  out.browser_sim_frame_median_ms = sim;

  // The desktop build on the same level, in a 540x960 window on the same cores.
  const desktopFps = [];
  for (let i = 0; i < runs; ++i) {
    const data = fs.mkdtempSync('/tmp/hop-on-desk-');
    for (const f of ['progress.db', 'progress.db.bak']) fs.copyFileSync(path.join(saveDir, f), path.join(data, f));
    const trace = path.join(data, 'trace.jsonl');
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', desktop, '--autoplay', '--levels', '1',
      '--seed', '7', '--data-dir', data, '--trace', trace], { stdio: 'ignore', env: { ...process.env, LP_NUM_THREADS: '2' } });
    desktopFps.push(rideFps(fs.readFileSync(trace, 'utf8').trim().split('\n').map((l) => JSON.parse(l))));
    fs.rmSync(data, { recursive: true });
  }
  out.desktop_ride_fps = desktopFps;
} finally {
  await browser.close();
  server.stop();
}

console.log(JSON.stringify(out));
for (const name of ['phone', '540x960']) {
  const s = out[`startup_${name}`];
  console.log(`start-up (${name}): first frame ${range(s.first_frame_ms)} ms, interactive ${range(s.interactive_ms)} ms`);
}
console.log(`level ${out.level.number} (${out.level.template}), ride at 540x960: browser ${range(out.browser_ride_fps)} fps, ` +
  `desktop ${range(out.desktop_ride_fps)} fps`);
console.log(`simulation per frame (browser, headless page, median over the ride): ${out.browser_sim_frame_median_ms.map((x) => x.toFixed(3)).join(', ')} ms`);
