// Serves a folder on loopback, opens a page of it in Debian's headless Chromium (WebGL2 on
// SwiftShader), waits until the page's title matches, prints the title and takes a screenshot.
//   node tests/web/shot.mjs DIR [--page index.html] [--title REGEX] [--out shot.png]
//                              [--size 480x800] [--timeout 60] [--until JS] [--settle MS] [--then PAGE]...
//                              [--inject JS]
// --until waits, after the title, until a script run in the page is true (e.g. the game's scene);
// --settle waits that much longer before the screenshot. "ready: N ms" says how long the wait was.
// --then opens another page of the folder afterwards in the same browser (its storage kept), and
// waits for the title again; each page prints its own "title:" line. --inject runs a script in
// every page before its own scripts (to stand in for the browser: a hidden tab, say).
// Exit code 0 once the title matched; 1 on a time-out, a page error or a failed load.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

function parseArgs(argv) {
  const o = { dir: null, page: 'index.html', title: '.', out: null, size: '480x800', timeout: 60, until: null, settle: 0, then: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--page') o.page = value();
    else if (a === '--title') o.title = value();
    else if (a === '--out') o.out = value();
    else if (a === '--size') o.size = value();
    else if (a === '--timeout') o.timeout = Number(value());
    else if (a === '--until') o.until = value();
    else if (a === '--settle') o.settle = Number(value());
    else if (a === '--then') o.then.push(value());
    else if (a === '--inject') o.inject = value();
    else if (!a.startsWith('--') && !o.dir) o.dir = a;
    else throw new Error(`unknown argument ${a}`);
  }
  if (!o.dir) throw new Error('usage: shot.mjs DIR [--page P] [--title REGEX] [--out PNG] [--size WxH] [--timeout S]');
  const m = /^(\d+)x(\d+)$/.exec(o.size);
  if (!m) throw new Error(`--size wants WxH, not ${o.size}`);
  o.width = Number(m[1]);
  o.height = Number(m[2]);
  return o;
}

// A static server for one folder, on loopback and a free port; nothing outside the folder is served.
function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://loopback');
    const file = path.join(root, decodeURIComponent(url.pathname));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const server = await serve(o.dir);
  const address = `http://127.0.0.1:${server.address().port}/${o.page}`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox',
           '--no-first-run', '--disable-extensions', `--window-size=${o.width},${o.height}`],
  });
  let failure = null;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: o.width, height: o.height });
    page.on('console', (m) => console.log(`console: ${m.text()}`));
    if (o.inject) await page.evaluateOnNewDocument(o.inject);
    page.on('pageerror', (e) => { failure = `page error: ${e.message}`; });
    // The page's own files must load; what the game asks of other hosts (a score server that is
    // not running) may fail, as it may on the desktop.
    const origin = new URL(address).origin;
    // (A request the browser itself cancels, ERR_ABORTED, is not the page's failure: what it
    // carried is checked by the title the page must reach.)
    page.on('requestfailed', (r) => {
      const why = (r.failure() && r.failure().errorText) || '';
      if (why === 'net::ERR_ABORTED') console.log(`aborted: ${r.url()}`);
      else if (new URL(r.url()).origin === origin) failure = `request failed: ${r.url()} (${why})`;
    });
    for (const [i, address] of [o.page, ...o.then].map((p) => `${origin}/${p}`).entries()) {
      if (failure) break;
      const opened = Date.now();
      await page.goto(address, { waitUntil: 'load', timeout: o.timeout * 1000 });
      const re = o.title;
      const deadline = Date.now() + o.timeout * 1000;
      while (!failure && !new RegExp(re).test(await page.title())) {
        if (Date.now() > deadline) {
          failure = `title never matched /${re}/ (it is "${await page.title()}")`;
          break;
        }
        await new Promise((r) => setTimeout(r, 100));
      }
      while (!failure && o.until && !(await page.evaluate(o.until))) {
        if (Date.now() > deadline) {
          failure = `never true: ${o.until}`;
          break;
        }
        await new Promise((r) => setTimeout(r, 50));
      }
      console.log(`ready: ${Date.now() - opened} ms`);
      if (o.settle > 0) await new Promise((r) => setTimeout(r, o.settle));
      console.log(`title: ${await page.title()}`);
      if (o.out && i === 0) await page.screenshot({ path: o.out });
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failure) {
    console.error(`shot: ${failure}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`shot: ${e.message}`);
  process.exit(1);
});
