// Music synthesiser: scores parsed from data/music/*.txt (score.cpp) and a player that
// renders them (voice.cpp).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct MusicPlayer;
struct MusicPlayerFree { void operator()(MusicPlayer* p) const; };
using MusicPlayerPtr = std::unique_ptr<MusicPlayer, MusicPlayerFree>;

// Summary of one parsed score.
struct ScoreInfo {
    std::string name;          // "mus_title"
    std::string title;         // the track's own title line
    double bpm = 120;
    bool loop = true;
    uint32_t loop_start = 0;   // frames (audio_rate) from the start to the loop point
    uint32_t loop_end = 0;     // frames to the loop's end (the song's end when not looping)
    uint32_t tail = 0;         // frames after loop_end a song that ends keeps ringing
    int notes = 0;             // note events of the whole song
    // What gives the track its character, for telling tracks apart.
    std::string key = "C major";           // tonic and mode
    std::string kit = "classic";           // the drum kit
    std::vector<std::string> instruments;  // the tonal channels' waves, sorted ("fm", "saw"...)
    std::string progression;               // the chords of the song's sections in play order
    std::string form;                      // the song line: "intro | A B A C"
};

void synth_reset();            // forgets every score
// Parses a score; returns its index, or -1 with a line number and reason in err.
int synth_parse(std::string_view text, const std::string& name, std::string& err);
const ScoreInfo* synth_info(int score);

// A player renders one score from its start. Allocation happens here, never in render.
MusicPlayerPtr synth_player_new(int score);
// Adds frames stereo frames (interleaved float, full scale 1) into lr. With loop the song
// jumps from loop_end back to loop_start and never ends; without, it ends after its tail.
// Returns the frames produced (fewer than asked once the song has ended).
int synth_render(MusicPlayer& p, float* lr, int frames, bool loop);
// Jumps to frame of the song with every note silenced (notes that would still ring from
// before are lost, so render a few seconds before listening). Tests and benchmarks.
void synth_seek(MusicPlayer& p, uint32_t frame);
