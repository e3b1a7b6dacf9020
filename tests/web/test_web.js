// The browser build in Debian's headless Chromium: node test_web.js WEB_DIR CHECK [...].
// Each check loads the test page (probe.html: the game with a probe it is read through)
// from a server on 127.0.0.1 and fails on any console error of the page.
"use strict";
const fs = require("fs");
const path = require("path");
const { serve, launch, close, watch, compareWithFrame } = require("./browser.js");

const [webDir, check, ...rest] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let consoleLog = [];

function fail(why) {
    console.error(`FAIL ${check}: ${why}`);
    if (consoleLog.length) console.error("the page's console:\n  " + consoleLog.slice(-30).join("\n  "));
    process.exit(1);
}

// Loads the page and waits until the game has stepped at least once.
async function open(page, url) {
    await page.goto(url + "probe.html");
    await started(page);
}

// The game has stepped (asked only once the runtime is up: the exports are not callable
// before); on a timeout, how far the page's start came.
async function started(page) {
    try {
        await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun && Module._probe_steps() > 0,
                                   { timeout: 60000, polling: 50 });
    } catch (e) {
        const where = await page.evaluate(() => JSON.stringify({
            module: typeof Module !== "undefined", runtime: typeof Module !== "undefined" && !!Module.calledRun,
            storage: typeof Module !== "undefined" && Module.webStorage ? { ok: Module.webStorage.ok, seen: Module.webStorage.seen } : null,
            hidden: document.hidden })).catch(() => "unknown");
        throw new Error(`the game did not start: ${where}`);
    }
}

// Rows of the title above its fourth entry (78 + 3 * 18) and the version line.
const title_bands = [[0, 132], [212, 224]];

const screen = (page) => page.evaluate(() => UTF8ToString(Module._probe_screen()));

const checks = {
    // The title in the browser beside the native frame of the same step: the canvas,
    // 3 times the frame, sampled at the middle of each enlarged pixel. A page leaves out
    // the LAN race and QUIT, so the rows from the LAN entry down to the version line
    // differ by design; the logo, the first three entries and the version line match.
    async title(page, url) {
        const [nativePng, frame] = rest;
        await open(page, url);
        const ran = await page.evaluate(() => { Module._probe_manual(); return Module._probe_steps(); });
        const want = Number(frame) + 1;
        if (ran >= want) fail(`the page ran ${ran} steps before it could be held, more than ${want}`);
        await page.evaluate((n) => Module._probe_run(n), want - ran);
        const cmp = await page.evaluate(compareWithFrame, fs.readFileSync(nativePng).toString("base64"), title_bands);
        console.log(`title at step ${want}: scale ${cmp.scale}, ${cmp.off} of ${cmp.pixels} pixels differ, mean difference ${cmp.mean.toFixed(3)}`);
        if (cmp.scale !== 3) fail(`the frame is enlarged ${cmp.scale} times in a 960x672 page, not 3`);
        if (cmp.off > cmp.pixels * 0.01 || cmp.mean > 2) fail("the browser's title differs from the native frame");
    },

    // Sound held back by the browser waits for a key, and the title says so meanwhile.
    // Headless Chromium lets any page play at once, so the hold is made by suspending
    // the page's audio context, as a browser keeps it before the first gesture.
    async sound(page, url) {
        await open(page, url);
        // Not waited for: the promise of a context still starting may never settle.
        await page.evaluate(() => { Module.webAudio.ctx.suspend(); });
        await page.waitForFunction(() => Module._probe_sound_waiting() === 1, { timeout: 5000, polling: 50 });
        // The note blinks: 0.9 s of every 1.2 s it is there, so one of two looks 0.6 s
        // apart sees it. It sits in the rows 203..210, where the title has road only.
        const noteRows = () => {
            const c = Module.canvas, g = c.getContext("2d");
            const s = Math.floor(Math.min(c.width / 320, c.height / 224));
            const ox = Math.floor((c.width - 320 * s) / 2), oy = Math.floor((c.height - 224 * s) / 2);
            const px = g.getImageData(ox + 100 * s, oy + 203 * s, 120 * s, 7 * s).data;
            let bright = 0;
            for (let i = 0; i < px.length; i += 4) if (px[i] > 220 && px[i + 1] > 210 && px[i + 2] > 130 && px[i + 2] < 190) ++bright;
            return bright;
        };
        let seen = 0;
        for (let i = 0; i < 2; ++i) {
            seen = Math.max(seen, await page.evaluate(noteRows));
            await sleep(600);
        }
        await page.focus("#canvas");
        await page.keyboard.press("ShiftLeft");
        await page.waitForFunction(() => !Module._probe_sound_waiting(), { timeout: 5000, polling: 50 }).catch(() => {});
        const after = await page.evaluate(() => ({ waiting: Module._probe_sound_waiting(), state: Module.webAudio.ctx.state }));
        await sleep(1300);
        const later = await page.evaluate(noteRows);
        console.log(`held: note pixels ${seen}; after a key: context ${after.state}, note pixels ${later}`);
        if (!(seen > 50)) fail("the title did not say that the sound waits for a key");
        if (after.waiting !== 0 || later > 0) fail("a key did not start the sound");
    },

    // A race pauses itself when the tab was hidden, even though a hidden tab gets no
    // frames and the page is back before the next step; and F12 offers a screenshot.
    async away(page, url) {
        await open(page, url);
        await page.evaluate(() => { Module._probe_race(0, 0); Module._probe_autopilot(1); });
        await sleep(4000);
        const before = await page.evaluate(() => Module._probe_paused());
        await page.evaluate(() => {
            Module._probe_hold(1);
            Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
            Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
            document.dispatchEvent(new Event("visibilitychange"));
        });
        await sleep(300);
        await page.evaluate(() => {
            Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
            Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
            document.dispatchEvent(new Event("visibilitychange"));
            Module._probe_hold(0);
        });
        await sleep(500);
        const after = await page.evaluate(() => Module._probe_paused());
        await page.evaluate(() => { Module._probe_autopilot(0); Module.shots = []; Module.onScreenshot = (n, size) => Module.shots.push([n, size]); });
        await page.focus("#canvas");
        await page.keyboard.press("F12");
        await page.waitForFunction(() => Module.shots.length > 0, { timeout: 5000, polling: 50 }).catch(() => {});
        const shots = await page.evaluate(() => Module.shots);
        console.log(`paused ${before} before the tab was hidden, ${after} after it came back; screenshots offered: ${JSON.stringify(shots)}`);
        if (before !== 0 || after !== 1) fail("the race did not pause itself for a hidden tab");
        if (shots.length !== 1 || !/^dashvane_.*\.png$/.test(shots[0][0]) || !(shots[0][1] > 1000)) fail("F12 offered no screenshot");
    },

    // The mouse picks a title entry, F4 takes the page fullscreen (asked inside the key's
    // handler: with the frames held no step runs between its press and release), and a
    // finger brings up the touch controls.
    async pointer(page, url) {
        await open(page, url);
        const at = await page.evaluate(() => {
            const c = Module.canvas.getBoundingClientRect();
            const s = Math.floor(Math.min(c.width / 320, c.height / 224));
            const ox = c.x + (c.width - 320 * s) / 2, oy = c.y + (c.height - 224 * s) / 2;
            // OPTIONS is the fifth entry in a page (no LAN race): rows from 78, 18 apart.
            return { x: ox + 160 * s, y: oy + (78 + 18 * 4 + 6) * s };
        });
        await page.mouse.move(at.x, at.y);
        await sleep(200);
        await page.mouse.click(at.x, at.y);
        await page.waitForFunction(() => UTF8ToString(Module._probe_screen()) === "options", { timeout: 3000, polling: 50 }).catch(() => {});
        const picked = await screen(page);
        await page.focus("#canvas");
        await page.evaluate(() => Module._probe_hold(1));
        await page.keyboard.press("F4");
        await page.evaluate(() => Module._probe_hold(0));
        await page.waitForFunction(() => Module._probe_fullscreen() === 1, { timeout: 3000, polling: 50 }).catch(() => {});
        const full = await page.evaluate(() => ({ game: Module._probe_fullscreen(), page: !!document.fullscreenElement }));
        await page.evaluate(() => { if (document.fullscreenElement) document.exitFullscreen(); Module._probe_race(0, 0); });
        await page.touchscreen.tap(at.x, at.y);
        await page.waitForFunction(() => Module._probe_touch_active() === 1, { timeout: 3000, polling: 50 }).catch(() => {});
        const touch = await page.evaluate(() => Module._probe_touch_active());
        console.log(`click on OPTIONS opened ${picked}; F4: game fullscreen ${full.game}, page fullscreen ${full.page}; touch controls ${touch}`);
        if (rest[0]) await page.screenshot({ path: rest[0] });
        if (picked !== "options") fail("the mouse did not pick the title entry");
        if (full.game !== 1 || !full.page) fail("F4 did not take the page fullscreen");
        if (touch !== 1) fail("a finger did not bring up the touch controls");
    },

    // Gas held on the key at Z's position drives the car of a race.
    async keys(page, url) {
        await open(page, url);
        await page.evaluate(() => Module._probe_race(0, 0));
        await page.waitForFunction(() => UTF8ToString(Module._probe_screen()) === "race", { timeout: 5000 });
        await page.focus("#canvas");
        await sleep(3500);  // the start lights
        const before = await page.evaluate(() => Module._probe_speed());
        await page.keyboard.down("KeyZ");
        await sleep(2500);
        const held = await page.evaluate(() => Module._probe_speed());
        await page.keyboard.up("KeyZ");
        console.log(`speed ${before.toFixed(1)} before gas, ${held.toFixed(1)} after 2.5 s of gas`);
        if (!(held > before + 50)) fail("the speed did not rise with gas held");
    },

    // On a 144 Hz display the page gets 144 animation frames a second and the game still
    // takes 60 steps a second: the display is played by animation frames that come every
    // 1/144 s.
    async refresh(page, url) {
        await page.evaluateOnNewDocument(() => {
            window.animationFrames = 0;
            window.requestAnimationFrame = (cb) => setTimeout(() => { ++window.animationFrames; cb(performance.now()); }, 1000 / 144);
        });
        await open(page, url);
        await page.evaluate(() => { Module._probe_race(0, 0); Module._probe_autopilot(1); });
        const now = () => page.evaluate(() => ({ t: performance.now(), steps: Module._probe_steps(), frames: window.animationFrames }));
        const t0 = await now();
        await sleep(6000);
        const t1 = await now();
        const s = (t1.t - t0.t) / 1000;
        const steps = (t1.steps - t0.steps) / s, frames = (t1.frames - t0.frames) / s;
        console.log(`${frames.toFixed(1)} animation frames and ${steps.toFixed(2)} steps a second`);
        if (frames < 100) fail("the page got too few animation frames to stand for a fast display");
        if (Math.abs(steps - 60) > 1.5) fail(`${steps.toFixed(2)} steps a second, not 60`);
    },

    // A race driven by the autopilot for 60 s of page time takes 60 steps a second.
    async autopilot(page, url) {
        const seconds = Number(rest[0] || 60);
        await open(page, url);
        await page.evaluate(() => { Module._probe_race(0, 0); Module._probe_autopilot(1); });
        const t0 = await page.evaluate(() => ({ t: performance.now(), steps: Module._probe_steps() }));
        let top = 0;
        for (let s = 0; s < seconds; s += 5) {
            await sleep(5000);
            top = Math.max(top, await page.evaluate(() => Module._probe_speed()));
        }
        const t1 = await page.evaluate(() => ({ t: performance.now(), steps: Module._probe_steps() }));
        const rate = (t1.steps - t0.steps) / ((t1.t - t0.t) / 1000);
        console.log(`${t1.steps - t0.steps} steps in ${((t1.t - t0.t) / 1000).toFixed(2)} s of page time: ${rate.toFixed(2)} per second; top speed ${top.toFixed(0)}; screen ${await screen(page)}`);
        if (Math.abs(rate - 60) > 1.2) fail(`${rate.toFixed(2)} steps per second, not 60`);
        if (!(top > 100)) fail("the autopilot never got the car going");
    },

    // A setting and a high score are written to the browser's storage and read back by
    // the next visit of the page.
    async reload(page, url) {
        await open(page, url);
        await page.evaluate(() => new Promise((resolve) => {
            Module.onSaved = resolve;
            Module._probe_set_filter(2);
            const name = webNewString("BROWSER");
            Module._probe_score(name, 123456);
            _free(name);
        }));
        await page.reload();
        await started(page);
        const got = await page.evaluate(() => ({ filter: Module._probe_filter(), score: Module._probe_top_score(0),
                                                 name: UTF8ToString(Module._probe_top_name(0)) }));
        console.log(`after the reload: filter ${got.filter}, best of cup 0 ${got.name} ${got.score}`);
        if (got.filter !== 2) fail("the filter setting did not survive the reload");
        if (got.name !== "BROWSER" || got.score !== 123456) fail("the high score did not survive the reload");
    },

    // A run driven by keys in the page is recorded, then replayed in a fresh page with
    // an empty storage: every digest of the recording comes out the same.
    async replay(page, url, browser) {
        await open(page, url);
        await page.evaluate(() => { Module._probe_record(); Module._probe_race(3, 4); });
        await page.focus("#canvas");
        await sleep(3000);
        await page.keyboard.down("KeyZ");
        await sleep(2500);
        const driven = await page.evaluate(() => Module._probe_speed());
        await page.keyboard.down("ArrowLeft");
        await sleep(700);
        await page.keyboard.up("ArrowLeft");
        await page.keyboard.press("Space");
        await page.keyboard.down("ArrowRight");
        await sleep(500);
        await page.keyboard.up("ArrowRight");
        await sleep(1500);
        await page.keyboard.up("KeyZ");
        await sleep(500);
        const rec = await page.evaluate(() => ({ text: UTF8ToString(Module._probe_recording()) }));
        const lines = rec.text.trim().split("\n");
        const keys = lines.filter((l) => l.startsWith("key ")).length;
        const digests = lines.filter((l) => l.startsWith("digest ")).length;
        console.log(`recorded ${keys} key changes and ${digests} digests; speed ${driven.toFixed(0)} after 2.5 s of gas`);
        if (keys < 8 || digests < 8 || !(driven > 50)) fail("the recording holds too little to tell anything");
        const context = await browser.createBrowserContext();
        const again = await context.newPage();
        const errors = watch(again);
        await open(again, url);
        const ok = await again.evaluate((t) => {
            const p = webNewString(t);
            const r = Module._probe_replay(p);
            _free(p);
            Module._probe_race(3, 4);
            return r;
        }, rec.text);
        if (!ok) fail("the page did not take its own recording");
        await again.waitForFunction((n) => Module._probe_replay_compared() >= n || UTF8ToString(Module._probe_replay_verdict()) !== "",
                                    { timeout: 60000, polling: 100 }, digests);
        const verdict = await again.evaluate(() => ({ compared: Module._probe_replay_compared(), text: UTF8ToString(Module._probe_replay_verdict()) }));
        console.log(`replayed: ${verdict.compared} of ${digests} digests compared${verdict.text ? "; " + verdict.text : ", all the same"}`);
        await context.close();
        if (errors.length) fail(`the replaying page logged errors:\n  ${errors.join("\n  ")}`);
        if (verdict.text) fail("the replay drifted from the recording");
    },

    // A finished run reported to the reference board through the page's fetch, and the
    // cup's list read back, both across origins: the board is told the page's origin.
    async board(page, url) {
        const bin = rest[0];
        const tmp = fs.mkdtempSync(path.join(require("os").tmpdir(), "dv-board-"));
        fs.writeFileSync(path.join(tmp, "key"), "web-test-key\n", { mode: 0o600 });
        const origin = url.replace(/\/$/, "");
        const board = require("child_process").spawn(bin, ["--port", "0", "--db", path.join(tmp, "b.sqlite"),
                                                            "--key-file", path.join(tmp, "key"), "--cors", origin]);
        try {
            const port = await new Promise((resolve, reject) => {
                let out = "";
                board.stdout.on("data", (d) => { out += d; const m = out.match(/listening on [0-9.]+:([0-9]+)/); if (m) resolve(m[1]); });
                board.on("exit", (c) => reject(new Error(`dashvane-board ended (${c})`)));
            });
            const boardUrl = `http://127.0.0.1:${port}/board`;
            await open(page, url);
            await page.evaluate((u) => {
                const a = webNewString(u), k = webNewString("web-test-key"), n = webNewString("WEBRUN");
                Module._probe_online(a, k);
                Module._probe_submit(0, n, 54321);
                _free(a); _free(k); _free(n);
            }, boardUrl);
            await page.waitForFunction(() => UTF8ToString(Module._probe_online_top(0)).split(" ")[1] === "0", { timeout: 15000, polling: 100 });
            const listed = await new Promise((resolve, reject) => {
                require("http").get(`${boardUrl}?action=top&cup=0&version=0.2.0`, (res) => {
                    let body = "";
                    res.on("data", (d) => { body += d; });
                    res.on("end", () => resolve(body));
                }).on("error", reject);
            });
            await page.evaluate(() => Module._probe_fetch(0));
            await page.waitForFunction(() => UTF8ToString(Module._probe_online_top(0)).split(" ")[0] !== "1", { timeout: 15000, polling: 100 });
            const top = await page.evaluate(() => UTF8ToString(Module._probe_online_top(0)));
            console.log(`the board lists ${listed}; the page's list of cup 0: state, open, best = ${top}`);
            if (!listed.includes("WEBRUN")) fail("the report did not reach the board");
            if (!top.startsWith("2 0 WEBRUN 54321")) fail("the page could not read the board's list");
        } finally {
            board.kill();
            fs.rmSync(tmp, { recursive: true, force: true });
        }
    },
};

(async () => {
    if (!checks[check]) fail(`no check named ${check}`);
    const { server, url } = await serve(webDir);
    const browser = await launch();
    try {
        const page = await browser.newPage();
        const errors = watch(page);
        consoleLog = errors.log;
        await checks[check](page, url, browser);
        if (errors.length) fail(`the page logged errors:\n  ${errors.join("\n  ")}`);
        console.log(`PASS ${check}`);
    } catch (e) {
        fail(e && e.stack ? e.stack : String(e));
    } finally {
        await close(browser);
        server.close();
    }
})();
