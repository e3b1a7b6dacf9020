// The browser build's figures, in Debian's headless Chromium on this machine:
//   node bench/bench_web.js [WEB_DIR] [SHOTS_DIR]
// - what a player downloads (the page, dashvane.js, dashvane.wasm), raw and compressed;
//   goal 3 MB compressed at most;
// - time from navigation to the first frame drawn on the canvas, median of 7 loads in
//   fresh profiles; goal 1.5 s at most;
// - time per race frame (one step, one drawn frame, shown on the canvas) on the busiest
//   stage of each cup at the highest difficulty, the autopilot driving; goal 4 ms at most.
// With SHOTS_DIR it also writes screenshots of the title, a race on Grossglockner, its
// pause menu and the result screen, each beside the native frame of the same step
// (native_*.png, from build/dashvane_sim), for looking at.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { serve, launch, close, compareWithFrame } = require("../tests/web/browser.js");

const webDir = process.argv[2] || "build-web";
const shotsDir = process.argv[3] || "";
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

function sizes() {
    let raw = 0, gz = 0, br = 0;
    for (const f of ["index.html", "dashvane.js", "dashvane.wasm"]) {
        const b = fs.readFileSync(path.join(webDir, f));
        raw += b.length;
        gz += zlib.gzipSync(b, { level: 9 }).length;
        br += zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    }
    const mb = (n) => (n / (1024 * 1024)).toFixed(2) + " MB";
    console.log(`download: ${mb(raw)} raw, ${mb(gz)} gzip, ${mb(br)} brotli (goal <= 3 MB compressed)`);
}

// The first frame of the player's page, seen through the hook the canvas calls.
async function firstFrame(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
        let m;
        Object.defineProperty(window, "Module", {
            configurable: true,
            get() { return m; },
            set(v) { m = v; m.onFrameShown = () => { if (!window.firstFrameAt) window.firstFrameAt = performance.now(); }; },
        });
    });
    await page.goto(url + "index.html");
    await page.waitForFunction(() => window.firstFrameAt > 0, { timeout: 20000, polling: 10 });
    // performance.now() counts from the navigation's start.
    const ms = await page.evaluate(() => window.firstFrameAt);
    await context.close();
    return ms;
}

async function probePage(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url + "probe.html");
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun && Module._probe_steps() > 0,
                               { timeout: 20000, polling: 50 });
    return { context, page };
}

async function raceFrames(browser, url) {
    let worst = 0;
    for (let cup = 0; cup < 4; ++cup) {
        const { context, page } = await probePage(browser, url);
        const r = await page.evaluate((c) => UTF8ToString(Module._probe_bench_race(c, 1200)), cup);
        const [mean, med, p95, max, where] = r.split(" ");
        const [cupName, stage, cars] = where.split("/");
        console.log(`race frame, ${cupName} stage ${stage} (${cars} cars): mean ${mean} ms, median ${med} ms, p95 ${p95} ms, max ${max} ms`);
        worst = Math.max(worst, Number(mean));
        await context.close();
    }
    console.log(`race frame, worst cup's mean: ${worst.toFixed(3)} ms (goal <= 4 ms)`);
}

// Screens at a fixed step, in the browser (frames run by the probe) and natively.
async function shots(browser, url) {
    fs.mkdirSync(shotsDir, { recursive: true });
    const sim = process.env.DV_SIM || "build/dashvane_sim";
    const native = (args, at) => {
        const tmp = fs.mkdtempSync(path.join(require("os").tmpdir(), "dv-shot-"));
        execFileSync(sim, [...args, "--frames", String(at + 1), "--every", "0", "--at", String(at), "--out", tmp + "/f",
                           "--save-dir", tmp + "/save"], { env: { ...process.env, LANG: "en_US.UTF-8", LC_ALL: "" }, stdio: "ignore" });
        const png = fs.readFileSync(`${tmp}/f/frame_${String(at).padStart(6, "0")}.png`);
        fs.rmSync(tmp, { recursive: true, force: true });
        return png;
    };
    // The browser's page at step `at` of a run the setup opens (none: the title from the
    // start), keys [step, code, down] handed in on the way; beside it the native frame.
    const browserShot = async (name, setup, at, script, nativeArgs, bands) => {
        const { context, page } = await probePage(browser, url);
        const ran = await page.evaluate(() => { Module._probe_manual(); return Module._probe_steps(); });
        if (setup) await page.evaluate(setup);
        let step = setup ? 0 : ran;
        for (const [when, code, down] of script) {
            await page.evaluate((n) => Module._probe_run(n), when - step);
            step = when;
            await page.evaluate((c, d) => Module._probe_key(c, d), code, down);
        }
        await page.evaluate((n) => Module._probe_run(n), at + 1 - step);
        const clip = await page.evaluate(() => { const c = Module.canvas.getBoundingClientRect(); return { x: c.x, y: c.y, width: c.width, height: c.height }; });
        await page.screenshot({ path: path.join(shotsDir, `browser_${name}.png`), clip });
        if (!nativeArgs) {
            console.log(`${name} at step ${at}: the page's own (no native counterpart)`);
            await context.close();
            return;
        }
        const png = native(nativeArgs, at);
        fs.writeFileSync(path.join(shotsDir, `native_${name}.png`), png);
        const cmp = await page.evaluate(compareWithFrame, png.toString("base64"), bands);
        fs.writeFileSync(path.join(shotsDir, `side_${name}.png`), Buffer.from(cmp.side, "base64"));
        console.log(`${name} at step ${at}: ${cmp.off} of ${cmp.pixels} pixels${bands ? " (" + bands.map((b) => "rows " + b.join("-")).join(", ") + ")" : ""} differ from the native frame, mean difference ${cmp.mean.toFixed(2)}`);
        await context.close();
    };
    // The page leaves out the LAN race and QUIT: the rows below the third entry differ.
    await browserShot("title", null, 120, [], [], [[0, 132], [212, 224]]);
    const race = () => { Module._probe_lockstep(); Module._probe_race_at(3, 4, 2); Module._probe_autopilot(1); };
    const raceArgs = ["--race", "3", "4", "2", "--autopilot", "0"];
    await browserShot("race_grossglockner", race, 900, [], raceArgs);
    // Escape at step 600 opens the pause menu.
    const script = path.join(shotsDir, "pause.script");
    fs.writeFileSync(script, "600 TAP ESC\n");
    await browserShot("pause", race, 640, [[600, 27, 1], [601, 27, 0]], [...raceArgs, "--script", script]);
    fs.rmSync(script);
    // What a page says of the player's own music.
    await browserShot("audio_own_music", () => { Module._probe_audio_own_music(); }, 30, [], null);
    // The autopilot's run of that race ends at step 2965 natively: the result screen.
    await browserShot("result", race, 3100, [], raceArgs);
    console.log(`screenshots in ${shotsDir}`);
}

(async () => {
    sizes();
    const { server, url } = await serve(webDir);
    const browser = await launch();
    try {
        const loads = [];
        for (let i = 0; i < 7; ++i) loads.push(await firstFrame(browser, url));
        const { context, page } = await probePage(browser, url);
        console.log("start-up phases in the page (ms since navigation):\n  " +
                    (await page.evaluate(() => UTF8ToString(Module._probe_phases()))).trim().split("\n").join("\n  "));
        await context.close();
        console.log(`navigation to first drawn frame: median ${median(loads).toFixed(0)} ms of ${loads.map((v) => v.toFixed(0)).join(", ")} (goal <= 1500 ms)`);
        if (!process.env.DV_NO_FRAMES) await raceFrames(browser, url);
        if (shotsDir) await shots(browser, url);
    } finally {
        await close(browser);
        server.close();
    }
})().catch((e) => { console.error(e); process.exit(1); });
