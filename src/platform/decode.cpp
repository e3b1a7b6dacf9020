// Streaming decoders: Ogg Vorbis through libvorbisfile, Opus through opusfile, FLAC through
// libFLAC, MPEG audio through mpg123, WAV read by hand; libsamplerate converts their rate
// and libebur128 measures how loud a file is.
#include "platform/decode.h"

#include <FLAC/stream_decoder.h>
#include <ebur128.h>
#include <mpg123.h>
#include <opusfile.h>
#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

enum class Format { ogg, mp3, wav, flac, opus };

// How a WAV file's samples are stored.
enum class WavSample { i16, i24, i32, f32, f64 };

struct Decoder {
    Format format = Format::mp3;
    OggVorbis_File ov{};
    bool ov_open = false;
    mpg123_handle* mh = nullptr;
    FLAC__StreamDecoder* flac = nullptr;
    OggOpusFile* opus = nullptr;
    FILE* wav = nullptr;                 // wav: the open file, and its data chunk
    uint64_t wav_data = 0, wav_len = 0, wav_pos = 0;
    WavSample wav_sample = WavSample::i16;
    int wav_channels = 0;                // as stored; more than two are mixed down
    int rate = 0, channels = 0;          // channels handed out: 1 or 2
    // Decoded samples not yet handed out, interleaved with `channels` channels, full scale 1.
    std::vector<float> pending;
    size_t pending_pos = 0;
    bool at_end = false;
    bool failed = false;                 // flac: the decoder gave up on the stream
    // The resampler and its input: decoded frames, not yet converted.
    SRC_STATE* src = nullptr;
    int src_rate = 0;
    std::vector<float> src_in;
    size_t src_in_pos = 0, src_in_n = 0;  // frames
    bool src_flushed = false;
};

void DecoderClose::operator()(Decoder* d) const {
    if (!d) return;
    if (d->ov_open) ov_clear(&d->ov);
    if (d->mh) {
        mpg123_close(d->mh);
        mpg123_delete(d->mh);
    }
    if (d->flac) FLAC__stream_decoder_delete(d->flac);
    if (d->opus) op_free(d->opus);
    if (d->wav) std::fclose(d->wav);
    if (d->src) src_delete(d->src);
    delete d;
}

namespace {

constexpr size_t block_bytes = 8192;
constexpr size_t block_frames = 2048;
constexpr int max_channels = 8;          // 7.1 is the widest layout mixed down

bool mpg123_ready() {
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

// Appends one frame of n channels to the stereo pending buffer. Wider layouts are mixed
// down in the WAV/FLAC channel order (front left, right, centre, LFE, then the surround
// pairs): the centre and surrounds at -3 dB on their side, the LFE left out, and the whole
// halved so the sum keeps its headroom. The loudness levelling sets the level afterwards.
void push_frame(Decoder& d, const float* x, int n) {
    if (n <= 2) {
        for (int c = 0; c < n; ++c) d.pending.push_back(x[c]);
        return;
    }
    constexpr float side = 0.7071f;
    float l = x[0], r = x[1];
    if (n >= 3) l += side * x[2], r += side * x[2];
    for (int c = 4; c < n; ++c) (c % 2 == 0 ? l : r) += side * x[c];
    d.pending.push_back(0.5f * l);
    d.pending.push_back(0.5f * r);
}

float wav_value(const unsigned char* b, WavSample t) {
    switch (t) {
    case WavSample::i16: return float(int16_t(uint16_t(b[0] | b[1] << 8))) * (1.0f / 32768.0f);
    case WavSample::i24: {
        const int32_t v = int32_t(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
        return float(v) * (1.0f / 8388608.0f);
    }
    case WavSample::i32: {
        const int32_t v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return float(double(v) * (1.0 / 2147483648.0));
    }
    case WavSample::f32: {
        const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        const float v = std::bit_cast<float>(u);
        return std::isfinite(v) ? std::clamp(v, -4.0f, 4.0f) : 0.0f;
    }
    case WavSample::f64: {
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
        const double v = std::bit_cast<double>(u);
        return std::isfinite(v) ? float(std::clamp(v, -4.0, 4.0)) : 0.0f;
    }
    }
    return 0;
}

int wav_bytes(WavSample t) {
    switch (t) {
    case WavSample::i16: return 2;
    case WavSample::i24: return 3;
    case WavSample::i32: case WavSample::f32: return 4;
    default: return 8;
    }
}

void push_int16(Decoder& d, const int16_t* s, size_t samples) {
    for (size_t i = 0; i < samples; ++i) d.pending.push_back(float(s[i]) * (1.0f / 32768.0f));
}

// Refills pending with the next decoded block; false at the end or on an error.
bool decode_block(Decoder& d) {
    d.pending.clear();
    d.pending_pos = 0;
    if (d.format == Format::wav) {
        const int fb = wav_bytes(d.wav_sample) * d.wav_channels;
        uint64_t left = d.wav_len - std::min(d.wav_len, d.wav_pos);
        size_t want = size_t(std::min<uint64_t>(block_frames * size_t(fb), left));
        want -= want % size_t(fb);
        static thread_local std::vector<unsigned char> raw;
        raw.resize(want);
        size_t got = want ? std::fread(raw.data(), 1, want, d.wav) : 0;
        d.wav_pos += got;
        got -= got % size_t(fb);
        float frame[max_channels];
        for (size_t at = 0; at < got; at += size_t(fb)) {
            for (int c = 0; c < d.wav_channels; ++c)
                frame[c] = wav_value(&raw[at + size_t(c * wav_bytes(d.wav_sample))], d.wav_sample);
            push_frame(d, frame, d.wav_channels);
        }
    } else if (d.format == Format::ogg) {
        int16_t tmp[block_bytes / 2];
        int section = 0;
        for (int tries = 0; tries < 8; ++tries) {
            long n = ov_read(&d.ov, reinterpret_cast<char*>(tmp), int(block_bytes), 0, 2, 1, &section);
            if (n == OV_HOLE) continue;  // a gap in the data: carry on with what follows
            if (n <= 0) break;
            vorbis_info* vi = ov_info(&d.ov, section);
            // A chained file whose later link changes the layout is cut there.
            if (!vi || vi->channels != d.channels || vi->rate != d.rate) break;
            size_t samples = size_t(n) / 2;
            push_int16(d, tmp, samples - samples % size_t(d.channels));
            break;
        }
    } else if (d.format == Format::opus) {
        float tmp[block_frames * 2];
        for (int tries = 0; tries < 8; ++tries) {
            int n = op_read_float_stereo(d.opus, tmp, int(block_frames * 2));
            if (n == OP_HOLE) continue;
            if (n <= 0) break;
            d.pending.assign(tmp, tmp + size_t(n) * 2);
            break;
        }
    } else if (d.format == Format::flac) {
        // The write callback appends a frame's samples; metadata blocks come first.
        for (int tries = 0; tries < 64 && d.pending.empty() && !d.failed; ++tries) {
            if (!FLAC__stream_decoder_process_single(d.flac)) break;
            const FLAC__StreamDecoderState st = FLAC__stream_decoder_get_state(d.flac);
            if (st == FLAC__STREAM_DECODER_END_OF_STREAM || st == FLAC__STREAM_DECODER_ABORTED) break;
        }
    } else {
        int16_t tmp[block_bytes / 2];
        size_t got = 0;
        int err = mpg123_read(d.mh, reinterpret_cast<unsigned char*>(tmp), block_bytes, &got);
        if (err == MPG123_NEW_FORMAT) {
            long rate = 0;
            int ch = 0, enc = 0;
            mpg123_getformat(d.mh, &rate, &ch, &enc);
            if (rate != d.rate || ch != d.channels) got = 0;
        } else if (err != MPG123_OK && err != MPG123_DONE) {
            got = 0;
        }
        size_t samples = got / 2;
        push_int16(d, tmp, samples - samples % size_t(d.channels));
    }
    if (d.pending.empty()) d.at_end = true;
    return !d.pending.empty();
}

DecoderPtr open_ogg(const std::string& path) {
    DecoderPtr d(new Decoder);
    d->format = Format::ogg;
    if (ov_fopen(path.c_str(), &d->ov) != 0) return nullptr;
    d->ov_open = true;
    vorbis_info* vi = ov_info(&d->ov, -1);
    if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate < 8000 || vi->rate > 192000) return nullptr;
    d->channels = vi->channels;
    d->rate = int(vi->rate);
    return d;
}

DecoderPtr open_mp3(const std::string& path) {
    if (!mpg123_ready()) return nullptr;
    DecoderPtr d(new Decoder);
    int err = 0;
    d->mh = mpg123_new(nullptr, &err);
    if (!d->mh) return nullptr;
    mpg123_param(d->mh, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    // Only signed 16-bit output, at whatever rate the file has.
    mpg123_format_none(d->mh);
    const long* rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; ++i) mpg123_format(d->mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(d->mh, path.c_str()) != MPG123_OK) return nullptr;
    long rate = 0;
    int ch = 0, enc = 0;
    if (mpg123_getformat(d->mh, &rate, &ch, &enc) != MPG123_OK) return nullptr;
    if (ch != 2 || enc != MPG123_ENC_SIGNED_16 || rate < 8000) return nullptr;
    d->channels = 2;
    d->rate = int(rate);
    return d;
}

uint32_t le32(const unsigned char* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }
uint16_t le16(const unsigned char* b) { return uint16_t(b[0] | b[1] << 8); }

// Walks the chunks with seeks, so a file of any length costs a few small reads: the last
// "fmt " and "data" chunks count, as in the game's whole-file WAV reader. Integer PCM of
// 16, 24 or 32 bits and float of 32 or 64 bits, plain or in the extensible layout, one
// to eight channels.
DecoderPtr open_wav(const std::string& path) {
    DecoderPtr d(new Decoder);
    d->format = Format::wav;
    d->wav = std::fopen(path.c_str(), "rb");
    if (!d->wav) return nullptr;
    FILE* f = d->wav;
    if (std::fseek(f, 0, SEEK_END) != 0) return nullptr;
    const long end = std::ftell(f);
    if (end < 44 || std::fseek(f, 0, SEEK_SET) != 0) return nullptr;
    const uint64_t size = uint64_t(end);
    unsigned char head[12];
    if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return nullptr;
    bool fmt_ok = false, have_data = false;
    unsigned tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t pos = 12;
    while (pos + 8 <= size) {
        unsigned char ch[8 + 40];
        if (std::fseek(f, long(pos), SEEK_SET) != 0 || std::fread(ch, 1, 8, f) != 8) return nullptr;
        const uint32_t len = le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            fmt_ok = len >= 16 && pos + 8 + 16 <= size && std::fread(ch + 8, 1, 16, f) == 16;
            if (fmt_ok) {
                tag = le16(ch + 8);
                channels = le16(ch + 10);
                rate = le32(ch + 12);
                bits = le16(ch + 22);
                // The extensible layout names the real format in its sub-format's first bytes.
                if (tag == 0xFFFE) {
                    fmt_ok = len >= 40 && pos + 8 + 40 <= size && std::fread(ch + 24, 1, 24, f) == 24;
                    tag = fmt_ok ? le16(ch + 32) : 0;
                }
            }
        } else if (std::memcmp(ch, "data", 4) == 0) {
            have_data = true;
            d->wav_data = pos + 8;
            d->wav_len = std::min<uint64_t>(len, size - d->wav_data);
        }
        pos += 8 + uint64_t(len) + (len & 1);
    }
    if (!fmt_ok || !have_data || channels < 1 || channels > unsigned(max_channels)) return nullptr;
    if (tag == 1 && bits == 16) d->wav_sample = WavSample::i16;
    else if (tag == 1 && bits == 24) d->wav_sample = WavSample::i24;
    else if (tag == 1 && bits == 32) d->wav_sample = WavSample::i32;
    else if (tag == 3 && bits == 32) d->wav_sample = WavSample::f32;
    else if (tag == 3 && bits == 64) d->wav_sample = WavSample::f64;
    else return nullptr;
    if (rate < 8000 || rate > 192000) return nullptr;
    if (std::fseek(f, long(d->wav_data), SEEK_SET) != 0) return nullptr;
    d->wav_channels = int(channels);
    d->channels = std::min(2, int(channels));
    d->rate = int(rate);
    return d;
}

FLAC__StreamDecoderWriteStatus flac_write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* user) {
    Decoder& d = *static_cast<Decoder*>(user);
    const unsigned n = frame->header.channels, bps = frame->header.bits_per_sample;
    // A stream that changes its layout on the way is cut there.
    if (int(n) != d.wav_channels || int(frame->header.sample_rate) != d.rate || bps < 4 || bps > 32)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    const float k = float(1.0 / double(uint64_t(1) << (bps - 1)));
    float x[max_channels];
    for (unsigned i = 0; i < frame->header.blocksize; ++i) {
        for (unsigned c = 0; c < n; ++c) x[c] = float(buffer[c][i]) * k;
        push_frame(d, x, int(n));
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void flac_meta(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* user) {
    Decoder& d = *static_cast<Decoder*>(user);
    if (m->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    d.rate = int(m->data.stream_info.sample_rate);
    d.wav_channels = int(m->data.stream_info.channels);
}

void flac_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* user) {
    static_cast<Decoder*>(user)->failed = true;
}

DecoderPtr open_flac(const std::string& path) {
    DecoderPtr d(new Decoder);
    d->format = Format::flac;
    d->flac = FLAC__stream_decoder_new();
    if (!d->flac) return nullptr;
    if (FLAC__stream_decoder_init_file(d->flac, path.c_str(), flac_write, flac_meta, flac_error, d.get()) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return nullptr;
    if (!FLAC__stream_decoder_process_until_end_of_metadata(d->flac)) return nullptr;
    if (d->wav_channels < 1 || d->wav_channels > max_channels || d->rate < 8000 || d->rate > 192000) return nullptr;
    d->channels = std::min(2, d->wav_channels);
    return d;
}

// Opus always decodes at 48 kHz; opusfile mixes any layout down to stereo itself.
DecoderPtr open_opus(const std::string& path) {
    DecoderPtr d(new Decoder);
    d->format = Format::opus;
    int err = 0;
    d->opus = op_open_file(path.c_str(), &err);
    if (!d->opus) return nullptr;
    d->channels = 2;
    d->rate = 48000;
    return d;
}

// Ogg holds Vorbis or Opus: the first page's packet says which.
bool ogg_is_opus(const std::string& path) {
    unsigned char page[64] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::fread(page, 1, sizeof page, f);
    std::fclose(f);
    for (size_t i = 0; i + 8 <= n; ++i)
        if (std::memcmp(page + i, "OpusHead", 8) == 0) return true;
    return false;
}

// Up to frames frames of pending (decoding more as needed) into out, as floats.
int read_float(Decoder& d, float* out, int frames) {
    int done = 0;
    const size_t ch = size_t(d.channels);
    while (done < frames) {
        if (d.pending_pos >= d.pending.size()) {
            if (d.at_end || !decode_block(d)) break;
        }
        const size_t avail = (d.pending.size() - d.pending_pos) / ch;
        const int take = int(std::min<size_t>(avail, size_t(frames - done)));
        const float* src = d.pending.data() + d.pending_pos;
        for (int i = 0; i < take; ++i) {
            const float l = src[size_t(i) * ch];
            out[(done + i) * 2] = l;
            out[(done + i) * 2 + 1] = ch == 2 ? src[size_t(i) * 2 + 1] : l;
        }
        d.pending_pos += size_t(take) * ch;
        done += take;
    }
    return done;
}

}  // namespace

DecoderPtr decode_open(const std::string& path) {
    unsigned char magic[4] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    if (n < 4) return nullptr;
    DecoderPtr d = std::memcmp(magic, "OggS", 4) == 0   ? (ogg_is_opus(path) ? open_opus(path) : open_ogg(path))
                   : std::memcmp(magic, "RIFF", 4) == 0 ? open_wav(path)
                   : std::memcmp(magic, "fLaC", 4) == 0 ? open_flac(path)
                                                        : open_mp3(path);
    // A file that yields no sound at all (junk with a plausible header) is not playable.
    if (!d || !decode_block(*d)) return nullptr;
    return d;
}

int decode_read(Decoder& d, int16_t* out, int frames) {
    static thread_local std::vector<float> tmp;
    tmp.resize(size_t(std::max(frames, 0)) * 2);
    const int got = read_float(d, tmp.data(), frames);
    for (int i = 0; i < got * 2; ++i)
        out[i] = int16_t(std::lround(std::clamp(tmp[size_t(i)], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    return got;
}

int decode_read_at(Decoder& d, float* out, int frames, int rate) {
    if (frames <= 0) return 0;
    // No conversion: straight through, without the resampler's delay.
    if (rate == d.rate) return read_float(d, out, frames);
    if (!d.src || d.src_rate != rate) {
        if (d.src) src_delete(d.src);
        int err = 0;
        d.src = src_new(SRC_SINC_FASTEST, 2, &err);
        if (!d.src) return 0;
        d.src_rate = rate;
        d.src_in_pos = d.src_in_n = 0;
        d.src_flushed = false;
    }
    constexpr int in_block = 1024;
    int done = 0;
    while (done < frames && !d.src_flushed) {
        if (d.src_in_pos >= d.src_in_n && !d.at_end) {
            d.src_in.resize(size_t(in_block) * 2);
            d.src_in_pos = 0;
            d.src_in_n = size_t(read_float(d, d.src_in.data(), in_block));
        }
        SRC_DATA sd{};
        sd.data_in = d.src_in.data() + d.src_in_pos * 2;
        sd.input_frames = long(d.src_in_n - d.src_in_pos);
        sd.data_out = out + size_t(done) * 2;
        sd.output_frames = long(frames - done);
        sd.src_ratio = double(rate) / double(d.rate);
        sd.end_of_input = d.at_end && d.src_in_pos >= d.src_in_n ? 1 : 0;
        if (src_process(d.src, &sd) != 0) break;
        d.src_in_pos += size_t(sd.input_frames_used);
        done += int(sd.output_frames_gen);
        if (sd.end_of_input && sd.output_frames_gen == 0) d.src_flushed = true;
    }
    return done;
}

bool decode_rewind(Decoder& d) {
    d.pending.clear();
    d.pending_pos = 0;
    d.at_end = false;
    d.src_in_pos = d.src_in_n = 0;
    d.src_flushed = false;
    if (d.src) src_reset(d.src);
    switch (d.format) {
        case Format::ogg: return ov_pcm_seek(&d.ov, 0) == 0;
        case Format::wav: d.wav_pos = 0; return std::fseek(d.wav, long(d.wav_data), SEEK_SET) == 0;
        case Format::opus: return op_pcm_seek(d.opus, 0) == 0;
        case Format::flac:
            d.failed = false;
            return FLAC__stream_decoder_seek_absolute(d.flac, 0) ||
                   (FLAC__stream_decoder_reset(d.flac) && FLAC__stream_decoder_process_until_end_of_metadata(d.flac));
        default: return mpg123_seek(d.mh, 0, SEEK_SET) >= 0;
    }
}

bool decode_loudness(const std::string& path, double max_seconds, DecodeLoudness& out) {
    DecoderPtr d = decode_open(path);
    if (!d) return false;
    ebur128_state* st = ebur128_init(2, unsigned(d->rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!st) return false;
    std::vector<float> buf(4096 * 2);
    const uint64_t limit = uint64_t(max_seconds * d->rate);
    uint64_t seen = 0;
    while (seen < limit) {
        const int got = read_float(*d, buf.data(), int(std::min<uint64_t>(4096, limit - seen)));
        if (got <= 0) break;
        ebur128_add_frames_float(st, buf.data(), size_t(got));
        seen += uint64_t(got);
    }
    double lufs = -HUGE_VAL, peak = 0;
    ebur128_loudness_global(st, &lufs);
    for (unsigned c = 0; c < 2; ++c) {
        double p = 0;
        if (ebur128_true_peak(st, c, &p) == EBUR128_SUCCESS) peak = std::max(peak, p);
    }
    ebur128_destroy(&st);
    out.frames = seen;
    out.lufs = std::isfinite(lufs) ? lufs : -200;
    out.true_peak_db = peak > 0 ? 20 * std::log10(peak) : -200;
    return seen > 0;
}
