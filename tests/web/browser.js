// What the browser tests and the benchmark share: a static server on 127.0.0.1 for
// build-web/, Debian's Chromium headless under puppeteer-core, and the page's console.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require(path.join(__dirname, "../../web/node_modules/puppeteer-core"));

const chromium = process.env.DV_CHROMIUM || "/usr/bin/chromium";

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png" };

// Serves dir read-only; only names inside it, never a path that climbs out.
function serve(dir) {
    const root = path.resolve(dir);
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, "http://127.0.0.1");
        let rel = decodeURIComponent(url.pathname);
        if (rel.endsWith("/")) rel += "index.html";
        const file = path.resolve(root, "." + rel);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404);
            res.end();
            return;
        }
        res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
        fs.createReadStream(file).pipe(res);
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

async function launch(extra = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dashvane-chromium-"));
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
                  "--autoplay-policy=user-gesture-required", "--window-size=960,672", ...extra];
    // Chromium's sandbox cannot start as root; anyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, defaultViewport: { width: 960, height: 672 }, userDataDir: profile });
    browser.profileDir = profile;
    return browser;
}

async function close(browser) {
    await browser.close();
    fs.rmSync(browser.profileDir, { recursive: true, force: true });
}

// The page's console errors and uncaught exceptions, collected for the check at the end;
// errors.log keeps every console line, to show when a check fails.
function watch(page) {
    const errors = [];
    errors.log = [];
    page.on("console", (m) => {
        errors.log.push(`${m.type()}: ${m.text()}`);
        if (m.type() === "error") errors.push(m.text());
    });
    page.on("pageerror", (e) => {
        errors.log.push(`exception: ${e && e.stack ? e.stack : e}`);
        errors.push(String(e));
    });
    return errors;
}

// Runs in the page: the game's canvas against a native frame (a PNG, base64), sampled at
// the middle of each enlarged pixel, over the rows [from, to) of each band given (all
// rows without). How many pixels differ by more than 24 in a channel, the mean largest
// channel difference, the scale, and both whole frames side by side as a PNG.
async function compareWithFrame(png, bands) {
    const img = new Image();
    img.src = "data:image/png;base64," + png;
    await img.decode();
    const w = img.width, h = img.height;
    const side = document.createElement("canvas");
    side.width = w * 2;
    side.height = h;
    const sc = side.getContext("2d");
    sc.drawImage(img, 0, 0);
    const a = sc.getImageData(0, 0, w, h).data;
    const c = Module.canvas;
    const scale = Math.floor(Math.min(c.width / w, c.height / h));
    const ox = Math.floor((c.width - w * scale) / 2), oy = Math.floor((c.height - h * scale) / 2);
    const b = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const shown = sc.createImageData(w, h);
    const counted = (y) => !bands || bands.some(([from, to]) => y >= from && y < to);
    let off = 0, sum = 0, pixels = 0;
    for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x) {
            const i = (y * w + x) * 4;
            const j = ((oy + y * scale + (scale >> 1)) * c.width + ox + x * scale + (scale >> 1)) * 4;
            for (let k = 0; k < 4; ++k) shown.data[i + k] = b[j + k];
            if (!counted(y)) continue;
            const d = Math.max(Math.abs(a[i] - b[j]), Math.abs(a[i + 1] - b[j + 1]), Math.abs(a[i + 2] - b[j + 2]));
            sum += d;
            ++pixels;
            if (d > 24) ++off;
        }
    sc.putImageData(shown, w, 0);
    return { scale, off, mean: sum / pixels, pixels, side: side.toDataURL("image/png").split(",")[1] };
}

module.exports = { serve, launch, close, watch, compareWithFrame, chromium };
