// The real game as its score server serves it, in Debian's headless Chromium at a phone's size,
// one browser for every step (its storage and service worker carried from step to step).
//   node tests/web/served.mjs BASE_URL OUT_DIR [STEP...]
// Steps (all by default, in this order):
//   pages     loading, menu, a run and the results page in English, Arabic and Japanese, and in
//             the English run touch swipes (the DevTools protocol's touch events) left and back
//   purchase  a run banks coins, SHOP and a buy by touch, then a reload reads the bank back
//   offline   with the service worker in charge, a reload with the network off reaches the menu
//   quit      a setting changed, QUIT, the closed page, Play again, the setting read back
//   names     players' names in a dozen scripts: characters no font of the chain draws
//   transfer  settings' EXPORT of a played profile downloaded, IMPORT of it into a new profile
//   awake     the screen wake lock at the menu, in a run and back home
//   notify    a due reminder with the notification permission granted
//   dpr       a 390x844 phone at a device pixel ratio of 3: the canvas's backing and viewports
// Screenshots go to OUT_DIR; lines "check: NAME ..." carry what the calling script checks.
// Exit code 0 when every step reached its pages; 1 on a time-out or a page error.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));

const [base, out, ...wanted] = process.argv.slice(2);
if (!base || !out) {
  console.error('usage: served.mjs BASE_URL OUT_DIR [STEP]...');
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
    }, [...NAMES, NO_FONT_HAS], NAME_FONTS);
    console.log(`check: glyphs fonts ${NAME_FONTS.length} names ${NAMES.length}`);
    for (const [k, v] of Object.entries(missing)) console.log(`check: glyphs missing ${v} ${k}`);
  },

  // Settings' EXPORT gives the saved progress as a download, IMPORT takes it back through the
  // browser's file chooser: a profile that never played gets the exporting one's bank.
  async transfer() {
    const before = await report(`seed=1&frames=6000&autoplay=1&data=exp&${NO_DIALOGS}`);
    console.log(`check: transfer exported ${before}`);
    const saved = path.join(out, 'downloads');
    fs.rmSync(saved, { recursive: true, force: true });
    fs.mkdirSync(saved, { recursive: true });
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: saved });
    await open(`data=exp&lang=EN&${NO_DIALOGS}`);
    await waitFor('menu', inMenu, 90);
    await sleep(4000);
    await tap(...SETTINGS);
    await sleep(1500);
    await tap(...EXPORT);
    const file = path.join(saved, 'quorvane-progress.store');
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
    if (!fs.existsSync(file)) throw new Error('EXPORT downloaded nothing');
    const own = await page.evaluate(() => Module.FS.readFile('/data/exp/progress.store').length);
    console.log(`check: transfer downloaded ${fs.statSync(file).size} bytes (the store's file ${own})`);
    await open(`data=imp&lang=EN&${NO_DIALOGS}`);
    await waitFor('menu', inMenu, 90);
    await sleep(4000);
    await tap(...SETTINGS);
    await sleep(1500);
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), tap(...IMPORT)]);
    await chooser.accept([file]);
    // The game starts its scene again with the progress it took.
    await sleep(1000);
    await waitFor('menu after the import', inMenu, 90);
    await sleep(2000);
    const after = await report('seed=2&frames=2&data=imp');
    console.log(`check: transfer imported ${after}`);
  },

  // A run holds the screen awake through the Wake Lock API and lets it go back at the menu.
  async awake() {
    await page.evaluateOnNewDocument(() => {
      const log = (window.qvWakeLog = []);
      if (!navigator.wakeLock) return;
      const request = navigator.wakeLock.request.bind(navigator.wakeLock);
      navigator.wakeLock.request = (type) => request(type).then((lock) => {
        log.push('held');
        lock.addEventListener('release', () => log.push('released'));
        return lock;
      }, (e) => { log.push(`refused ${e.name}`); throw e; });
    });
    await open(`data=awake&lang=EN&${NO_DIALOGS}`);
    await waitFor('menu', inMenu, 90);
    await sleep(4000);
    const atMenu = await page.evaluate(() => window.qvWakeLog.join(','));
    await tap(...PLAY);
    await sleep(3000);
    const inRun = await page.evaluate(() => window.qvWakeLog.join(','));
    await tap(...PAUSE);
    await sleep(1200);
    await tap(...PAUSE_HOME);
    await waitFor('lock let go at the menu', () => window.qvWakeLog.includes('released'), 20);
    const back = await page.evaluate(() => window.qvWakeLog.join(','));
    // QUIT from a run's pause: the closed page must not keep the screen on.
    await tap(...PLAY);
    await waitFor('the lock again', () => window.qvWakeLog.length === 3, 20);
    await sleep(3000);  // the pause button answers once the run is under way
    await tap(...PAUSE);
    await sleep(1200);
    await tap(...PAUSE_SETTINGS);
    await sleep(1500);
    await tap(...QUIT);
    await waitFor('closed page', () => document.documentElement.dataset.closed === '0', 30);
    await sleep(500);
    const quit = await page.evaluate(() => window.qvWakeLog.slice(3).join(','));
    console.log(`check: awake menu=[${atMenu}] run=[${inRun}] home=[${back}] quit=[${quit}]`);
  },

  // A reminder that falls due is shown through the Notification API once the player allowed it.
  async notify() {
    await browser.defaultBrowserContext().overridePermissions(base, ['notifications']);
    await page.evaluateOnNewDocument(() => {
      const Real = window.Notification;
      if (!Real) return;
      window.qvShown = [];
      window.Notification = new Proxy(Real, {
        construct(target, args) {
          window.qvShown.push(`${args[0]}|${(args[1] && args[1].body) || ''}`);
          return Reflect.construct(target, args);
        },
        get(target, key) {
          const v = target[key];
          return typeof v === 'function' ? v.bind(target) : v;
        },
      });
    });
    await open(`data=note&lang=EN&${NO_DIALOGS}`);
    await waitFor('menu', inMenu, 90);
    const permission = await page.evaluate(() => Notification.permission);
    // The reminder the game set at its start, made due now (the game looks once a second).
    await page.evaluate(() => Module.FS.writeFile('/data/note/reminder.txt',
      'id=1\ndue=1\nrepeat=0\ntitle=Come back\nmessage=The track is waiting\ncolour=\nicon=\ninexact=0\n'));
    await waitFor('a notification', () => window.qvShown.length > 0, 15).catch(() => {});
    const shown = await page.evaluate(() => window.qvShown.join(';'));
    console.log(`check: notify permission=${permission} shown=[${shown}]`);
    await browser.defaultBrowserContext().clearPermissionOverrides();
  },

  // A phone's screen: 390x844 CSS pixels at a device pixel ratio of 3. The canvas is backed by
  // device pixels, the 3D layer is drawn smaller (the render scale's cap) and the HUD at full size.
  async dpr() {
    const phone = await browser.newPage();
    try {
      await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await phone.evaluateOnNewDocument(() => {
        // Every viewport the game draws into, with how many times.
        const seen = (window.qvViewports = {});
        const viewport = WebGL2RenderingContext.prototype.viewport;
        WebGL2RenderingContext.prototype.viewport = function (x, y, w, h) {
          seen[`${w}x${h}`] = (seen[`${w}x${h}`] || 0) + 1;
          return viewport.call(this, x, y, w, h);
        };
      });
      let drawable = '';
      phone.on('console', (m) => { const d = /window \S+ \(drawable \S+\)/.exec(m.text()); if (d) drawable = d[0]; });
      await phone.goto(`${base}/index.html?data=dpr&lang=EN&${NO_DIALOGS}`, { waitUntil: 'domcontentloaded' });
      const deadline = Date.now() + 90000;
      while (!(await phone.evaluate(inMenu)) && Date.now() < deadline) await sleep(100);
      await sleep(4000);
      await phone.evaluate(() => { for (const k in window.qvViewports) delete window.qvViewports[k]; });
      await sleep(1000);
      const m = await phone.evaluate(() => ({
        backing: `${canvas.width}x${canvas.height}`,
        css: `${canvas.clientWidth}x${canvas.clientHeight}`,
        ratio: devicePixelRatio,
        viewports: Object.keys(window.qvViewports).sort().join(','),
      }));
      await phone.screenshot({ path: `${out}/dpr3-menu.png` });
      console.log(`check: dpr ratio=${m.ratio} css=${m.css} backing=${m.backing} viewports=${m.viewports} ${drawable}`);
    } finally {
      await phone.close();
    }
  },
};

// Names in the scripts players write (a few characters of each), and a text no font has.
const NAMES = ['Ёжик', 'Ψυχή', 'Đặng', 'שרה', 'زينب', 'ヴィクトリア', '龘靐鬱', '김민준', 'สมชาย', 'नमस्ते', 'ნინო', 'Անի'];
const NO_FONT_HAS = '\uE000\uE001';
// Fonts labels are drawn in: Latin languages' regular and bold, Arabic's bold, Japanese's bold
// title and its regular text.
const NAME_FONTS = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf', 'NotoSansArabic-Bold.ttf',
  'NotoSansCJK-Bold.ttc#0|wqy-microhei.ttc', 'wqy-microhei.ttc'];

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
const REDUCE_MOTION = [352, 498];
const QUIT = [334, 678];
const EXPORT = [146, 742];
const IMPORT = [334, 742];
const AGAIN = [240, 503];
// In a run: the pause button, and the pause dialog's way home.
const PAUSE = [42, 42];
const PAUSE_HOME = [240, 466];
const PAUSE_SETTINGS = [240, 548];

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
