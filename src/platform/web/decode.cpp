// The browser build carries no Vorbis or MPEG decoder and has no folder a player could
// put music into: no file of the player's is ever offered, so none opens.
#include "platform/decode.h"

struct Decoder {};

void DecoderClose::operator()(Decoder* d) const { delete d; }
DecoderPtr decode_open(const std::string&) { return nullptr; }
int decode_rate(const Decoder&) { return 0; }
int decode_read(Decoder&, int16_t*, int) { return 0; }
int decode_read_at(Decoder&, float*, int, int) { return 0; }
bool decode_rewind(Decoder&) { return false; }
bool decode_loudness(const std::string&, double, DecodeLoudness&) { return false; }
