// Streaming decoders for the player's own OGG and MP3 files (libvorbisfile, mpg123).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct Decoder;
struct DecoderClose { void operator()(Decoder* d) const; };
using DecoderPtr = std::unique_ptr<Decoder, DecoderClose>;

// Opens an Ogg Vorbis or MPEG audio file (told apart by its first bytes) and decodes its
// first block to prove it plays. Null for anything that is not a playable file.
DecoderPtr decode_open(const std::string& path);
int decode_rate(const Decoder& d);     // the file's sample rate in Hz (the mixer resamples)
// Decodes up to frames stereo frames (interleaved int16, mono doubled) into out.
// Returns the frames written; 0 at the end of the file or on a decoding error.
int decode_read(Decoder& d, int16_t* out, int frames);
bool decode_rewind(Decoder& d);        // back to the first frame; false if the file refuses
