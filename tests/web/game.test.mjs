// The browser build played in Debian's Chromium with a phone's screen and touch: what a player on a phone
// does, checked through the game's trace lines in the console.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  BUILD, PHONE, launch, serve, openPage, go, until, events, reached, persisted, uiCentre, toPage, touch, pictureStats,
} from './page.mjs';

let server;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(BUILD, 'scooter.wasm')), 'build the page first: bash scripts/web.sh --build-only');
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

const startScreen = reached('Start');
// Runs that play a level draw at one pixel per CSS pixel: the software renderer then keeps the game at its full
// speed, so a level takes its own few seconds. The first test checks the phone's full pixel ratio.
const PLAY = 'dpr=1&';

test('the first frame on a phone is the game, drawn, and the start screen is kept as a screenshot', async () => {
  const game = await openPage(browser);
  await go(game, server.url, 'trace=1');
  await until(game, startScreen, 'the start screen');
  const shown = await game.page.evaluate(() => ({
    firstFrame: window.hopOn.firstFrame,
    loader: getComputedStyle(document.getElementById('loader')).display,
    problem: window.hopOn.problem,
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
  }));
  assert.equal(shown.problem, '');
  assert.ok(shown.firstFrame > 0, 'the game drew a frame');
  assert.equal(shown.loader, 'none', 'the loading screen gave way to the game');
  // The canvas fills the phone's width at more than one pixel per CSS pixel.
  assert.ok(shown.canvas[0] > PHONE.width * 2, 'canvas ' + shown.canvas + ' is not at the screen\'s pixel ratio');
  // A few frames more, so the start screen's entrance animation has settled.
  await game.page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
  const png = await game.page.screenshot({ type: 'png' });
  fs.writeFileSync(path.join(BUILD, 'web-phone.png'), png);
  const picture = await pictureStats(browser, png);
  assert.equal(picture.width, PHONE.width * PHONE.deviceScaleFactor);
  // A blank or single-colour page (a lost context, the loader left up) has a handful of colours; the track,
  // the riders and the UI have hundreds.
  assert.ok(picture.colours > 200, picture.colours + ' colours: the page looks blank');
  assert.ok(picture.commonest < 0.5, 'one colour covers ' + Math.round(100 * picture.commonest) + '% of the page');
  await game.context.close();
});

// Opens the game on the phone, waits for the start screen and touches its start button; resolves once the
// level has started, with the page and the touched point.
async function startByTouch() {
  const game = await openPage(browser);
  await go(game, server.url, PLAY + 'trace=1&seed=7');
  await until(game, startScreen, 'the start screen');
  const start = await toPage(game, uiCentre('TapPill'));
  await touch(game, [[{ id: 1, ...start }], []]);
  await until(game, reached('ActionPhase'), 'the level to start after the touch', 20);
  return { game, start };
}

test('turning the phone keeps the game in its 9:16 frame at the new size, and a touch lands where it is drawn', async () => {
  const game = await openPage(browser);
  // At the phone's own pixel ratio, which the canvas must keep through the turn.
  await go(game, server.url, 'trace=1&seed=7');
  await until(game, startScreen, 'the start screen');
  const canvasBox = () => game.page.evaluate(async () => {
    // Two animation frames: the game reads the canvas's new box at the start of its next frame.
    for (let i = 0; i < 2; ++i) await new Promise((r) => requestAnimationFrame(r));
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { cssWidth: r.width, cssHeight: r.height, width: c.width, height: c.height };
  });
  const cases = [
    { name: 'landscape', viewport: { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true }, press: true },
    { name: 'portrait again', viewport: PHONE },
  ];
  for (const c of cases) {
    await game.page.setViewport(c.viewport);
    // The browser's own resize handling sets the canvas to its CSS size first; the game's next frame puts the
    // pixel ratio back.
    let box = await canvasBox();
    for (let i = 0; i < 20 && box.width <= box.cssWidth; ++i) box = await canvasBox();
    // The canvas is the screen's height and, on a wide screen, a 9:16 column; its pixels follow the new box.
    assert.ok(Math.abs(box.cssHeight - c.viewport.height) < 1, c.name + ': canvas ' + JSON.stringify(box));
    assert.ok(Math.abs(box.cssWidth - Math.min(c.viewport.width, c.viewport.height * 9 / 16)) < 1,
      c.name + ': canvas ' + JSON.stringify(box));
    assert.ok(box.width > box.cssWidth && Math.abs(box.width / box.cssWidth - box.height / box.cssHeight) < 0.05,
      c.name + ': the canvas\'s pixels ' + JSON.stringify(box) + ' do not follow its box at one pixel ratio');
    const picture = await pictureStats(browser, await game.page.screenshot({ type: 'png' }));
    assert.ok(picture.colours > 200, c.name + ': ' + picture.colours + ' colours: the page looks blank');
    if (!c.press) continue;
    // In the letterboxed frame the start button is where the new frame draws it.
    const start = await toPage(game, uiCentre('TapPill'));
    await touch(game, [[{ id: 1, ...start }], []]);
    await until(game, reached('ActionPhase'), c.name + ': the level to start after the touch', 20);
  }
  await game.context.close();
});

test('a touch on the start button starts the level and a sideways drag steers the scooter; a second finger does not', async () => {
  const { game, start } = await startByTouch();
  // Steering takes over once the camera's move into the ride has finished.
  await until(game, (g) => events(g, 'transition').some((e) => e.state === 'ActionPhase'), 'the ride to begin', 20);

  // The table: each drag's fingers per frame, and which way the scooter must have gone. The three drags fit
  // in the first level's few seconds of riding.
  const y = start.y - 120;
  const cases = [
    { name: 'one finger to the right', sign: +1, fingers: (i) => [{ id: 1, x: 150 + 20 * i, y }] },
    { name: 'one finger to the left', sign: -1, fingers: (i) => [{ id: 1, x: 250 - 20 * i, y }] },
    // The first finger down steers; a second one sweeping the other way, further, is ignored.
    { name: 'first finger right, second left', sign: +1,
      fingers: (i) => [{ id: 1, x: 150 + 16 * i, y }, ...(i > 0 ? [{ id: 2, x: 300 - 30 * i, y: y + 60 }] : [])] },
  ];
  let before = 0;
  for (const c of cases) {
    const steersBefore = events(game, 'steer').length;
    await touch(game, [...Array.from({ length: 6 }, (_, i) => c.fingers(i)), []]);
    await until(game, (g) => events(g, 'steer').length > steersBefore, 'a steer event after: ' + c.name, 20);
    const steer = events(game, 'steer').at(-1);
    assert.ok(Math.sign(steer.x - before) === c.sign && Math.abs(steer.x - before) > 0.1,
      c.name + ': the scooter went from x=' + before + ' to x=' + steer.x);
    before = steer.x;
  }
  await game.context.close();
});

test('sound plays through the browser\'s Web Audio once the player has touched the screen', async () => {
  const { game } = await startByTouch();
  // The button's click is the first sound; the touch is the gesture a browser waits for before it lets a page
  // make sound, so by now the game's audio device must be open and running.
  await until(game, (g) => events(g, 'sound').some((e) => e.name === 'button'), 'the button\'s sound', 10);
  const audio = await game.page.evaluate(() => {
    const sdl = window.Module && window.Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext.state : 'no audio context';
  });
  assert.equal(audio, 'running');
  await game.context.close();
});

test('a hidden page runs no frames and the game goes on from where it was once shown again', async () => {
  const game = await openPage(browser);
  await go(game, server.url, PLAY + 'trace=1');
  await until(game, startScreen, 'the start screen');
  const setHidden = (hidden) => game.page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const frames = () => game.page.evaluate(() => window.hopOn.frameTimes.length);
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  await setHidden(true);
  await until(game, (g) => events(g, 'pause').some((e) => e.hidden === true), 'the pause', 10);
  const atPause = await frames();
  await sleep(1500);
  // The one frame the browser may already have queued when the page went hidden.
  assert.ok(await frames() <= atPause + 1, 'frames ran while the page was hidden');
  await setHidden(false);
  await until(game, (g) => events(g, 'pause').some((e) => e.hidden === false), 'the resume', 10);
  // However slow the machine's frames, they come again.
  await game.page.waitForFunction((n) => window.hopOn.frameTimes.length > n + 3, { timeout: 20000 }, atPause);
  await game.context.close();
});

test('an autoplayed level reaches the win screen, and after a reload the saved level has advanced', async () => {
  const game = await openPage(browser);
  await go(game, server.url, PLAY + 'autoplay=1&levels=1&seed=7&trace=1');
  await until(game, (g) => events(g, 'level').length > 0, 'the first level');
  assert.equal(events(game, 'level')[0].number, 1, 'a fresh browser starts at level 1');
  await until(game, reached('Finish'), 'the win screen', 240);
  await until(game, (g) => events(g, 'save').some((e) => e.key === 'Level' && e.value === 1), 'the saved level');
  await game.page.waitForFunction(() => window.hopOn.exitCode !== null, { timeout: 60000 });
  assert.equal(await game.page.evaluate(() => window.hopOn.exitCode), 0);
  await persisted(game);

  await go(game, server.url, PLAY + 'trace=1');
  await until(game, (g) => events(g, 'level').length > 0, 'the level after the reload');
  assert.equal(events(game, 'level')[0].number, 2, 'the reload did not keep the finished level');
  // The counter's line comes in the same frame as the level's, but the console may hand it over a moment later.
  await until(game, (g) => events(g, 'counter').length > 0, 'the coin counter after the reload', 20);
  assert.ok(events(game, 'counter').some((e) => Number(e.text) > 0), 'the reload did not keep the coins');
  await game.context.close();
});

test('vibration follows the haptics switch: pulses of two lengths while on, none while off', async () => {
  const cases = [
    { name: 'on', switchOff: false },
    { name: 'off', switchOff: true },
  ];
  for (const c of cases) {
    const game = await openPage(browser);
    await go(game, server.url, PLAY + 'trace=1');
    await until(game, startScreen, c.name + ': the start screen');
    if (c.switchOff) {
      const button = await toPage(game, uiCentre('HapticButton'));
      await touch(game, [[{ id: 1, ...button }], []]);
      await until(game, (g) => events(g, 'save').some((e) => e.key === 'HapticEnabled' && e.value === 0), 'the switch saved off', 20);
      await persisted(game);
    }
    await go(game, server.url, PLAY + 'autoplay=1&levels=1&seed=7&trace=1');
    await until(game, reached('Finish'), c.name + ': the win screen', 240);
    const pulses = await game.page.evaluate(() => window.vibrations);
    assert.ok(events(game, 'pickup').length > 0, c.name + ': riders were picked up');
    if (c.switchOff) {
      assert.deepEqual(pulses, [], 'the switch is off but the phone vibrated');
    } else {
      assert.ok(pulses.length > 0, 'the switch is on but the phone never vibrated');
      assert.ok(new Set(pulses).size >= 2, 'light and medium impacts felt the same: ' + [...new Set(pulses)]);
    }
    await game.context.close();
  }
});

test('a damaged save in the browser storage is set aside and the progress restored from its backup', async () => {
  const game = await openPage(browser);
  await go(game, server.url, PLAY + 'autoplay=1&levels=1&seed=7&trace=1');
  await until(game, reached('Finish'), 'the win screen', 240);
  await game.page.waitForFunction(() => window.hopOn.exitCode !== null, { timeout: 60000 });
  await persisted(game);
  // Overwrite the live file in the page's copy and in the browser's database.
  await game.page.evaluate(() => new Promise((resolve, reject) => {
    FS.writeFile('/save/progress.db', 'this is not a database, it was cut short by a crash '.repeat(40));
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));

  await go(game, server.url, PLAY + 'trace=1');
  await until(game, (g) => events(g, 'level').length > 0, 'the level after the reload');
  assert.ok(game.log.some((l) => l.includes('was damaged')), 'no notice about the damaged save: ' + game.log.join('\n'));
  assert.equal(events(game, 'level')[0].number, 2, 'the progress was not restored from the backup');
  const files = await game.page.evaluate(() => FS.readdir('/save'));
  assert.ok(files.some((f) => f.startsWith('progress.db.damaged-')), 'the damaged file was not kept aside: ' + files);
  await game.context.close();
});

test('after the first visit the game starts with no server at all, from the service worker\'s copy', async () => {
  // A server of its own, stopped half-way, so nothing but the page's cache can answer the second visit.
  const own = await serve();
  const game = await openPage(browser);
  try {
    await go(game, own.url, PLAY + 'trace=1');
    await until(game, startScreen, 'the start screen');
    // The worker keeps every file of the build once it is installed.
    const kept = await game.page.evaluate(async () => {
      const waited = await Promise.race([navigator.serviceWorker.ready.then(() => true),
        new Promise((r) => setTimeout(() => r(false), 30000))]);
      if (!waited) return 'no service worker took the page';
      const files = async () => (await Promise.all((await caches.keys()).map(async (n) => (await caches.open(n)).keys()))).flat();
      for (let i = 0; i < 300; ++i) {
        if ((await files()).some((r) => r.url.endsWith('scooter.wasm'))) return 'kept';
        await new Promise((r) => setTimeout(r, 100));
      }
      return 'the worker kept no copy of the game';
    });
    assert.equal(kept, 'kept');
    own.stop();
    await go(game, own.url, PLAY + 'trace=1');
    await until(game, startScreen, 'the start screen without a server');
    assert.equal(await game.page.evaluate(() => window.hopOn.problem), '');
  } finally {
    own.stop();
    await game.context.close();
  }
});
