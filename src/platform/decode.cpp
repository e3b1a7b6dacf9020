// Streaming decoders: Ogg Vorbis through libvorbisfile, MPEG audio through mpg123.
#include "platform/decode.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

struct Decoder {
    bool is_ogg = false;
    OggVorbis_File ov{};
    bool ov_open = false;
    mpg123_handle* mh = nullptr;
    int rate = 0, channels = 0;
    // Decoded samples not yet handed out, interleaved with `channels` channels.
    std::vector<int16_t> pending;
    size_t pending_pos = 0;
    bool at_end = false;
};

void DecoderClose::operator()(Decoder* d) const {
    if (!d) return;
    if (d->ov_open) ov_clear(&d->ov);
    if (d->mh) {
        mpg123_close(d->mh);
        mpg123_delete(d->mh);
    }
    delete d;
}

namespace {

constexpr size_t block_bytes = 8192;

bool mpg123_ready() {
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

// Refills pending with the next decoded block; false at the end or on an error.
bool decode_block(Decoder& d) {
    d.pending.resize(block_bytes / 2);
    d.pending_pos = 0;
    size_t got = 0;
    if (d.is_ogg) {
        int section = 0;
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
            if (rate != d.rate || ch != d.channels) got = 0;
        } else if (err != MPG123_OK && err != MPG123_DONE) {
            got = 0;
        }
    }
    size_t samples = got / 2;
    samples -= samples % size_t(d.channels);
    d.pending.resize(samples);
    if (samples == 0) d.at_end = true;
    return samples > 0;
}

DecoderPtr open_ogg(const std::string& path) {
    DecoderPtr d(new Decoder);
    d->is_ogg = true;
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

}  // namespace

DecoderPtr decode_open(const std::string& path) {
    unsigned char magic[4] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    if (n < 4) return nullptr;
    DecoderPtr d = std::memcmp(magic, "OggS", 4) == 0 ? open_ogg(path) : open_mp3(path);
    // A file that yields no sound at all (junk with a plausible header) is not playable.
    if (!d || !decode_block(*d)) return nullptr;
    return d;
}

int decode_rate(const Decoder& d) { return d.rate; }

int decode_read(Decoder& d, int16_t* out, int frames) {
    int done = 0;
    while (done < frames) {
        if (d.pending_pos >= d.pending.size()) {
            if (d.at_end || !decode_block(d)) break;
        }
        size_t avail = (d.pending.size() - d.pending_pos) / size_t(d.channels);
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

bool decode_rewind(Decoder& d) {
    d.pending.clear();
    d.pending_pos = 0;
    d.at_end = false;
    if (d.is_ogg) return ov_pcm_seek(&d.ov, 0) == 0;
    return mpg123_seek(d.mh, 0, SEEK_SET) >= 0;
}
