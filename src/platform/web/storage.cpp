// The save folder in the browser: Emscripten's IDBFS keeps it in IndexedDB. After any
// frame that wrote to it, the folder goes to the database; a screenshot written there is
// handed to the player as a download and not kept.
#include <emscripten.h>

#include "platform/web.h"
#include "platform/web/parts.h"

namespace {
void (*load_done)(bool) = nullptr;
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_storage_loaded(int ok) {
    if (load_done) load_done(ok != 0);
}
}

EM_JS(void, web_storage_mount, (const char* dir_text), {
    var dir = UTF8ToString(dir_text);
    if (dir.endsWith("/")) dir = dir.slice(0, -1);
    var st = Module.webStorage = { dir: dir, busy: false, again: false, seen: "", ok: false };
    try { FS.mkdir(dir); } catch (e) {}
    try {
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        _web_storage_loaded(0);
        return;
    }
    FS.syncfs(true, function(err) {
        st.ok = !err;
        st.seen = webStorageList(dir);
        _web_storage_loaded(err ? 0 : 1);
    });
});

// Every file under dir with its size and time, the cheap test of a write.
EM_JS(void, web_storage_check, (), {
    var st = Module.webStorage;
    if (!st) return;
    var shots = st.dir + "/screenshots";
    var names = [];
    try { names = FS.readdir(shots); } catch (e) {}
    names.forEach(function(n) {
        if (!n.toLowerCase().endsWith(".png")) return;
        var path = shots + "/" + n;
        try {
            var bytes = FS.readFile(path);
            var url = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
            var a = document.createElement("a");
            a.href = url;
            a.download = n;
            document.body.appendChild(a);
            a.click();
            a.remove();
            setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
            if (Module.onScreenshot) Module.onScreenshot(n, bytes.length);
            FS.unlink(path);
        } catch (e) {}
    });
    if (!st.ok) return;
    var now = webStorageList(st.dir);
    if (now == st.seen) return;
    st.seen = now;
    if (st.busy) { st.again = true; return; }
    var sync = function() {
        st.busy = true;
        FS.syncfs(false, function(err) {
            st.busy = false;
            if (err) console.warn("dashvane: the save could not be stored in the browser");
            if (st.again) { st.again = false; sync(); }
            else if (Module.onSaved) Module.onSaved();
        });
    };
    sync();
});

void web_storage_load(void (*done)(bool ok)) {
    load_done = done;
    web_storage_mount(web_save_dir);
}

void web_storage_frame() { web_storage_check(); }
