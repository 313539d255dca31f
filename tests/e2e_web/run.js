// The programs' web pages in headless Chromium, driven by puppeteer-core, against the native programs
// of the same source.
//
//   node run.js --web DIR --native BIN_DIR --hello DIR --chromium PATH [CASE...]
//
// DIR is the folder of the pages (./build.sh web), BIN_DIR the native build's bin/ (showcase), the
// hello folder a page of examples/hello built against a fresh web install. The pages are served on
// 127.0.0.1 by a server of this script: any address path ending in a page's file name gives that
// file, so a page can run under the very path of the native program (the program's path is drawn on
// its screen). Every case has a browser context of its own, so its IndexedDB starts empty.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const HERE = __dirname;
const CASE_TIMEOUT_MS = 90000;

function parseArguments(argv) {
  const options = { cases: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a.startsWith('--')) options[a.slice(2)] = argv[++i];
    else options.cases.push(a);
  }
  for (const required of ['web', 'native', 'hello', 'chromium'])
    if (!options[required]) throw new Error(`--${required} is missing`);
  return options;
}

const options = parseArguments(process.argv.slice(2));

// ---- The server ---------------------------------------------------------------------------------

const MimeTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// /hello/NAME from the hello folder, /missing/NAME.wasm never, the test's scripts from here, every
// other NAME from the pages' folder.
function fileFor(urlPath) {
  const name = path.basename(urlPath);
  if (urlPath.startsWith('/missing/') && name.endsWith('.wasm')) return null;
  if (name.endsWith('.txt') && fs.existsSync(path.join(HERE, name))) return path.join(HERE, name);
  if (urlPath.startsWith('/hello/')) return path.join(options.hello, name);
  return path.join(options.web, name);
}

function serve() {
  const server = http.createServer((request, response) => {
    const file = fileFor(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    fs.readFile(file || '', (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': MimeTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- Pages --------------------------------------------------------------------------------------

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function withTimeout(promise, ms, what) {
  return Promise.race([promise, sleep(ms).then(() => { throw new Error(`${what}: no end within ${ms} ms`); })]);
}

async function openPage(context, address) {
  const page = await context.newPage();
  await page.setViewport({ width: 700, height: 560 });  // 640 x 480 fits at scale 1: a pixel is a mickey
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  await page.goto(address);
  return page;
}

const exitCode = (page) => withTimeout(page.evaluate(() => window.tandrel.exited), 60000, 'the program');
const text = (page, id) => page.evaluate((id) => document.getElementById(id).textContent, id);

async function fileOf(page, name) {
  const bytes = await page.evaluate((name) => {
    const b = window.tandrel.readFile(name);
    return b ? Array.from(b) : null;
  }, name);
  return bytes ? Buffer.from(bytes) : null;
}

async function picture(page) {
  const url = await page.evaluate(() => window.tandrel.picture());
  if (!url || !url.startsWith('data:image/png;base64,')) throw new Error(`picture() gave ${String(url).slice(0, 40)}`);
  return Buffer.from(url.slice('data:image/png;base64,'.length), 'base64');
}

// The pixels of an 8-bit palette PNG (what the display's pictures are): { width, height, rgb(x, y) }.
function decodePalettePng(png) {
  let offset = 8, width = 0, height = 0, palette = null;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset), type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error('not an 8-bit palette PNG');
    } else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const pixels = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)], row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? pixels[y * width + x - 1] : 0, b = y > 0 ? pixels[(y - 1) * width + x] : 0;
      const c = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * width + x] = (row[x] + predictor) & 0xFF;
    }
  }
  const rgb = (x, y) => Array.from(palette.subarray(pixels[y * width + x] * 3, pixels[y * width + x] * 3 + 3));
  return { width, height, rgb };
}

// ---- Native runs --------------------------------------------------------------------------------

function runNative(program, environment, folder) {
  const run = spawnSync(path.join(options.native, program), [], {
    cwd: folder, env: { ...process.env, TANDREL_DISPLAY: 'headless', ...environment }, timeout: 60000,
  });
  return { code: run.status, stderr: run.stderr.toString('latin1'), stdout: run.stdout.toString('latin1') };
}

const temporaryFolder = () => fs.mkdtempSync(path.join(os.tmpdir(), 'tandrel-e2e-web-'));

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// ---- Cases --------------------------------------------------------------------------------------

// The same seed and demo script in the page and natively, each at its front end's own pace (the
// script counts passes); the page runs under the native program's path, so that the path drawn on
// the screen is the same.
const DemoSettings = { TANDREL_SEED: '7', TANDREL_SCRIPT: 'demo.txt' };
const DemoScript = path.join(HERE, '..', '..', 'programs', 'showcase', 'demo.txt');
const query = (settings) => '?' + new URLSearchParams(settings).toString();
const nativeProgramPath = (program) => fs.realpathSync(path.join(options.native, program));

// showcase with the demo script and a fixed seed: exit code 0, rr.bmp, the script's picture and the
// end picture byte for byte those of the native headless run; a reload runs it again with the
// configuration and the log of the first run in place, the second run's lines after the first's.
async function showcaseDemo(context, base) {
  const folder = temporaryFolder();
  const native = runNative('showcase', { ...DemoSettings, TANDREL_SCRIPT: DemoScript,
                                         TANDREL_SCREENSHOT: 'end.png' }, folder);
  check(native.code === 0, `the native run ended with ${native.code}: ${native.stderr}`);
  const page = await openPage(context, base + nativeProgramPath('showcase') + '.html' + query(DemoSettings));
  const code = await exitCode(page);
  check(code === 0, `exit code ${code}, not 0; output: ${await text(page, 'console')}`);
  for (const name of ['rr.bmp', 'last-display.png']) {
    const web = await fileOf(page, name);
    check(web !== null, `the page's folder has no ${name}: ${await page.evaluate(() => window.tandrel.listFiles())}`);
    check(web.equals(fs.readFileSync(path.join(folder, name))), `${name} differs from the native run's`);
  }
  check((await picture(page)).equals(fs.readFileSync(path.join(folder, 'end.png'))),
        'the picture at the end differs from the native end-of-program picture');
  check((await text(page, 'status')).includes('exit code 0'), 'the page does not show the exit code');

  const firstLog = (await fileOf(page, 'tandrel.log')).toString('latin1');
  check(firstLog.includes('Tandrel: Halt. Zero ExitCode.'), `the log has no end report: ${firstLog}`);
  await page.reload();
  const again = await exitCode(page);
  check(again === 0, `the second run ended with ${again}`);
  const secondLog = (await fileOf(page, 'tandrel.log')).toString('latin1');
  check(secondLog.startsWith(firstLog) && secondLog.length > firstLog.length,
        'after the reload the log does not go on from the first run\'s lines');
  check((await fileOf(page, 'tandrel.ini')) !== null, 'tandrel.ini is gone after the reload');
  check((await text(page, 'log')).includes('Tandrel: Halt.'), 'the page does not show the log');
  fs.rmSync(folder, { recursive: true, force: true });
}

// How far the picture `after` is `before` moved left: the shift at which most of before's lit pixels
// of the top rows are found again.
function shiftLeft(before, after) {
  let best = { shift: 0, share: 0 };
  for (let shift = 0; shift <= 200; ++shift) {
    let lit = 0, found = 0;
    for (let y = 0; y < 100; ++y)
      for (let x = shift; x < before.width; ++x) {
        const p = before.rgb(x, y);
        if (p[0] + p[1] + p[2] === 0) continue;
        ++lit;
        const q = after.rgb(x - shift, y);
        if (q[0] === p[0] && q[1] === p[1] && q[2] === p[2]) ++found;
      }
    if (lit > 0 && found / lit > best.share) best = { shift, share: found / lit };
  }
  return best;
}

// Keys and the pointer from the browser reach the program: right Shift held scrolls the picture; the
// captured pointer moves the cursor onto the status panel's exit button, whose click ends the
// program with "Nyra: user exit." in the log.
async function keysAndMouse(context, base) {
  const page = await openPage(context, base + '/showcase.html');
  await page.waitForFunction(() => /AddLog/.test(document.getElementById('console').textContent) ||
                                   window.tandrel.listFiles().includes('tandrel.log'), { timeout: 30000 });
  await sleep(500);
  const before = decodePalettePng(await picture(page));
  await page.keyboard.down('ShiftRight');
  await sleep(400);
  await page.keyboard.up('ShiftRight');
  await sleep(200);
  const scrolled = shiftLeft(before, decodePalettePng(await picture(page)));
  check(scrolled.shift > 0 && scrolled.share > 0.9,
        `holding right Shift did not scroll the picture (best shift ${scrolled.shift}, ${scrolled.share})`);

  await page.mouse.click(350, 300);  // captures the pointer; the click goes nowhere
  await page.waitForFunction(() => document.pointerLockElement !== null, { timeout: 5000 });
  // As the native exit_button script: to the left edge, down to push the view to the bottom, then
  // onto the button. The panel stands right of the program's path "/showcase".
  const panelLeft = Math.max(224, 8 * '/showcase'.length + 20) + 5;
  let x = 350, y = 300;
  for (const [dx, dy] of [[-100, 0], [0, 500], [0, 2000], [panelLeft + 106, -20]]) {
    x += dx;
    y += dy;
    await page.mouse.move(x, y);
    await sleep(150);
  }
  const over = decodePalettePng(await picture(page));
  const cursorX = panelLeft + 106, cursorY = 439 + 4;
  for (let i = 0; i < 16; ++i) {
    const p = over.rgb(cursorX + i, cursorY + i);
    check(p[0] === 255 && p[1] === 255 && p[2] === 255,
          `the cursor is not over the exit button: (${cursorX + i}, ${cursorY + i}) is ${p}`);
  }
  await page.mouse.down();
  await sleep(150);
  await page.mouse.up();
  const code = await exitCode(page);
  check(code === 0, `exit code ${code} after the exit button, not 0`);
  const log = (await fileOf(page, 'tandrel.log')).toString('latin1');
  check(log.includes('Nyra: user exit.'), `the log has no "Nyra: user exit.": ${log}`);
  check((await fileOf(page, 'rr.bmp')) === null, 'rr.bmp was written although the exit button ended it');
}

// fpsbench prints its frames-per-second line in the page.
async function fpsbenchLine(context, base) {
  const page = await openPage(context, base + '/fpsbench.html' + query({ TANDREL_MOUSE: '0', TANDREL_PACE: '0' }));
  const code = await exitCode(page);
  const output = await text(page, 'console');
  check(code === 0, `exit code ${code}: ${output}`);
  check(/^ *\d+(\.\d+)? frames per second$/m.test(output), `no frames-per-second line in: ${output}`);
}

// examples/hello built against a fresh web install runs in its page.
async function helloFromInstall(context, base) {
  const page = await openPage(context, base + '/hello/hello.html' + query({ TANDREL_SCRIPT: 'hello_script.txt' }));
  const code = await exitCode(page);
  check(code === 0, `exit code ${code}: ${await text(page, 'console')}`);
  const log = (await fileOf(page, 'tandrel.log')).toString('latin1');
  check(log.includes(': Tandrel: Initial in protect mode.') && log.includes('Tandrel: Halt. Zero ExitCode.'),
        `hello's log lacks its start and end: ${log}`);
  check((await fileOf(page, 'hello.png')) !== null, 'the script\'s picture is missing');
}

// A page whose .wasm is missing says so (and the program never starts).
async function missingWasm(context, base) {
  const page = await openPage(context, base + '/missing/showcase.html');
  await page.waitForFunction(() => document.getElementById('messages').textContent !== '', { timeout: 30000 });
  const messages = await text(page, 'messages');
  check(/showcase\.wasm\) is missing/.test(messages), `no message of the missing .wasm: ${messages}`);
  check((await text(page, 'status')).includes('did not run'), 'the page does not say that the program did not run');
}

// A bad setting: the program's own message and exit code, as natively.
async function badSetting(context, base) {
  const folder = temporaryFolder();
  const native = runNative('showcase', { TANDREL_SEED: 'seven' }, folder);
  fs.rmSync(folder, { recursive: true, force: true });
  const message = native.stderr.trim();
  check(native.code !== 0 && message !== '', `the native run took the bad seed: ${native.code}`);
  const page = await openPage(context, base + '/showcase.html' + query({ TANDREL_SEED: 'seven' }));
  const code = await exitCode(page);
  check(code === native.code, `exit code ${code}, natively ${native.code}`);
  const output = await text(page, 'console');
  check(output.includes(message), `the page does not show "${message}": ${output}`);
  check((await text(page, 'status')).includes(`exit code ${native.code}`), 'the page does not show the exit code');
}

const Cases = { showcaseDemo, keysAndMouse, fpsbenchLine, helloFromInstall, missingWasm, badSetting };

// ---- Main ---------------------------------------------------------------------------------------

async function main() {
  const names = options.cases.length ? options.cases : Object.keys(Cases);
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tandrel-e2e-web-profile-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args,
                                           protocolTimeout: CASE_TIMEOUT_MS });
  let failed = 0;
  try {
    for (const name of names) {
      if (!Cases[name]) throw new Error(`no case ${name}: ${Object.keys(Cases).join(' ')}`);
      const context = await browser.createBrowserContext();
      const started = Date.now();
      try {
        await withTimeout(Cases[name](context, base), CASE_TIMEOUT_MS, name);
        console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${name}: ${error.message}`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failed ? `${failed} of ${names.length} cases failed` : `all ${names.length} cases passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.log(`e2e_web: ${error.stack || error}`);
  process.exit(1);
});
