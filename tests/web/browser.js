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

// The page's console errors and uncaught exceptions, collected for the check at the end.
function watch(page) {
    const errors = [];
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));
    return errors;
}

module.exports = { serve, launch, close, watch, chromium };
