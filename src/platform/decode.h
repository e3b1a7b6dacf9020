// Streaming decoders for the player's own music: Ogg Vorbis (libvorbisfile), Opus
// (opusfile), FLAC (libFLAC), MPEG audio (mpg123) and WAV read from disk a block at a time,
// with a resampler (libsamplerate) that brings any of them to the mixer's rate, and a
// BS.1770 meter (libebur128) that says how loud a whole file is.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct Decoder;
struct DecoderClose { void operator()(Decoder* d) const; };
using DecoderPtr = std::unique_ptr<Decoder, DecoderClose>;

// Opens an Ogg Vorbis or Opus, FLAC, WAV or MPEG audio file (told apart by its first
// bytes) and decodes its first block to prove it plays. Null for anything that is not a
// playable file. A WAV holds integer PCM of 16, 24 or 32 bits or float of 32 or 64 bits,
// one to eight channels; a data chunk that claims more than the file holds is cut to the
// bytes present. More than two channels are mixed down to stereo. Reads the disk: keep it
// off the game thread.
DecoderPtr decode_open(const std::string& path);
// Decodes up to frames stereo frames (interleaved int16, mono doubled) into out.
// Returns the frames written; 0 at the end of the file or on a decoding error.
int decode_read(Decoder& d, int16_t* out, int frames);
// The same sound resampled to rate (band-limited sinc conversion, so nothing above the
// file's own band folds back): up to frames stereo frames of interleaved float, full
// scale 1. A file already at rate passes through untouched. 0 at the end.
int decode_read_at(Decoder& d, float* out, int frames, int rate);
bool decode_rewind(Decoder& d);        // back to the first frame; false if the file refuses

// How loud a file is, measured over its first max_seconds (the whole of any song).
struct DecodeLoudness {
    double lufs = -200;          // BS.1770 integrated (gated), both channels
    double true_peak_db = -200;  // dBTP, the larger channel
    uint64_t frames = 0;         // frames measured, at the file's rate
};
// Decodes path from its start with a decoder of its own and measures it; false when the
// file does not play. Reads the whole file: the loader thread's work.
bool decode_loudness(const std::string& path, double max_seconds, DecodeLoudness& out);
