// The WAV reader and the player's own music folder (scan, skip, play in turn).
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <fstream>
#include <set>
#include <sstream>

#include "core/game.h"
#include "fixtures.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "present/devlog.h"
#include "present/lang.h"

namespace {

// Builds WAV files byte by byte, writes them into a folder of the test's own and checks what the
// loader, the mixer and the developer log make of them. Chunks go through riff into a byte vector,
// load writes that out and hands it to music_wav_load, and fx::render moves the mixer on, since no
// sound advances without it. The folder tests share the globals custom_files, custom_idx and
// custom_snd. Loader work runs beside the test, so music_custom_wait comes before a check that
// depends on it.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
    // Signed 64 bits so that -1 can mean "write the real body size" while a claim such as
    // 0xFFFFFFF0 stays positive.
    int64_t claim = -1;  // length written into the header when it lies
};

// Both writers emit the low byte first, as RIFF stores its numbers, whatever the byte order of the
// machine.
void put16(std::vector<uint8_t>& b, unsigned v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void put32(std::vector<uint8_t>& b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); }

// The 16-byte body of a plain fmt chunk. Byte rate and block size are derived from the other
// fields: fmt(1, 2, 22050, 16) gives 88200 bytes a second and 4 bytes a frame, which is why 22050
// * 4 zero bytes make one second below.
std::vector<uint8_t> fmt(unsigned tag, unsigned ch, uint32_t rate, unsigned bits) {
    std::vector<uint8_t> b;
    put16(b, tag);
    put16(b, ch);
    put32(b, rate);
    put32(b, rate * ch * bits / 8);
    put16(b, ch * bits / 8);
    put16(b, bits);
    return b;
}

// Joins the 12-byte header and the chunks in the order given. The form must have at least four
// characters, as exactly four are copied.
std::vector<uint8_t> riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
    std::vector<uint8_t> b{'R', 'I', 'F', 'F'};
    put32(b, 0);  // ignored by the reader
    b.insert(b.end(), form, form + 4);
    for (const Chunk& c : chunks) {
        b.insert(b.end(), c.id.begin(), c.id.end());
        // The claim changes only the header; the body keeps its true length, so the two can
        // disagree.
        put32(b, c.claim >= 0 ? uint32_t(c.claim) : uint32_t(c.body.size()));
        b.insert(b.end(), c.body.begin(), c.body.end());
        // RIFF chunks start on even offsets, so an odd body gets a pad byte that its length does
        // not count. A chunk with a claimed length gets none and ends exactly where its body ends.
        if (c.body.size() % 2 && c.claim < 0) b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

class OwnMusic : public ::testing::Test {
protected:
    void SetUp() override {
        audio_reset();
        dir.enter();  // the developer log goes there too
        dev_mode = true;
        dev_file.clear();
    }
    void TearDown() override {
        music_custom_free();
        dev_mode = false;
        dev_file.clear();
        dir.leave();
        mixer_silence();
    }
    // Loads a WAV and reports its playing length in seconds, -1 when rejected.
    double load(const std::vector<uint8_t>& bytes) {
        std::string p = dir.file("t.wav");
        EXPECT_TRUE(fx::write_bytes(p, bytes));
        // Each call drops the sound of the call before, so that the check on custom_buf below sees
        // only what this file left behind.
        music_custom_free();
        int snd = music_wav_load(p);
        if (snd < 0) {
            EXPECT_EQ(custom_buf, -1) << "a rejected file keeps no buffer";
            // Rejection is negative because 0 is a valid length: a file with an empty data chunk
            // loads and lasts 0 seconds.
            return -1;
        }
        // Tests that go on to play the file find it through custom_snd, as load returns only the
        // length.
        custom_snd = snd;
        return audio_sound_seconds(snd);
    }
    int log_count(const std::string& text) {
        const std::string s = slurp(dev_file);
        int n = 0;
        // Counts every occurrence in the whole log so far, so expected counts add up over a test.
        for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
        return n;
    }
    TestFolder dir{"own_music"};
};

// The boundary cases turn on 44 bytes: 12 of header, 8 + 16 of fmt and 8 of an empty data chunk.
// That file is accepted, and the same file one byte shorter is rejected.
TEST_F(OwnMusic, WavReaderFollowsTheChunks) {
    const auto pcm16 = fmt(1, 2, 22050, 16);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        double seconds;  // -1: rejected
    } cases[] = {
        {"44 bytes, empty data", riff({{"fmt ", pcm16}, {"data", {}}}), 0.0},
        {"LIST first, odd chunk before data",
         riff({{"LIST", zeros(26)}, {"fmt ", pcm16}, {"odd ", zeros(3)}, {"data", zeros(22050 * 4)}}), 1.0},
        {"mono", riff({{"fmt ", fmt(1, 1, 44100, 16)}, {"data", zeros(44100)}}), 0.5},
        {"a later fmt replaces the first",
         riff({{"fmt ", fmt(3, 2, 22050, 32)}, {"fmt ", pcm16}, {"data", zeros(2205 * 4)}}), 0.1},
        {"data claims more than the file holds",
         riff({{"fmt ", pcm16}, {"data", zeros(2205 * 4), 1 << 30}}), 0.1},
        {"8-bit", riff({{"fmt ", fmt(1, 2, 22050, 8)}, {"data", zeros(100)}}), -1},
        {"24-bit", riff({{"fmt ", fmt(1, 2, 22050, 24)}, {"data", zeros(120)}}), -1},
        {"float", riff({{"fmt ", fmt(3, 2, 22050, 16)}, {"data", zeros(100)}}), -1},
        {"6 channels", riff({{"fmt ", fmt(1, 6, 22050, 16)}, {"data", zeros(120)}}), -1},
        {"no data chunk", riff({{"fmt ", pcm16}, {"LIST", zeros(8)}}), -1},
        {"no fmt chunk", riff({{"LIST", zeros(8)}, {"data", zeros(16)}}), -1},
        {"fmt too short for its fields", riff({{"fmt ", zeros(8)}, {"data", zeros(40)}}), -1},
        {"fmt cut off by the file end", riff({{"LIST", zeros(16)}, {"fmt ", {}, 16}}), -1},
        {"chunk length near 4 GiB", riff({{"fmt ", pcm16}, {"junk", zeros(4), 0xFFFFFFF0}, {"data", zeros(8)}}), -1},
        {"sample rate 0", riff({{"fmt ", fmt(1, 2, 0, 16)}, {"data", zeros(16)}}), -1},
        {"not RIFF", [&] { auto b = riff({{"fmt ", pcm16}, {"data", zeros(8)}}); b[0] = 'X'; return b; }(), -1},
        {"not WAVE", riff({{"fmt ", pcm16}, {"data", zeros(8)}}, "AVI "), -1},
        {"43 bytes", [&] { auto b = riff({{"fmt ", pcm16}, {"data", {}}}); b.pop_back(); return b; }(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the table itself: these two cases mean something only at exactly 44 bytes, the
        // smallest size that gets past a plain length check.
        if (std::string(c.what).find("44") == 0 || std::string(c.what).find("cut off") != std::string::npos) {
            EXPECT_EQ(c.file.size(), 44u);
        }
        double got = load(c.file);
        // One frame at 44100 Hz lasts about 0.00002 s, so a tolerance of 1e-6 notices a length
        // that is off by a single frame.
        if (c.seconds < 0) EXPECT_EQ(got, -1);
        else EXPECT_NEAR(got, c.seconds, 1e-6);
    }
    EXPECT_EQ(music_wav_load(dir.file("missing.wav")), -1);
}

TEST_F(OwnMusic, AWavFilePlaysWhatItHolds) {
    std::vector<int16_t> tone = fx::sine(441, 0.5, 0.5, 22050, 2);
    ASSERT_GE(load(wav_encode(tone, 2, 22050)), 0);
    int inst = audio_play(custom_snd, 1, false);
    std::vector<int16_t> out = fx::render(audio_rate / 2);
    // 441 Hz for half a second is 220.5 cycles.
    EXPECT_NEAR(fx::cycles(out), 220, 2);
    EXPECT_NEAR(fx::peak(out), 0.5, 0.02);
    // A short stretch past the end, so the voice has had time to finish.
    fx::render(1000);
    EXPECT_FALSE(audio_inst_playing(inst));
}

// Encodes a WAV with one of Debian's encoders; false when the encoder is missing.
bool encode(const std::string& tool, const std::string& wav, const std::string& out) {
    // The shell looks the tool up first. A tool that is present but exits with an error also gives
    // false, at the last line.
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) return false;
    // The two tools take input and output in opposite order. The single quotes allow spaces in a
    // path, but not a single quote.
    std::string cmd = tool == "oggenc" ? "oggenc -Q -q 4 -o '" + out + "' '" + wav + "'"
                                       : "lame --quiet -b 128 '" + wav + "' '" + out + "'";
    return std::system(cmd.c_str()) == 0;
}

TEST_F(OwnMusic, CompressedFilesStreamAndEnd) {
    std::string wav = dir.file("src.wav");
    ASSERT_TRUE(fx::write_bytes(wav, wav_encode(fx::sine(441, 1.0, 0.5, 44100, 2), 2, 44100)));
    for (const char* kind : {"oggenc", "lame"}) {
        SCOPED_TRACE(kind);
        std::string out = dir.file(std::string("t.") + (kind[0] == 'o' ? "ogg" : "mp3"));
        // GTEST_SKIP leaves the whole test, so without oggenc the MP3 round is not run either.
        if (!encode(kind, wav, out)) GTEST_SKIP() << kind << " is not installed";
        int snd = audio_stream_open(out);
        ASSERT_GE(snd, 0);
        int inst = audio_play(snd, 1, false);
        std::vector<int16_t> out_pcm = fx::render(audio_rate * 3 / 4);
        // The vector holds interleaved stereo, so index audio_rate / 2 is frame audio_rate / 4.
        // Dropping the start keeps the voice's fade-in and the silence MP3 encoders put in front
        // out of the count.
        std::vector<int16_t> mid(out_pcm.begin() + audio_rate / 2, out_pcm.end());  // 0.25 s to 0.75 s
        EXPECT_NEAR(fx::cycles(mid), 220, 3);
        EXPECT_NEAR(fx::peak(mid), 0.5, 0.05);
        music_custom_wait();  // the loader decodes the rest
        // With the 0.75 s already rendered this makes 1.75 s, well past the end of the one-second
        // tone.
        fx::render(audio_rate);
        EXPECT_FALSE(audio_inst_playing(inst)) << "a stream plays once";
        audio_sound_free(snd);
        EXPECT_FALSE(audio_sound_exists(snd));
    }
}

TEST_F(OwnMusic, UnplayableFilesAreSkippedEachOnce) {
    std::string wav = dir.file("src.wav");
    ASSERT_TRUE(fx::write_bytes(wav, wav_encode(fx::sine(441, 0.3, 0.5, 44100, 2), 2, 44100)));
    std::string good = dir.file("c.mp3");
    if (!encode("lame", wav, good)) GTEST_SKIP() << "lame is not installed";
    std::string ogg_src = dir.file("b_src.ogg");
    if (!encode("oggenc", wav, ogg_src)) GTEST_SKIP() << "oggenc is not installed";
    // A damaged OGG: the real first page, then the rest cut away and replaced by junk.
    std::vector<uint8_t> ogg;
    ASSERT_TRUE(file_read_all(ogg_src, ogg));
    // The first page of an Ogg Vorbis file takes 58 bytes: 27 of header, 1 segment length and the
    // 30-byte identification packet. Keeping 60 therefore leaves a file that looks like Vorbis at
    // its start and fails only further in.
    ogg.resize(60);
    for (int i = 0; i < 400; ++i) ogg.push_back(uint8_t(i * 37));
    ASSERT_TRUE(fx::write_bytes(dir.file("b.ogg"), ogg));
    ASSERT_TRUE(fx::write_bytes(dir.file("a.wav"), riff({{"fmt ", fmt(1, 2, 22050, 8)}, {"data", zeros(100)}})));

    // The list is set by hand, not scanned, so the order is known: two bad files, then the good
    // one at index 2.
    music_choice = 4;
    custom_files = {dir.file("a.wav"), dir.file("b.ogg"), good};
    ASSERT_TRUE(music_custom_active());
    // The loader looks while the game goes on: not ready at once, ready once it has run.
    EXPECT_EQ(music_custom_advance(), -1);
    EXPECT_EQ(custom_snd, -1);
    music_custom_wait();
    int snd = music_custom_advance();
    ASSERT_GE(snd, 0);
    EXPECT_EQ(custom_idx, 2);
    EXPECT_EQ(custom_snd, snd);
    EXPECT_TRUE(custom_is_stream);
    EXPECT_EQ(log_count("UEBERSPRUNGEN (Format)"), 2);
    EXPECT_EQ(log_count("Eigene Musik: spiele " + good), 1);
    // The next round passes the two bad files again, without a second log line each.
    music_custom_wait();
    // Starting from index 2 the search wraps round to 0 and has to get past both bad files to
    // reach 2 again.
    int again = music_custom_advance();
    EXPECT_GE(again, 0);
    EXPECT_EQ(custom_idx, 2);
    EXPECT_EQ(log_count("UEBERSPRUNGEN (Format)"), 2);
    EXPECT_EQ(log_count("Eigene Musik: spiele " + good), 2);

    // Nothing playable at all: every file tried once, then the callers fall back.
    custom_dir.clear();
    music_custom_scan();  // forgets what it knew of the files
    music_choice = 4;
    // Set after the scan, because a scan with no folder empties the list.
    custom_files = {dir.file("a.wav"), dir.file("b.ogg")};
    custom_idx = -1;
    EXPECT_EQ(music_custom_advance(), -1);
    music_custom_wait();
    EXPECT_EQ(music_custom_advance(), -1);
    EXPECT_EQ(custom_snd, -1);
    // Two lines from the first part and two new ones, as the scan made the loader try both files
    // afresh.
    EXPECT_EQ(log_count("UEBERSPRUNGEN (Format)"), 4);
    // Own music is still the choice here, yet the stage gets its built-in track.
    EXPECT_EQ(music_for_stage(7), sfx_id("mus_stage07"));
    // The race's per-frame tick does not grind through the dead folder every frame.
    for (int frame = 0; frame < 30; ++frame) {
        music_custom_tick();
        music_custom_wait();
    }
    EXPECT_EQ(log_count("UEBERSPRUNGEN (Format)"), 4);
    // The real folder also holds src.wav, b_src.ogg and c.mp3, which can be played. The scan
    // shuffles, so the loop allows a few ticks and does not check which file comes first.
    custom_dir = dir.bare();
    music_custom_scan();
    for (int frame = 0; frame < 5 && custom_snd < 0; ++frame) {
        music_custom_wait();
        music_custom_tick();
    }
    EXPECT_GE(custom_snd, 0) << "a new scan tries again";
    EXPECT_TRUE(audio_sound_playing(custom_snd));
}

TEST_F(OwnMusic, ScanFindsTheMusicFilesAndShuffles) {
    for (const char* n : {"one.ogg", "two.WAV", "three.mp3", "notes.txt", "four.wav"})
        ASSERT_TRUE(fx::write_bytes(dir.file(n), {1, 2, 3}));
    // A folder with a music ending, which must not be listed as a file.
    std::filesystem::create_directories(dir.file("sub.ogg"));
    custom_dir = dir.bare();
    std::set<std::string> want;
    for (const char* n : {"one.ogg", "two.WAV", "three.mp3", "four.wav"}) want.insert(custom_dir + "/" + n);
    std::set<std::vector<std::string>> orders;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        rng_seed(seed);
        // Any value other than -1 would do; it shows that the scan itself resets the index, before
        // the loader has finished.
        custom_idx = 3;
        music_custom_scan();
        EXPECT_EQ(custom_idx, -1);
        music_custom_wait();
        EXPECT_EQ(std::set<std::string>(custom_files.begin(), custom_files.end()), want);
        orders.insert(custom_files);
    }
    // Four files have 24 orders, so twelve seeds giving five or more different ones rules out a
    // fixed order without relying on particular random numbers.
    EXPECT_GT(orders.size(), 4u) << "the list is shuffled";
    // One line for each of the twelve scans.
    EXPECT_EQ(log_count("Eigene Musik: 4 Dateien in " + custom_dir), 12);

    custom_dir = dir.file("nowhere");
    music_custom_scan();
    music_custom_wait();
    EXPECT_TRUE(custom_files.empty());
    custom_dir.clear();
    music_custom_scan();
    EXPECT_TRUE(custom_files.empty());
    music_choice = 4;
    // The choice alone is not enough: own music counts as active only with files in the list.
    EXPECT_FALSE(music_custom_active());
    lang_init();
    lang = 1;
    lang_cache();
    EXPECT_EQ(music_choice_name(), "OWN MUSIC (0)");
}

TEST_F(OwnMusic, TickPlaysTheFolderThroughAndStartsAgain) {
    for (const char* n : {"a.wav", "b.wav"})
        ASSERT_TRUE(fx::write_bytes(dir.file(n), wav_encode(fx::sine(441, 0.1, 0.3, 44100, 1), 1, 44100)));
    music_choice = 4;
    custom_files = {dir.file("a.wav"), dir.file("b.wav")};
    std::vector<int> order;
    // Sixty steps of 1/60 s make one second, room for several 0.1 s tracks, so both files come
    // round at least twice.
    for (int step = 0; step < 60; ++step) {
        int before = custom_idx;
        music_custom_wait();
        music_custom_tick();
        if (custom_idx != before) {
            order.push_back(custom_idx);
            EXPECT_TRUE(audio_inst_playing(music_inst));
        }
        // Only rendering lets the current track run out, and the next tick can then move on.
        fx::render(audio_rate / 60);
    }
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{0, 1, 0, 1}));
    // The own track plays once, even when asked to loop.
    music_switch(custom_snd, true);
    music_custom_wait();  // the loader winds the file back to its start
    fx::render(audio_rate / 10 + 2000);
    EXPECT_FALSE(audio_sound_playing(custom_snd));
    // Music off: the folder waits.
    music_on = false;
    int idx = custom_idx;
    // The track has just ended, so with music on this tick would start the next one.
    music_custom_tick();
    EXPECT_EQ(custom_idx, idx);
}

}  // namespace

namespace {

// Magnitude spectrum of the left channel from frame `from`, n frames (a power of two),
// Blackman-Harris window (side lobes under -92 dB): an iterative radix-2 FFT.
std::vector<double> spectrum(const std::vector<int16_t>& s, size_t from, size_t n) {
    // The caller must supply at least from + n stereo frames; the index is not checked.
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = 2 * 3.141592653589793 * double(i) / double(n - 1);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[i] = s[(from + i) * 2] / 32768.0 * w;
    }
    // Puts the samples in bit-reversed order, with j counting upwards from the top bit. For n = 8,
    // i = 1 gives j = 4 and i = 3 gives j = 6. Swapping only when i < j keeps a pair from being
    // swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of half the length, doubling len until one covers all n. The
    // root w starts at 1 again for each block.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> wl = std::polar(1.0, -2 * 3.141592653589793 / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                // Both values are read before either is overwritten, as the transform works in
                // place.
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    // The input is real, so the upper half would only mirror the lower. Nothing is scaled: a sine
    // of amplitude A on a bin reads A * 0.35875 * n / 2, 0.35875 being the mean of the window.
    std::vector<double> mag(n / 2);
    for (size_t i = 0; i < n / 2; ++i) mag[i] = std::abs(a[i]);
    return mag;
}

}  // namespace

// The player's files at another rate than the mixer's are converted without folding
// anything back: a pure tone comes out as that tone alone, every image and alias at
// least 60 dB under it.
TEST_F(OwnMusic, FilesAtOtherRatesComeOutCleanAtTheMixersRate) {
    struct Case {
        int rate;
        double hz;
    } cases[] = {{48000, 10000}, {44100, 10000}, {22050, 5000}, {32000, 9000}, {44100, 15000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz file, " + std::to_string(int(c.hz)) + " Hz tone");
        std::string p = dir.file("tone" + std::to_string(c.rate) + ".wav");
        // Both 44100 Hz cases use the same file name, so the later one overwrites the earlier,
        // whose stream has been freed by then.
        ASSERT_TRUE(fx::write_bytes(p, wav_encode(fx::sine(c.hz, 1.5, 0.5, c.rate, 2), 2, c.rate)));
        mixer_silence();
        int snd = audio_stream_open(p);
        ASSERT_GE(snd, 0);
        audio_play(snd, music_priority, false);
        std::vector<int16_t> out = fx::render(audio_rate);
        const size_t n = 16384;
        // Starts a quarter of a second in, past the fade-in. The tone lasts 1.5 s and only 1 s is
        // rendered, so its end cannot fall inside the window either.
        std::vector<double> mag = spectrum(out, size_t(audio_rate) / 4, n);
        const double bin = double(audio_rate) / double(n);
        double tone = 0, worst = 0, worst_hz = 0;
        for (size_t k = 1; k < mag.size(); ++k) {
            const double hz = double(k) * bin;
            // The window spreads a tone over about four bins each way, some 12 Hz at a rate of
            // 48000, so 150 Hz takes in the whole peak. Everything outside counts as an image or
            // alias.
            if (std::fabs(hz - c.hz) < 150) tone = std::max(tone, mag[k]);
            else if (mag[k] > worst) worst = mag[k], worst_hz = hz;
        }
        // For amplitude 0.5 and n = 16384 the expected peak is about 1469. A tone lying between
        // two bins reads slightly lower, which the tolerance has to cover too.
        EXPECT_NEAR(20 * std::log10(tone / (0.5 * 0.35875 * double(n) / 2)), 0.0, 0.5) << "the tone keeps its level";
        // -60 dB means that the strongest stray bin stays under a thousandth of the tone.
        EXPECT_LT(20 * std::log10(worst / tone), -60.0) << "worst at " << worst_hz << " Hz, " << 20 * std::log10(worst / tone) << " dBc";
        audio_sound_free(snd);
    }
}
