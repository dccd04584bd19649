// The real game as its score server serves it, in Debian's headless Chromium at a phone's size,
// one browser for every step (its storage and service worker carried from step to step).
//   node tests/web/served.mjs BASE_URL OUT_DIR [STEP...]
// Steps (all by default, in this order):
//   pages     loading, menu, a run and the results page in English, Arabic and Japanese, and in
//             the English run touch swipes (the DevTools protocol's touch events) left and back
//   purchase  a run banks coins, SHOP and a buy by touch, then a reload reads the bank back
//   offline   with the service worker in charge, a reload with the network off reaches the menu
// Screenshots go to OUT_DIR; lines "check: NAME ..." carry what the calling script checks.
// Exit code 0 when every step reached its pages; 1 on a time-out or a page error.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));

const [base, out, ...wanted] = process.argv.slice(2);
if (!base || !out) {
  console.error('usage: served.mjs BASE_URL OUT_DIR [pages|purchase|offline|swipes]...');
  process.exit(2);
}
const steps = wanted.length ? wanted : ['pages', 'purchase', 'offline'];
const W = 480, H = 800;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox',
         '--no-first-run', '--disable-extensions', `--window-size=${W},${H}`],
});
let failure = null;
const page = await browser.newPage();
await page.setViewport({ width: W, height: H, hasTouch: true });
page.on('pageerror', (e) => { failure = `page error: ${e.message}`; });
// "web: N frames ..." is the main loop's last word: it has ended.
let loopEnded = false;
page.on('console', (m) => {
  if (/^web: \d+ frames/.test(m.text())) loopEnded = true;
  if (/^report |^web: /.test(m.text())) console.log(`console: ${m.text()}`);
});
const cdp = await page.createCDPSession();
// The game's score routes: asked of the server the page came from, with no server= in the address.
let scoreRequests = 0;
page.on('request', (r) => { if (r.method() === 'POST' && r.url().startsWith(`${base}/`)) scoreRequests++; });

async function waitFor(what, test, seconds) {
  const deadline = Date.now() + seconds * 1000;
  while (!failure) {
    if (await page.evaluate(test).catch(() => false)) return;
    if (Date.now() > deadline) throw new Error(`${what}: not reached in ${seconds} s`);
    await sleep(50);
  }
  throw new Error(failure);
}
const scene = () => document.documentElement.dataset.scene || '';
const inMenu = () => document.documentElement.dataset.scene === 'MainGame';
const reported = () => document.title.startsWith('report ') || document.title.startsWith('quorvane: ');

async function open(query, seconds = 90) {
  await page.goto(`${base}/index.html?${query}`, { waitUntil: 'domcontentloaded', timeout: seconds * 1000 });
}
async function shot(name) {
  await page.screenshot({ path: `${out}/${name}.png` });
}
// A counted run's report line (it is the title once the run is over).
async function report(query) {
  await open(query);
  await waitFor(`report of ${query}`, reported, 240);
  return page.title();
}
async function touch(type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}
async function tap(x, y) {
  await touch('touchStart', x, y);
  await sleep(60);
  await touch('touchEnd', x, y);
}
// A quick stroke over a third of the screen, as a thumb flicks.
async function swipe(dx, dy) {
  const x0 = W / 2, y0 = H * 0.6;
  await touch('touchStart', x0, y0);
  for (let i = 1; i <= 6; i++) {
    await sleep(16);
    await touch('touchMove', x0 + (dx * W * i) / 18, y0 + (dy * H * i) / 18);
  }
  await touch('touchEnd', 0, 0);
}

const run = {
  async pages() {
    for (const lang of ['EN', 'SA', 'JP']) {
      const profile = `lang${lang}`;
      await open(`lang=${lang}&data=${profile}&${NO_DIALOGS}`);
      // The game's loading scene: drawn before the menu's scene takes over.
      await waitFor('loading scene', () => document.documentElement.dataset.scene, 90);
      await sleep(300);
      await shot(`loading-${lang}`);
      await waitFor('menu', inMenu, 90);
      // The menu's buttons come in once the camera has settled behind the runner.
      await sleep(4000);
      await shot(`menu-${lang}`);
      await tap(...PLAY);
      await sleep(3000);
      await shot(`run-${lang}`);
      if (lang === 'EN') await swipes();
      await open(`lang=${lang}&data=${profile}&page=results-run&page-score=4321&page-coins=87`);
      await waitFor('results', inMenu, 90);
      await sleep(3500);
      await shot(`results-${lang}`);
      console.log(`check: pages ${lang} scene=${await page.evaluate(scene)}`);
    }
  },

  async purchase() {
    // No server for this profile at all: a day's mission saved by its run would open over SHOP.
    const before = await report(`seed=1&frames=6000&autoplay=1&data=buy&${NO_DIALOGS}`);
    console.log(`check: purchase before ${before}`);
    await open(`data=buy&lang=EN&${NO_DIALOGS}`);
    await waitFor('menu', inMenu, 90);
    await sleep(4000);
    await tap(...SHOP);
    await sleep(2500);
    await shot('shop');
    await tap(...BUY);
    await sleep(2000);
    await shot('bought');
    // A new page load (the tab closed and opened again) reads the saved store back.
    const after = await report('seed=2&frames=2&data=buy');
    console.log(`check: purchase after ${after}`);
  },

  async offline() {
    await open('data=off');
    await waitFor('menu', inMenu, 90);
    // Installed and in charge of the page: what a second visit needs.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitFor('service worker in charge', () => !!navigator.serviceWorker.controller, 30);
    await page.setOfflineMode(true);
    try {
      await page.reload({ waitUntil: 'domcontentloaded' });
      await waitFor('menu offline', inMenu, 90);
      await sleep(2500);
      await shot('offline-menu');
      console.log(`check: offline scene=${await page.evaluate(scene)}`);
    } finally {
      await page.setOfflineMode(false);
    }
  },

  // QUIT in the settings: the game's loop ends, what it saved is written out first, and the page
  // shows that the game is closed with a way to play again (no frozen last frame).
  async quit() {
    await open(`data=quit&lang=EN&${NO_DIALOGS}`);
    await waitFor('menu', inMenu, 90);
    await sleep(4000);
    await tap(...SETTINGS);
    await sleep(1500);
    await tap(...REDUCE_MOTION);  // changed just before QUIT: must be on disk after it
    await sleep(300);
    await tap(...QUIT);
    await waitFor('closed screen', () => document.documentElement.dataset.closed === '0', 30);
    const state = await page.evaluate(() => ({
      shown: getComputedStyle(document.getElementById('closed')).display !== 'none',
      canvas: getComputedStyle(document.getElementById('canvas')).visibility,
    }));
    await sleep(500);
    await shot('closed');
    console.log(`check: quit shown=${state.shown} canvas=${state.canvas} loop=${loopEnded}`);
    await tap(...AGAIN);
    await waitFor('the menu again', () => document.documentElement.dataset.scene === 'MainGame' &&
      !document.documentElement.dataset.closed, 90);
    const store = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile('/data/quit/progress.store')));
    console.log(`check: quit kept ${/SaveReduceMotion\D*1/.test(store) ? 'reduce-motion' : 'nothing'}`);
  },

  // Players' names in scripts the game's own texts never use: every character has a glyph in
  // some font of the name font's fallback chain as packed for the web (the box otherwise).
  async names() {
    await open(`data=names&lang=EN&${NO_DIALOGS}&show=race&rival=${encodeURIComponent(NAMES.join(' '))}`);
    await waitFor('menu', inMenu, 90);
    await sleep(4000);
    await shot('names');
    const missing = await page.evaluate((names, fonts) => {
      const out = {};
      for (const f of fonts)
        for (const n of names) out[`${f} ${n}`] = Module.ccall('qv_glyphs_missing', 'number', ['string', 'string'], [f, n]);
      return out;
    }, [...NAMES, NO_FONT_HAS], ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf', 'wqy-microhei.ttc', 'NotoSansArabic-Bold.ttf']);
    for (const [k, v] of Object.entries(missing)) console.log(`check: glyphs missing ${v} ${k}`);
  },
};

// Names in the scripts players write (a few characters of each), and a text no font has.
const NAMES = ['Ёжик', 'Ψυχή', 'Đặng', 'שרה', 'زينب', 'ヴィクトリア', '龘靐鬱', '김민준', 'สมชาย', 'नमस्ते', 'ნინო', 'Անի'];
const NO_FONT_HAS = '\uE000\uE001';

// The day's mission and challenge, from a server that answers, open dialogs over the menu's
// buttons: the steps that tap them point the game at a closed port (the results pages and the
// offline step keep the server the page came from).
const NO_DIALOGS = 'server=http%3A%2F%2F127.0.0.1%3A9';
// Where the buttons are on the 480x800 menu and shop (found from their screenshots).
const PLAY = [240, 715];
const SHOP = [418, 370];
const BUY = [400, 292];  // the hoverboard, 300 coins
const SETTINGS = [418, 605];
// In the settings dialog, and the page's own button once the game is closed.
const REDUCE_MOTION = [352, 518];
const QUIT = [334, 644];
const EXPORT = [146, 708];
const IMPORT = [334, 708];
const AGAIN = [240, 503];

// Where the rails are across the bottom of a screenshot (tests/web/rails_x.py): about the middle
// in the middle lane, well left of it in the left lane, right of it in the right one.
function railsX(file) {
  return Number(execFileSync('python3', [path.join(here, 'rails_x.py'), file]).toString());
}
// During a run: left, then right back to the middle (the next lesson asks for a jump). The first run's lessons hold the runner until the move
// they ask for and take no move before they show, so each swipe is made again until the runner
// has moved (a few tries); the lane each screenshot shows is printed for the calling script.
async function swipes() {
  let x = railsX(`${out}/run-EN.png`);
  const seen = [x];
  // Moved: the rails are well away from where they were (which way depends on the scenery's paint).
  const away = (from) => (now) => Math.abs(now - from) > 40;
  const moves = [['left', -1, away(x)], ['right', 1, null]];
  for (const [i, [name, dx, moved]] of moves.entries()) {
    const file = `${out}/swipe-${i + 1}-${name}.png`;
    for (let tries = 0; tries < 5; tries++) {
      await swipe(dx, 0);
      await sleep(800);
      await page.screenshot({ path: file });
      x = railsX(file);
      if (moved ? moved(x) : Math.abs(x - seen[0]) <= 20) break;  // back in the middle lane
    }
    seen.push(x);
  }
  console.log(`check: rails ${seen.join(' ')}`);
}

try {
  for (const s of steps) {
    if (!run[s]) throw new Error(`no step ${s}`);
    const t0 = Date.now();
    await run[s]();
    console.log(`step ${s}: ${Date.now() - t0} ms`);
  }
} catch (e) {
  failure = failure || e.message;
} finally {
  console.log(`check: score requests ${scoreRequests}`);
  await browser.close();
}
if (failure) {
  console.error(`served: ${failure}`);
  process.exit(1);
}
