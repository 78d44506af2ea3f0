// Plays the page in headless Chromium (its software renderer) with real mouse and key events,
// and fails unless: the canvas shows the field within 10 s, like the native runner's frame of
// the start; a click fires a ball; the sound device opens and its voices play; the right button
// and Escape pause with the menu where the native runner has it; F1 steps and F2 continues;
// "Continue" goes on; a resize keeps 4:3; "End game" ends the game and the page says so; and
// the console has no error.
//   node page_test.js URL NATIVE_DIR DOWNLOAD_DIR
// NATIVE_DIR (served under URL as native/) holds the native runner's start.png and pause.png
// (640 x 480), menu.json and list.json, the pause menu's and its display-mode list's rectangles
// from its trace. The page is opened with ?record: the recording it offers when the game ends
// lands in DOWNLOAD_DIR.
'use strict';
const puppeteer = require('puppeteer-core');
const fs = require('fs');
const path = require('path');

const [url, nativeDir, downloads] = process.argv.slice(2);
const menu = JSON.parse(fs.readFileSync(path.join(nativeDir, 'menu.json'), 'utf8'));
const list = JSON.parse(fs.readFileSync(path.join(nativeDir, 'list.json'), 'utf8'));
const failures = [];
const errors = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The pixels of a PNG (a file's data URL), decoded by the browser.
async function pixels(page, png) {
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return {width: img.width, height: img.height,
      data: Array.from(g.getImageData(0, 0, img.width, img.height).data)};
  }, 'data:image/png;base64,' + Buffer.from(png).toString('base64'));
}

// The canvas as the page shows it, kept as page-NAME.png beside the native pictures' folder.
async function canvasShot(page, name) {
  const box = await (await page.$('#canvas')).boundingBox();
  const shot = await page.screenshot({clip: {x: box.x, y: box.y, width: box.width, height: box.height}});
  if (name) fs.writeFileSync(path.join(nativeDir, '..', '..', `page-${name}.png`), shot);
  return shot;
}

// Whether a pixel is left out of the comparisons: the frame-rate counter and the profiler's
// bar show real time in the page and none in the runner.
function masked(width, height, x, y) {
  return (y < 32 && x >= width - 160) || y >= height - 16;
}

function difference(a, i, b, j) {
  let d = 0;
  for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(a.data[i + k] - b.data[j + k]));
  return d;
}

// How the page's picture compares with the runner's (WebGL on the browser's rasteriser against
// GL on Mesa's): the share of pixels within 8 levels of the same pixel, and the share within
// 32 levels of some pixel at most one pixel away (an edge or a texel a step off). Measured on
// the start: 96.8% and 99.9%.
function similarity(a, b) {
  if (a.width !== b.width || a.height !== b.height) return {same: 0, near: 0};
  let same = 0, near = 0, counted = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (masked(a.width, a.height, x, y)) continue;
      const i = 4 * (y * a.width + x);
      ++counted;
      if (difference(a, i, b, i) <= 8) ++same;
      let best = 255;
      for (let dy = -1; dy <= 1 && best > 32; ++dy)
        for (let dx = -1; dx <= 1 && best > 32; ++dx) {
          const u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= a.width || v >= a.height) continue;
          best = Math.min(best, difference(a, i, b, 4 * (v * a.width + u)));
        }
      if (best <= 32) ++near;
    }
  }
  return {same: same / counted, near: near / counted};
}

// The share of the runner's text pixels (every channel at least 0xE0) in a rectangle that the
// page has within 48 levels at the same place or a pixel away, and how many there are: the
// overlay in place. (The browser's rasteriser snaps vertices to a coarser grid, so its glyphs
// are filtered a little softer: measured, 86% of the text pixels match at the same place.)
function textInPlace(page, native, x0, y0, x1, y1) {
  let text = 0, kept = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = 4 * (y * native.width + x);
      if (native.data[i] < 0xE0 || native.data[i + 1] < 0xE0 || native.data[i + 2] < 0xE0) continue;
      ++text;
      let best = 255;
      for (let dy = -1; dy <= 1; ++dy)
        for (let dx = -1; dx <= 1; ++dx)
          best = Math.min(best, difference(native, i, page, 4 * ((y + dy) * native.width + x + dx)));
      if (best <= 48) ++kept;
    }
  return {share: text ? kept / text : 0, text};
}

// Pixels that differ by more than 24 levels inside a rectangle.
function changed(a, b, x0, y0, x1, y1) {
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = 4 * (y * a.width + x);
      if (difference(a, i, b, i) > 24) ++n;
    }
  return n;
}

(async () => {
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required']});
  try {
    const page = await browser.newPage();
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    // The canvas's box is then 640 x 480, the game's window: screenshots are its pixels.
    await page.setViewport({width: 640, height: 522});
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    const started = Date.now();
    await page.goto(url + '?record');
    const nativeStart = await pixels(page, fs.readFileSync(path.join(nativeDir, 'start.png')));
    const nativePause = await pixels(page, fs.readFileSync(path.join(nativeDir, 'pause.png')));
    let start = null, best = {same: 0, near: 0};
    while (Date.now() - started < 10000) {
      await sleep(250);
      start = await pixels(page, await canvasShot(page, 'start'));
      best = similarity(start, nativeStart);
      if (best.same > 0.9 && best.near > 0.99) break;
    }
    check(best.same > 0.9 && best.near > 0.99, `the field is shown within 10 s as the runner ` +
      `draws it (${(100 * best.same).toFixed(1)}% of the pixels within 8 levels, ` +
      `${(100 * best.near).toFixed(2)}% within 32 a pixel away; ${Date.now() - started} ms)`);
    const caption = textInPlace(start, nativeStart, 0, 380, 200, 464);
    check(caption.text > 200 && caption.share > 0.95, `the caption is in place ` +
      `(${(100 * caption.share).toFixed(1)}% of its ${caption.text} text pixels)`);

    // A click fires a ball from the launcher towards the point: the field changes there.
    await page.mouse.move(420, 200);
    await sleep(200);
    const before = await pixels(page, await canvasShot(page, 'before'));
    await page.mouse.down();
    await sleep(60);
    await page.mouse.up();
    await sleep(150);
    const after = await pixels(page, await canvasShot(page, 'after'));
    const moved = changed(before, after, 0, 32, 640, 464);
    check(moved > 200, `a click fires a ball (${moved} pixels of the field changed)`);

    // The sound device opens on the page's Web Audio, and the game's voices play: some OpenAL
    // source is playing while the balls hit the field.
    let voices = null;
    for (let i = 0; i < 30 && !(voices && voices.playing > 0); ++i) {
      if (i % 5 === 0) {
        await page.mouse.click(200 + 40 * (i % 7), 150 + 20 * (i % 5));
      }
      await sleep(100);
      voices = await page.evaluate(() => {
        if (typeof AL === 'undefined' || !AL.currentCtx) return null;
        const sources = Object.values(AL.currentCtx.sources);
        return {audio: AL.currentCtx.audioCtx.state, sources: sources.length,
          playing: sources.filter((s) => s.state === 0x1012 /* AL_PLAYING */).length};
      });
    }
    check(voices && voices.sources > 0 && voices.playing > 0, `the sound device opens and its ` +
      `voices play (${voices ? `${voices.playing} of ${voices.sources} sources playing, ` +
      `Web Audio ${voices.audio}` : 'no OpenAL context'})`);

    // The right button pauses with the menu where the runner has it.
    await page.mouse.click(320, 240, {button: 'right'});
    await sleep(500);
    const paused = await pixels(page, await canvasShot(page, 'paused'));
    const m = menu;
    const menuText = textInPlace(paused, nativePause, m.x, m.y, m.x + m.width, m.y + m.height);
    check(menuText.text > 500 && menuText.share > 0.95, `the right button pauses with the menu ` +
      `in place (${(100 * menuText.share).toFixed(1)}% of its ${menuText.text} text pixels)`);

    // Paused, the balls stand still; F2 goes on.
    await sleep(300);
    const still = await pixels(page, await canvasShot(page, 'still'));
    const stillChanged = changed(paused, still, 260, 120, 620, 400);
    check(stillChanged < 50, `paused, nothing moves (${stillChanged} pixels changed)`);
    await page.keyboard.press('F2');
    await sleep(400);
    const going = await pixels(page, await canvasShot(page, 'going'));
    const goingChanged = changed(still, going, 0, 120, 640, 460);
    const menuGone = changed(still, going, m.x, m.y, m.x + m.width, m.y + m.height);
    check(goingChanged > 100 && menuGone > 500,
      `F2 continues (${goingChanged} pixels moved, the menu's ${menuGone} gone)`);

    // Escape pauses too (a ball in flight); F1 steps it one tick, and it stays; "Continue"
    // goes on.
    await page.mouse.click(420, 200);
    await sleep(120);
    await page.keyboard.press('Escape');
    await sleep(400);
    const escaped = await pixels(page, await canvasShot(page, 'escaped'));
    const menuBack = changed(going, escaped, m.x, m.y, m.x + m.width, m.y + m.height);
    check(menuBack > 500, `Escape pauses with the menu (${menuBack} pixels)`);
    await page.keyboard.press('F1');
    await sleep(300);
    const stepped = await pixels(page, await canvasShot(page, 'stepped'));
    await sleep(300);
    const stayed = await pixels(page, await canvasShot(page, 'stayed'));
    const step = changed(escaped, stepped, 0, m.y + m.height, 640, 448);
    const rest = changed(stepped, stayed, 0, m.y + m.height, 640, 448);
    check(step > 10 && rest < 10, `F1 steps one tick (${step} pixels), then nothing moves (${rest})`);
    const row = m.height / (m.rows + 1);
    await page.mouse.click(m.x + 40, Math.round(m.y + row * 1.5));
    await sleep(400);
    const continued = await pixels(page, await canvasShot(page, 'continued'));
    const menuAway = changed(stayed, continued, m.x, m.y, m.x + m.width, m.y + m.height);
    check(menuAway > 500, `"Continue" closes the menu (${menuAway} pixels)`);

    // A resize keeps the canvas at 4:3.
    for (const [w, h] of [[1000, 560], [500, 700]]) {
      await page.setViewport({width: w, height: h});
      await sleep(200);
      const box = await (await page.$('#canvas')).boundingBox();
      check(Math.abs(box.width / box.height - 4 / 3) < 0.01 && box.width <= w && box.height <= h,
        `a ${w} x ${h} window shows the canvas at 4:3 (${box.width} x ${box.height})`);
    }
    await page.setViewport({width: 640, height: 522});
    await sleep(300);

    // "End game" ends the game: the page says so.
    await page.mouse.click(320, 240, {button: 'right'});
    await sleep(400);
    await page.mouse.click(m.x + 40, Math.round(m.y + row * 2.5));
    await sleep(600);
    const status = await page.$eval('#status', (e) => e.textContent);
    check(status === 'The game has ended.', `"End game" ends the game (the page says "${status}")`);
    const recording = path.join(downloads, 'kulo01-recording.txt');
    for (let i = 0; i < 50 && !fs.existsSync(recording); ++i) await sleep(100);
    check(fs.existsSync(recording), 'the recording is offered as a download at the end');

    // In a page of its own: the display-mode list's second entry, the screen's size, is the
    // page's full screen, with the canvas drawing at that size.
    const again = await browser.newPage();
    again.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    again.on('pageerror', (e) => errors.push(e.message));
    await again.setViewport({width: 640, height: 522});
    await again.goto(url);
    await again.waitForFunction(() => document.getElementById('status').textContent === '',
      {timeout: 10000});
    await sleep(500);
    const box = await (await again.$('#canvas')).boundingBox();
    const canvasSize = () => again.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height];
    });
    const firstRun = await canvasSize();
    await again.mouse.click(box.x + 320, box.y + 240, {button: 'right'});
    await sleep(400);
    const listRow = list.height / (list.visible + 1);
    await again.mouse.click(box.x + m.x + 40, box.y + Math.round(m.y + row * 3.5));
    await sleep(400);
    await again.mouse.click(box.x + list.x + 40, box.y + Math.round(list.y + listRow * 2.5));
    await sleep(800);
    const full = await again.evaluate(() => {
      const c = document.getElementById('canvas');
      return {on: document.fullscreenElement === c, width: c.width, height: c.height,
        screen: [screen.width, screen.height]};
    });
    check(full.on && full.width === full.screen[0] && full.height === full.screen[1],
      `the screen's mode from the menu is the page's full screen (${full.on ? 'full screen' :
        'not full screen'}, the canvas ${full.width} x ${full.height} on a ${full.screen[0]} x ` +
      `${full.screen[1]} screen)`);

    // The settings are kept in the page's local storage: the game ended in full screen comes
    // back in its mode (the page itself may not ask for full screen without a click, so the
    // canvas draws at the mode's size in its box); with the storage cleared, or holding a
    // damaged value, it starts at its first-run size.
    // Escape closes the list, the menu stays: "End game", where the canvas shows it now (the
    // layout scales with the mode's width; full screen draws the canvas letterboxed, as large
    // as it fits).
    await again.keyboard.press('Escape');
    await sleep(400);
    const endAt = await again.evaluate((x, y) => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      const scale = Math.min(r.width / c.width, r.height / c.height), layout = c.width / 640;
      return [r.left + (r.width - c.width * scale) / 2 + x * layout * scale,
        r.top + (r.height - c.height * scale) / 2 + y * layout * scale];
    }, m.x + 40, Math.round(m.y + row * 2.5));
    await again.mouse.click(endAt[0], endAt[1]);
    await sleep(800);
    const ended = await again.$eval('#status', (e) => e.textContent);
    const kept = await again.evaluate(() => localStorage.getItem('kulo01.settings'));
    check(ended === 'The game has ended.' && /^fullscreen /m.test(kept || ''),
      `ended in full screen ("${ended}"), the page keeps the settings (${JSON.stringify(kept)})`);
    const canvasAfter = async (prepare) => {
      await again.evaluate(prepare);
      await again.reload();
      await again.waitForFunction(() => document.getElementById('status').textContent === '',
        {timeout: 10000});
      await sleep(800);
      return canvasSize();
    };
    const back = await canvasAfter(() => {});
    check(back[0] === full.screen[0] && back[1] === full.screen[1],
      `reloaded, the game is back in the screen's mode (the canvas ${back.join(' x ')})`);
    for (const [what, prepare] of [['cleared', () => localStorage.clear()],
      ['damaged', () => localStorage.setItem('kulo01.settings', 'fullscreen 800 600 32 7\n')],
      ['too long', () => localStorage.setItem('kulo01.settings', '#'.repeat(5000))]]) {
      const first = await canvasAfter(prepare);
      check(first[0] === firstRun[0] && first[1] === firstRun[1],
        `with the local storage ${what}, the game starts at its first-run size (the canvas ` +
        `${first.join(' x ')})`);
    }
    // A remembered field is the one the game starts on.
    const octagon = await pixels(again, await canvasShot(again, 'octagon'));
    await canvasAfter(() => localStorage.setItem('kulo01.settings', 'field pillars\n'));
    const pillars = await pixels(again, await canvasShot(again, 'pillars'));
    const other = changed(octagon, pillars, 0, 32, octagon.width, octagon.height - 32);
    check(other > 5000, `a remembered field is the one the game starts on (${other} pixels)`);
    await again.close();

    // Full screen left from the page's side (the browser's Esc, which never reaches the game):
    // the game goes back to its windowed entry as the menu's would, the canvas at its windowed
    // size, and ends with the settings saying windowed; the game's own Escape still closes the
    // list.
    const leave = await browser.newPage();
    leave.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    leave.on('pageerror', (e) => errors.push(e.message));
    await leave.setViewport({width: 640, height: 522});
    await leave.goto(url);
    await leave.waitForFunction(() => document.getElementById('status').textContent === '',
      {timeout: 10000});
    await sleep(500);
    const leaveBox = await (await leave.$('#canvas')).boundingBox();
    const windowed = await leave.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height];
    });
    await leave.mouse.click(leaveBox.x + 320, leaveBox.y + 240, {button: 'right'});
    await sleep(400);
    await leave.mouse.click(leaveBox.x + m.x + 40, leaveBox.y + Math.round(m.y + row * 3.5));
    await sleep(400);
    await leave.mouse.click(leaveBox.x + list.x + 40,
      leaveBox.y + Math.round(list.y + listRow * 2.5));
    await sleep(800);
    const entered = await leave.evaluate(() => document.fullscreenElement !== null);
    await leave.evaluate(() => document.exitFullscreen());
    await sleep(800);
    const left = await leave.evaluate(() => {
      const c = document.getElementById('canvas');
      return {on: document.fullscreenElement !== null, width: c.width, height: c.height};
    });
    check(entered && !left.on && left.width === windowed[0] && left.height === windowed[1],
      `full screen left from the page takes the game back to its window (${entered ? 'entered' :
        'never entered'}, ${left.on ? 'still full screen' : 'left'}, the canvas ` +
      `${left.width} x ${left.height}, windowed ${windowed.join(' x ')})`);
    await leave.keyboard.press('Escape');
    await sleep(400);
    await leave.mouse.click(leaveBox.x + m.x + 40, leaveBox.y + Math.round(m.y + row * 2.5));
    await sleep(800);
    const leftEnd = await leave.$eval('#status', (e) => e.textContent);
    const leftKept = await leave.evaluate(() => localStorage.getItem('kulo01.settings'));
    check(leftEnd === 'The game has ended.' && !/^fullscreen /m.test(leftKept || '') &&
      /^window /m.test(leftKept || ''),
      `ended after leaving full screen ("${leftEnd}"), the settings say windowed ` +
      `(${JSON.stringify(leftKept)})`);
    await leave.close();
  } finally {
    await browser.close();
  }
  check(errors.length === 0, `no error on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  process.exit(failures.length ? 1 : 0);
})().catch((e) => {
  console.log(`FAIL ${e.stack || e}`);
  process.exit(1);
});
