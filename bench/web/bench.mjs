// The browser half of bench/web/bench.sh: a fresh headless Chromium (SwiftShader) at 480x800.
//   node bench/web/bench.mjs BASE_URL FRAMES
// Prints: first-visit bytes and time to the menu; the drawn frame while the autopilot plays;
// the update time of a counted headless run of FRAMES frames.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const puppeteer = require('puppeteer-core');

const [base, frames = '6000'] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox',
         '--no-first-run', '--disable-extensions', '--window-size=480,800'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 480, height: 800 });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0, count = 0;
  const biggest = [];
  const urls = new Map();
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, `${e.response.url} (${e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || 'plain'})`));
  cdp.on('Network.loadingFinished', (e) => {
    bytes += e.encodedDataLength;
    count++;
    biggest.push([e.encodedDataLength, urls.get(e.requestId) || '?']);
  });
  let webLine = '';
  page.on('console', (m) => { if (m.text().startsWith('web: ')) webLine = m.text(); });

  // First visit: nothing cached, until the menu's scene is in.
  const t0 = Date.now();
  await page.goto(`${base}/index.html?data=bench&autoplay=1&size=480x800`, { waitUntil: 'domcontentloaded' });
  while (!(await page.evaluate(() => document.documentElement.dataset.scene === 'MainGame'))) await sleep(20);
  const toMenu = Date.now() - t0;
  await sleep(1000);  // what the menu asks for at once (its pictures, the score routes)
  console.log(`first visit: ${(bytes / 1048576).toFixed(2)} MB in ${count} responses; menu after ${toMenu} ms`);
  for (const [n, u] of biggest.sort((a, b) => b[0] - a[0]).slice(0, 4)) console.log(`  ${(n / 1048576).toFixed(2)} MB ${u.replace(base, '')}`);

  // The drawn frame: the autopilot runs; requestAnimationFrame's intervals over ten seconds.
  await sleep(5000);
  const ms = await page.evaluate(() => new Promise((done) => {
    const times = [];
    function tick(t) {
      times.push(t);
      if (t - times[0] < 10000) requestAnimationFrame(tick);
      else done((times[times.length - 1] - times[0]) / (times.length - 1));
    }
    requestAnimationFrame(tick);
  }));
  console.log(`web drawn frame (SwiftShader, autopilot playing): ${ms.toFixed(2)} ms (${(1000 / ms).toFixed(1)} fps)`);

  // Update: a counted headless run, as fast as it goes.
  await page.goto(`${base}/index.html?seed=7&frames=${frames}&autoplay=1&size=480x800&data=bench2`, { waitUntil: 'domcontentloaded' });
  const deadline = Date.now() + 300000;
  while (!webLine && Date.now() < deadline) await sleep(100);
  const m = /([0-9.]+) ms a frame in the game, ([0-9.]+) ms in all/.exec(webLine);
  console.log(`web update: ${m ? m[1] : '?'} ms a frame (${webLine})`);
} finally {
  await browser.close();
}
