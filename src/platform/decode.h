// Streaming decoders for the player's own music: Ogg Vorbis (libvorbisfile), MPEG audio
// (mpg123) and 16-bit PCM WAV read from disk a block at a time, with a resampler
// (libsamplerate) that brings any of them to the mixer's rate.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct Decoder;
struct DecoderClose { void operator()(Decoder* d) const; };
using DecoderPtr = std::unique_ptr<Decoder, DecoderClose>;

// Opens an Ogg Vorbis, WAV or MPEG audio file (told apart by its first bytes) and decodes
// its first block to prove it plays. Null for anything that is not a playable file. A WAV
// must be integer PCM, 16 bits, mono or stereo; a data chunk that claims more than the
// file holds is cut to the bytes present. Reads the disk: keep it off the game thread.
DecoderPtr decode_open(const std::string& path);
// Decodes up to frames stereo frames (interleaved int16, mono doubled) into out.
// Returns the frames written; 0 at the end of the file or on a decoding error.
int decode_read(Decoder& d, int16_t* out, int frames);
// The same sound resampled to rate (band-limited sinc conversion, so nothing above the
// file's own band folds back): up to frames stereo frames of interleaved float, full
// scale 1. A file already at rate passes through untouched. 0 at the end.
int decode_read_at(Decoder& d, float* out, int frames, int rate);
bool decode_rewind(Decoder& d);        // back to the first frame; false if the file refuses
