// What the web build costs, measured against the native build of the same source in the same run.
//
//   node run.js --web DIR --native BIN_DIR --chromium PATH [--runs N]
//
// - fpsbench in its page (headless Chromium) against the native headless fpsbench: both unpaced and
//   without a mouse, so that each measures its ten seconds at once; runs taking turns, N of each. The
//   figure is the ratio of the page's frame rate to the native one, per pair of runs.
// - an idle showcase page: the share of one core its page's main thread is busy over a few seconds,
//   at the web front end's own pace (Chromium's TaskDuration), N runs.
// - showcase.wasm and showcase.js, gzip -9.
// Each figure is given as the median of the runs with their range.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const options = { runs: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const required of ['web', 'native', 'chromium'])
  if (!options[required]) throw new Error(`--${required} is missing`);
const runs = Math.max(1, parseInt(options.runs, 10));

const MimeTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const IdleSeconds = 5;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const rateOf = (text) => {
  const match = /([\d.]+) frames per second/.exec(text);
  if (!match) throw new Error(`no frames-per-second line in: ${text}`);
  return parseFloat(match[1]);
};

function serve() {
  const server = http.createServer((request, response) => {
    const file = path.join(options.web, path.basename(new URL(request.url, 'http://127.0.0.1').pathname));
    fs.readFile(file, (error, data) => {
      response.writeHead(error ? 404 : 200, { 'Content-Type': MimeTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(error ? undefined : data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function nativeFpsbench() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tandrel-bench-web-'));
  const run = spawnSync(path.join(options.native, 'fpsbench'), [], {
    cwd: folder, timeout: 60000,
    env: { ...process.env, TANDREL_DISPLAY: 'headless', TANDREL_PACE: '0', TANDREL_MOUSE: '0' },
  });
  fs.rmSync(folder, { recursive: true, force: true });
  return rateOf(run.stdout.toString());
}

async function pageFpsbench(browser, base) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${base}/fpsbench.html?TANDREL_PACE=0&TANDREL_MOUSE=0`);
    await page.evaluate(() => window.tandrel.exited);
    return rateOf(await page.evaluate(() => document.getElementById('console').textContent));
  } finally {
    await context.close();
  }
}

async function idleShowcase(browser, base) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 800 });
    await page.goto(`${base}/showcase.html`);
    await page.waitForFunction(() => window.tandrel.listFiles().includes('tandrel.log'), { timeout: 30000 });
    await sleep(1000);
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const busy = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await busy(), started = Date.now();
    await sleep(IdleSeconds * 1000);
    return (await busy() - before) / ((Date.now() - started) / 1000);
  } finally {
    await context.close();
  }
}

function summary(values, digits) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  return `median ${median.toFixed(digits)}, range ${sorted[0].toFixed(digits)} to ${sorted[sorted.length - 1].toFixed(digits)}` +
         ` (${values.length} runs)`;
}

const gzipSize = (file) => zlib.gzipSync(fs.readFileSync(path.join(options.web, file)), { level: 9 }).length;

async function main() {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tandrel-bench-web-profile-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args, protocolTimeout: 120000 });
  try {
    const ratios = [], web = [], native = [], idle = [];
    for (let i = 0; i < runs; ++i) {
      native.push(nativeFpsbench());
      web.push(await pageFpsbench(browser, base));
      ratios.push(web[i] / native[i]);
      console.log(`run ${i + 1}: page ${web[i].toFixed(0)} fps, native ${native[i].toFixed(0)} fps, ratio ${ratios[i].toFixed(3)}`);
    }
    for (let i = 0; i < runs; ++i) idle.push(await idleShowcase(browser, base));
    console.log(`fpsbench, page / native frame rate: ${summary(ratios, 3)} (target at least 0.7)`);
    console.log(`  page: ${summary(web, 0)} fps; native: ${summary(native, 0)} fps`);
    console.log(`idle showcase page, share of one core busy: ${summary(idle, 3)}`);
    console.log(`showcase.wasm gzip -9: ${(gzipSize('showcase.wasm') / 1024).toFixed(1)} KB (at most 200 KB); ` +
                `showcase.js: ${(gzipSize('showcase.js') / 1024).toFixed(1)} KB`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.log(`bench/web: ${error.stack || error}`);
  process.exit(1);
});
