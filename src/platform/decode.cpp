// Streaming decoders: Ogg Vorbis through libvorbisfile, MPEG audio through mpg123, WAV
// read by hand; libsamplerate converts their rate.
#include "platform/decode.h"

#include <mpg123.h>
#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

// Turns an Ogg Vorbis, MPEG audio or WAV file into 16-bit samples a block at a time, and on
// request into float at another rate. decode_open picks an opener from the first four bytes; from
// there decode_block fills pending, decode_read drains it as stereo, and decode_read_at feeds
// those frames through the resampler. All state sits in one Decoder, without a lock, so calls on
// the same one must not overlap. Once at_end is set, no more is decoded until decode_rewind.
enum class Format { ogg, mp3, wav };

struct Decoder {
    Format format = Format::mp3;
    OggVorbis_File ov{};
    // Set only after ov_fopen succeeds, so DecoderClose never clears a file that did not open.
    bool ov_open = false;
    mpg123_handle* mh = nullptr;
    FILE* wav = nullptr;                 // wav: the open file, and its data chunk
    // Byte counts: wav_data is an offset from the start of the file, wav_pos an offset within the
    // data chunk.
    uint64_t wav_data = 0, wav_len = 0, wav_pos = 0;
    int rate = 0, channels = 0;
    // Decoded samples not yet handed out, interleaved with `channels` channels.
    std::vector<int16_t> pending;
    // Counts samples, not frames, so it moves by two per frame for stereo and by one for mono.
    size_t pending_pos = 0;
    // Set when a block comes back empty, not when the last full one is read, so pending may still
    // be full at the true end of the file.
    bool at_end = false;
    // The resampler and its input: decoded frames as float, not yet converted.
    SRC_STATE* src = nullptr;
    int src_rate = 0;
    std::vector<float> src_in;
    size_t src_in_pos = 0, src_in_n = 0;  // frames
    bool src_flushed = false;
};

void DecoderClose::operator()(Decoder* d) const {
    // Each resource is released only if it was acquired, which lets an opener return null halfway
    // and leave the cleanup to DecoderPtr.
    if (!d) return;
    if (d->ov_open) ov_clear(&d->ov);
    if (d->mh) {
        mpg123_close(d->mh);
        mpg123_delete(d->mh);
    }
    if (d->wav) std::fclose(d->wav);
    if (d->src) src_delete(d->src);
    delete d;
}

namespace {

constexpr size_t block_bytes = 8192;

bool mpg123_ready() {
    // The static runs mpg123_init once per process, even with several threads opening files; a
    // failure is remembered and not retried.
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

// Refills pending with the next decoded block; false at the end or on an error.
bool decode_block(Decoder& d) {
    d.pending.resize(block_bytes / 2);
    d.pending_pos = 0;
    size_t got = 0;
    if (d.format == Format::wav) {
        // The inner min keeps the unsigned subtraction from wrapping if wav_pos ever passes
        // wav_len.
        uint64_t left = d.wav_len - std::min(d.wav_len, d.wav_pos);
        size_t want = size_t(std::min<uint64_t>(block_bytes, left));
        // Reads whole frames only: with 10 bytes left in a stereo file want becomes 8, and the
        // next call, with 2 left, gets 0 and ends the sound.
        want -= want % (2 * size_t(d.channels));
        got = want ? std::fread(d.pending.data(), 1, want, d.wav) : 0;
        d.wav_pos += got;
        // The samples are little-endian on disk.
        if constexpr (std::endian::native == std::endian::big)
            for (size_t i = 0; i < got / 2; ++i) {
                uint16_t u = uint16_t(d.pending[i]);
                d.pending[i] = int16_t(uint16_t(u >> 8 | u << 8));
            }
    } else if (d.format == Format::ogg) {
        int section = 0;
        // Bounded, so a badly damaged stream cannot hold the caller here: eight holes in a row
        // leave got at 0 and count as the end.
        for (int tries = 0; tries < 8; ++tries) {
            long n = ov_read(&d.ov, reinterpret_cast<char*>(d.pending.data()), int(block_bytes), 0, 2, 1,
                             &section);
            if (n == OV_HOLE) continue;  // a gap in the data: carry on with what follows
            if (n <= 0) break;
            vorbis_info* vi = ov_info(&d.ov, section);
            // A chained file whose later link changes the layout is cut there.
            if (!vi || vi->channels != d.channels || vi->rate != d.rate) break;
            got = size_t(n);
            break;
        }
    } else {
        int err = mpg123_read(d.mh, reinterpret_cast<unsigned char*>(d.pending.data()), block_bytes, &got);
        if (err == MPG123_NEW_FORMAT) {
            long rate = 0;
            int ch = 0, enc = 0;
            mpg123_getformat(d.mh, &rate, &ch, &enc);
            // Frames already handed out were described by d.rate and d.channels, so a stream that
            // changes either ends here.
            if (rate != d.rate || ch != d.channels) got = 0;
        } else if (err != MPG123_OK && err != MPG123_DONE) {
            // MPG123_DONE is let through above because the last samples may arrive together with
            // it.
            got = 0;
        }
    }
    size_t samples = got / 2;
    // Drops a trailing half frame, so 7 stereo samples become 6. A lone leftover sample would give
    // decode_read an avail of 0 while pending still looked unfinished, and its loop would never
    // end.
    samples -= samples % size_t(d.channels);
    d.pending.resize(samples);
    if (samples == 0) d.at_end = true;
    return samples > 0;
}

DecoderPtr open_ogg(const std::string& path) {
    DecoderPtr d(new Decoder);
    d->format = Format::ogg;
    if (ov_fopen(path.c_str(), &d->ov) != 0) return nullptr;
    d->ov_open = true;
    vorbis_info* vi = ov_info(&d->ov, -1);
    // Later code divides by channels and rate and handles only mono and stereo, so the limits are
    // checked before either is stored.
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
    // Stereo is the only layout offered, and MPG123_FORCE_STEREO makes mono files fit it, so mono
    // is doubled by the library here and not in decode_read.
    for (size_t i = 0; i < nrates; ++i) mpg123_format(d->mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(d->mh, path.c_str()) != MPG123_OK) return nullptr;
    long rate = 0;
    int ch = 0, enc = 0;
    // Makes the library find the first frame, so a file without MPEG audio usually fails at this
    // point.
    if (mpg123_getformat(d->mh, &rate, &ch, &enc) != MPG123_OK) return nullptr;
    if (ch != 2 || enc != MPG123_ENC_SIGNED_16 || rate < 8000) return nullptr;
    d->channels = 2;
    d->rate = int(rate);
    return d;
}

// Widening each byte first keeps the shift by 24 out of the sign bit; the bytes 44 AC 00 00 (hex)
// give 44100.
uint32_t le32(const unsigned char* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }
uint16_t le16(const unsigned char* b) { return uint16_t(b[0] | b[1] << 8); }

// Walks the chunks with seeks, so a file of any length costs a few small reads: the last
// "fmt " and "data" chunks count, as in the game's whole-file WAV reader.
DecoderPtr open_wav(const std::string& path) {
    DecoderPtr d(new Decoder);
    d->format = Format::wav;
    d->wav = std::fopen(path.c_str(), "rb");
    if (!d->wav) return nullptr;
    FILE* f = d->wav;
    if (std::fseek(f, 0, SEEK_END) != 0) return nullptr;
    const long end = std::ftell(f);
    // 44 bytes is the smallest useful file: 12 of RIFF header, 24 of "fmt " chunk and 8 of "data"
    // header.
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
        unsigned char ch[24];
        if (std::fseek(f, long(pos), SEEK_SET) != 0 || std::fread(ch, 1, 8, f) != 8) return nullptr;
        const uint32_t len = le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            // The chunk header is already in ch[0..7], so the format fields land from ch + 8 on. A
            // later bad "fmt " chunk clears fmt_ok again.
            fmt_ok = len >= 16 && pos + 8 + 16 <= size && std::fread(ch + 8, 1, 16, f) == 16;
            if (fmt_ok) {
                tag = le16(ch + 8);
                channels = le16(ch + 10);
                rate = le32(ch + 12);
                bits = le16(ch + 22);
            }
        } else if (std::memcmp(ch, "data", 4) == 0) {
            have_data = true;
            d->wav_data = pos + 8;
            d->wav_len = std::min<uint64_t>(len, size - d->wav_data);
        }
        // Chunks are padded to an even length: one of 5 bytes advances pos by 8 + 5 + 1 = 14. The
        // 64-bit sum cannot wrap on a huge len, which simply ends the loop.
        pos += 8 + uint64_t(len) + (len & 1);
    }
    if (!fmt_ok || tag != 1 || bits != 16 || !have_data || (channels != 1 && channels != 2)) return nullptr;
    if (rate < 8000 || rate > 192000) return nullptr;
    // The walk leaves the file at some later chunk, while decode_block reads on from the current
    // position.
    if (std::fseek(f, long(d->wav_data), SEEK_SET) != 0) return nullptr;
    d->channels = int(channels);
    d->rate = int(rate);
    return d;
}

}  // namespace

DecoderPtr decode_open(const std::string& path) {
    unsigned char magic[4] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    if (n < 4) return nullptr;
    // MPEG audio may begin with a tag or directly with a frame, so it has no single signature and
    // takes whatever the other two do not claim.
    DecoderPtr d = std::memcmp(magic, "OggS", 4) == 0   ? open_ogg(path)
                   : std::memcmp(magic, "RIFF", 4) == 0 ? open_wav(path)
                                                        : open_mp3(path);
    // A file that yields no sound at all (junk with a plausible header) is not playable.
    if (!d || !decode_block(*d)) return nullptr;
    // The block decoded as a test stays in pending, and the first decode_read hands it out, so no
    // sound is lost.
    return d;
}

int decode_read(Decoder& d, int16_t* out, int frames) {
    int done = 0;
    while (done < frames) {
        if (d.pending_pos >= d.pending.size()) {
            if (d.at_end || !decode_block(d)) break;
        }
        size_t avail = (d.pending.size() - d.pending_pos) / size_t(d.channels);
        // Takes what both sides allow. A request for 3000 frames against full stereo blocks of
        // 2048 takes 2048, then 952 from the next block, leaving 1096 for the following call.
        int take = int(std::min<size_t>(avail, size_t(frames - done)));
        const int16_t* src = d.pending.data() + d.pending_pos;
        for (int i = 0; i < take; ++i) {
            int16_t l = src[i * d.channels];
            int16_t r = d.channels == 2 ? src[i * 2 + 1] : l;
            out[(done + i) * 2] = l;
            out[(done + i) * 2 + 1] = r;
        }
        d.pending_pos += size_t(take) * size_t(d.channels);
        done += take;
    }
    return done;
}

int decode_read_at(Decoder& d, float* out, int frames, int rate) {
    if (frames <= 0) return 0;
    if (rate == d.rate) {
        // No conversion: straight through, without the resampler's delay.
        static thread_local std::vector<int16_t> tmp;
        tmp.resize(size_t(frames) * 2);
        int got = decode_read(d, tmp.data(), frames);
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        for (int i = 0; i < got * 2; ++i) out[i] = float(tmp[size_t(i)]) * (1.0f / 32768.0f);
        return got;
    }
    if (!d.src || d.src_rate != rate) {
        if (d.src) src_delete(d.src);
        int err = 0;
        // Two channels whatever the file has, since decode_read always delivers stereo.
        d.src = src_new(SRC_SINC_FASTEST, 2, &err);
        if (!d.src) return 0;
        d.src_rate = rate;
        d.src_in_pos = d.src_in_n = 0;
        d.src_flushed = false;
    }
    constexpr int in_block = 1024;
    std::vector<int16_t> raw(in_block * 2);
    int done = 0;
    while (done < frames && !d.src_flushed) {
        // The converter may stop with input left over when out is full, so new frames are read
        // only after the old ones are used up.
        if (d.src_in_pos >= d.src_in_n && !d.at_end) {
            int got = decode_read(d, raw.data(), in_block);
            d.src_in.resize(size_t(in_block) * 2);
            for (int i = 0; i < got * 2; ++i) d.src_in[size_t(i)] = float(raw[size_t(i)]) * (1.0f / 32768.0f);
            d.src_in_pos = 0;
            d.src_in_n = size_t(got);
        }
        SRC_DATA sd{};
        sd.data_in = d.src_in.data() + d.src_in_pos * 2;
        sd.input_frames = long(d.src_in_n - d.src_in_pos);
        sd.data_out = out + size_t(done) * 2;
        sd.output_frames = long(frames - done);
        // Output rate over input rate: 44100 to 48000 gives about 1.088, so 1024 frames in make
        // roughly 1115 out.
        sd.src_ratio = double(rate) / double(d.rate);
        // Announced only with the last input already consumed; the converter then gives up the
        // tail it was holding back.
        sd.end_of_input = d.at_end && d.src_in_pos >= d.src_in_n ? 1 : 0;
        if (src_process(d.src, &sd) != 0) break;
        d.src_in_pos += size_t(sd.input_frames_used);
        done += int(sd.output_frames_gen);
        // The tail may need several calls to fit into out, so the end is recorded only when a
        // flushing pass produces nothing.
        if (sd.end_of_input && sd.output_frames_gen == 0) d.src_flushed = true;
    }
    return done;
}

bool decode_rewind(Decoder& d) {
    d.pending.clear();
    d.pending_pos = 0;
    d.at_end = false;
    // Frames read ahead for the resampler belong to the old position and go, as pending does;
    // src_reset clears the converter's own history but keeps it for reuse at the same rate.
    d.src_in_pos = d.src_in_n = 0;
    d.src_flushed = false;
    if (d.src) src_reset(d.src);
    switch (d.format) {
        case Format::ogg: return ov_pcm_seek(&d.ov, 0) == 0;
        case Format::wav: d.wav_pos = 0; return std::fseek(d.wav, long(d.wav_data), SEEK_SET) == 0;
        default: return mpg123_seek(d.mh, 0, SEEK_SET) >= 0;
    }
}
