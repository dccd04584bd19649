// Checks the page around the game in Debian's headless Chromium, at a phone's size, against a
// served folder holding the stand-in game (tests/web/shell.sh puts it together):
// the page loads and its loading bar moves, the stand-in starts with what the page handed it,
// a score route answers through the page, the service worker installs, and with the network
// off a reload still starts the game; the pause and sync hooks reach the game.
//   node tests/web/shell.mjs URL [--out shot.png] [--timeout 60]
// Exit code 0 when every check held; each failure is printed.
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const url = args.find((a) => !a.startsWith('--'));
const opt = (name, def) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : def;
};
if (!url) {
  console.error('usage: shell.mjs URL [--out PNG] [--timeout S]');
  process.exit(2);
}
const timeout = Number(opt('--timeout', 60)) * 1000;
const out = opt('--out', null);
const READY = /^standin: ready add=42 data=(\d+) gl=/;

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
  if (!ok) failures.push(what);
}

async function waitTitle(page, re) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const title = await page.title();
    if (re.test(title)) return title;
    if (/^standin: abort/.test(title) || Date.now() > deadline) return title;
    await new Promise((r) => setTimeout(r, 50));
  }
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox',
         '--no-first-run', '--disable-extensions', '--window-size=390,844'],
});
const started = Date.now();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  // Every value the loading bar shows, as it shows it.
  await page.evaluateOnNewDocument(() => {
    window.qvBar = [];
    new MutationObserver((list) => {
      for (const m of list) window.qvBar.push(Number(m.target.getAttribute('aria-valuenow')));
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuenow'] });
  });

  const first = await page.goto(url, { waitUntil: 'load', timeout });
  check(first && first.ok(), `the page loads (${first && first.status()})`);
  const title = await waitTitle(page, READY);
  const m = READY.exec(title);
  check(m !== null, `the stand-in starts with the wasm and data the page handed over (title "${title}")`);
  const bar = await page.evaluate(() => window.qvBar);
  const between = bar.filter((v) => v > 0 && v < 95);
  check(between.length >= 2 && bar[bar.length - 1] === 100,
        `the loading bar moves through the download to the end (${between.length} steps between, ends at ${bar[bar.length - 1]})`);
  check(bar.every((v, i) => i === 0 || v >= bar[i - 1]), 'the loading bar never goes back');
  check(await page.$eval('#loading', (e) => e.classList.contains('done')), 'the loading screen goes once the game runs');

  const scores = await page.evaluate(() =>
    fetch('GetScoreQV.php', { method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
                              body: 'table=useQuorvane&limit=5' }).then((r) => r.text()));
  check(scores === 'null', `a score route answers the page on the same port ("${scores}")`);

  // Ready once a worker is active; it may still be activating (a busy machine): wait for that too.
  const sw = await page.evaluate(() =>
    navigator.serviceWorker.ready.then((r) => {
      const w = r.active;
      if (!w || w.state === 'activated') return w && w.state;
      return new Promise((done) => {
        w.addEventListener('statechange', () => { if (w.state !== 'activating') done(w.state); });
        setTimeout(() => done(w.state), 20000);
      });
    }));
  check(sw === 'activated', `the service worker installs (${sw})`);
  const cached = await page.evaluate(async () => {
    const keys = await caches.keys();
    const cache = await caches.open(keys.find((k) => k.startsWith('quorvane-')));
    return { keys, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  });
  check(cached.keys.length === 1 && ['/quorvane.js', '/quorvane.wasm', '/quorvane.data', '/index.html']
    .every((f) => cached.files.includes(f)), `one versioned cache holds the game (${cached.keys} : ${cached.files})`);
  if (out) {
    await new Promise((r) => setTimeout(r, 400));  // the loading screen's fade
    await page.screenshot({ path: out });
  }

  await page.setOfflineMode(true);
  const again = await page.goto(url + '?seed=5', { waitUntil: 'load', timeout });
  check(again && again.fromServiceWorker(), 'offline, the page comes from the service worker');
  const offlineTitle = await waitTitle(page, READY);
  check(READY.test(offlineTitle), `offline, a reload still starts the game ("${offlineTitle}")`);
  check(errors.length === 0, `no page errors (${errors.join(' | ')})`);
  const offlineScores = await page.evaluate(() =>
    fetch('GetScoreQV.php', { method: 'POST', body: 'x' }).then(() => 'answered', () => 'network error'));
  check(offlineScores === 'network error', 'offline, the score routes go to the network, never to the cache');

  const calls = await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new Event('pagehide'));
    return window.qvCalls;
  });
  check(calls.pause === 1 && calls.sync === 2, `hiding pauses and syncs, leaving syncs (${JSON.stringify(calls)})`);
} finally {
  await browser.close();
}
console.log(`${failures.length ? 'FAILED' : 'passed'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failures.length ? 1 : 0);
