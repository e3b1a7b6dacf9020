// The browser's sound: a WebAudio script node pulls the mixer on the page's own thread
// between frames. Browsers start a page's sound only after a key, click or touch, so the
// device opens suspended and the first gesture lets it play.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/audio_dev.h"
#include "platform/web/parts.h"

namespace {
AudioFill fill_fn = nullptr;
void* fill_user = nullptr;
bool dev_open = false;
std::vector<int16_t> block;
}  // namespace

extern "C" {
// Fills frames stereo frames for the script node and says where they are.
EMSCRIPTEN_KEEPALIVE int16_t* web_audio_fill(int frames) {
    block.resize(size_t(frames) * 2);
    if (fill_fn && dev_open) fill_fn(block.data(), frames, fill_user);
    else std::fill(block.begin(), block.end(), int16_t(0));
    return block.data();
}
}

// The node asks for blocks at the context's rate; the mixer runs at audio_rate, and a
// context that would not take that rate gets the sound stretched to its own.
EM_JS(int, web_audio_open, (int rate), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var a = Module.webAudio;
    if (!a) {
        var ctx;
        try { ctx = new Ctx({ sampleRate: rate }); } catch (e) { try { ctx = new Ctx(); } catch (e2) { return 0; } }
        a = Module.webAudio = { ctx: ctx };
        var node = ctx.createScriptProcessor(2048, 0, 2);
        node.onaudioprocess = function(ev) {
            var out = ev.outputBuffer, n = out.length;
            var l = out.getChannelData(0), r = out.getChannelData(1);
            var ratio = rate / ctx.sampleRate;
            var need = Math.ceil(n * ratio) + 1;
            var p = _web_audio_fill(need) >> 1;
            for (var i = 0; i < n; ++i) {
                var k = ratio == 1 ? i : Math.floor(i * ratio);
                l[i] = HEAP16[p + 2 * k] / 32768;
                r[i] = HEAP16[p + 2 * k + 1] / 32768;
            }
        };
        node.connect(ctx.destination);
        a.node = node;
    }
    return 1;
});

EM_JS(void, web_audio_resume, (), {
    var a = Module.webAudio;
    if (a && a.ctx.state != "running" && a.ctx.state != "closed") a.ctx.resume().catch(function() {});
});

EM_JS(int, web_audio_running, (), {
    var a = Module.webAudio;
    return a && a.ctx.state == "running" ? 1 : 0;
});

EM_JS(void, web_audio_close, (), {
    var a = Module.webAudio;
    if (!a) return;
    a.node.disconnect();
    a.ctx.close().catch(function() {});
    Module.webAudio = null;
});

bool audio_dev_open(AudioFill fill, void* user) {
    fill_fn = fill;
    fill_user = user;
    dev_open = web_audio_open(audio_rate) != 0;
    return dev_open;
}

void audio_dev_close() {
    dev_open = false;
    web_audio_close();
}

void audio_dev_close_web() { audio_dev_close(); }

bool audio_dev_active() { return dev_open && web_audio_running(); }
bool audio_dev_waiting() { return dev_open && !web_audio_running(); }

// A page without WebAudio has no sound system; one with it always has an output.
AudioDevTrouble audio_dev_trouble() { return dev_open ? AudioDevTrouble::none : AudioDevTrouble::no_system; }

// The node's handler and the game steps take turns on one thread: nothing to lock.
void audio_dev_lock() {}
void audio_dev_unlock() {}
void audio_dev_step() {}

void web_audio_gesture() {
    if (dev_open) web_audio_resume();
}
