// The cup catalogue: the four cups' stage tables, their embedded samples, and the stage rules.
#include "track/catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/embed.h"
#include "core/game.h"
#include "platform/numbers.h"
#include "present/lang.h"

// Builds the cup catalogue and answers the rules that hang on a stage's index and the difficulty.
// track_init turns the constant table and the embedded sample files into `cups`; track_use_cup
// then copies one cup into the stage_* arrays, and stage_get assembles its record from those
// copies. So track_init has to run before a stage is asked for, and switching the cup changes what
// later stage_get calls return. Time, score and traffic rules also read the shared `run` state, so
// its mode and difficulty must be set before they are called.
std::vector<CupDef> cups;
std::array<std::string, stage_count> stage_names;
std::array<std::string, stage_count> stage_themes;
std::array<int, stage_count> stage_water{};
std::array<std::string, stage_count> stage_features;
std::array<double, stage_count> stage_hills{};
std::array<std::optional<StageShape>, stage_count> stage_shapes;
std::array<std::string, level_count> goal_letters;
std::vector<std::pair<std::string, std::string>> theme_names;

namespace {

// One line of the table below; track_init copies the fields into the parallel arrays of CupDef at
// the same index.
struct StageRow {
    const char* name;
    const char* theme;
    int water;
    const char* feature;
    double hills;
};

// A cup needs all stage_count rows. A shorter list would still compile, but the rest would hold
// null pointers, which cannot be assigned to a std::string.
struct CupRow {
    const char* name;
    const char* desc;
    const char* file;  // data/stages/<file>.txt holds the samples
    std::array<StageRow, stage_count> stages;
};

// The position of a row is its stage index and so fixes its level and branches: row 0 is the
// start, rows 10 to 14 are the goals. Names may repeat within a cup (NUERNBERG is both 8 and 11),
// so a stage is identified by index, not by name.
const std::array<CupRow, 4> cup_rows = {{
    {"USA", "cup_usa_desc", "usa", {{
        {"CORAL BEACH", "coast", -1, "beach", 1},
        {"PALM CANYON", "desert", 0, "canyon", 1},
        {"OCEAN DRIVE", "coast", -1, "ocean", 1},
        {"DESERT MESA", "desert", 0, "mesa", 1},
        {"PINE VALLEY", "forest", 0, "valley", 1},
        {"CLIFF ROAD", "coast", -1, "cliff", 1},
        {"OLD TOWN", "city", 0, "oldtown", 1},
        {"GRAND MESA", "desert", 0, "mesa", 1},
        {"LAKEVIEW", "lake", -1, "lake", 1},
        {"HARBOR CITY", "city", -1, "harbor", 1},
        {"SNOW PASS", "snow", 0, "snowpass", 1},
        {"AUTUMN HILLS", "autumn", 0, "autumn", 1},
        {"NEON CITY", "city", 0, "neon", 1},
        {"SUNSET BRIDGE", "coast", 2, "bridge", 1},
        {"CAPE LIGHT", "coast", -1, "cape", 1},
    }}},
    {"GERMANY", "cup_ger_desc", "germany", {{
        {"HAMBURG", "city", 1, "hamburg", 1},
        {"BREMEN", "city", -1, "bremen", 1},
        {"BERLIN", "city", 0, "berlin", 1},
        {"DUESSELDORF", "city", -1, "duesseldorf", 1},
        {"HANNOVER", "lake", -1, "hannover", 1},
        {"DRESDEN", "city", -1, "dresden", 1},
        {"FRANKFURT", "city", 0, "frankfurt", 1},
        {"DARMSTADT", "forest", 0, "darmstadt", 1},
        {"NUERNBERG", "autumn", 0, "nuernberg", 1},
        {"MUENCHEN", "snow", 0, "muenchen", 1},
        {"STUTTGART", "city", 0, "stuttgart", 1},
        {"NUERNBERG", "autumn", 0, "nuernberg", 1},
        {"MUENCHEN", "snow", 0, "muenchen", 1},
        {"FRANKFURT", "city", 0, "frankfurt", 1},
        {"DUESSELDORF", "city", -1, "duesseldorf", 1},
    }}},
    {"NORDICS", "cup_nor_desc", "nordics", {{
        {"OERESUND", "coast", 2, "oeresund", 1},
        {"KOPENHAGEN", "city", 1, "kopenhagen", 1},
        {"MALMOE", "city", -1, "malmoe", 1},
        {"AARHUS", "coast", 1, "aarhus", 1},
        {"GOETEBORG", "city", -1, "goeteborg", 1},
        {"STOCKHOLM", "city", 1, "stockholm", 1},
        {"STAVANGER", "fjord", -1, "stavanger", 1},
        {"OSLO", "city", 1, "oslo", 1},
        {"TRONDHEIM", "fjord", 1, "trondheim", 1},
        {"TURKU", "forest", -1, "turku", 1},
        {"REYKJAVIK", "snow", 0, "reykjavik", 1},
        {"BERGEN", "fjord", 1, "bergen", 1},
        {"OULU", "snow", -1, "oulu", 1},
        {"TAMPERE", "lake", -1, "tampere", 1},
        {"HELSINKI", "city", 1, "helsinki", 1},
    }}},
    {"EUROPE", "cup_eur_desc", "europe", {{
        {"AMSTERDAM", "city", 1, "amsterdam", 1},
        {"BRUESSEL", "city", 0, "bruessel", 1},
        {"PRAG", "city", 1, "prag", 1.2},
        {"PARIS", "city", 1, "paris", 1},
        {"GROSSGLOCKNER", "alpen", 0, "glockner", 1.35},
        {"WIEN", "city", 1, "wien", 1.15},
        {"BORDEAUX", "autumn", -1, "bordeaux", 1},
        {"MONACO", "coast", 1, "monaco", 1.3},
        {"MAILAND", "city", 0, "mailand", 1},
        {"SALZBURG", "lake", 1, "salzburg", 1.35},
        {"LISSABON", "coast", -1, "lissabon", 1.3},
        {"SEVILLA", "desert", 0, "sevilla", 1},
        {"GIBRALTAR", "coast", 2, "gibraltar", 1},
        {"BARCELONA", "city", 1, "barcelona", 1.1},
        {"ROM", "city", 0, "rom", 1.2},
    }}},
}};

// Total over all cups of the last track_init, which sets it back to 0 first.
int shapes_rejected = 0;

// Whitespace-separated words of a sample file, comments dropped.
std::vector<std::string_view> words_of(std::string_view text) {
    // The words are views into `text`, so they are valid only as long as its storage is.
    std::vector<std::string_view> out;
    bool comment = false;
    size_t start = std::string_view::npos;
    // Runs one step past the end, where a made-up newline closes a last word that has no
    // whitespace after it.
    for (size_t i = 0; i <= text.size(); ++i) {
        char ch = i < text.size() ? text[i] : '\n';
        if (ch == '\n') comment = false;
        // '#' counts as blank itself, so it ends a word it touches: "25#x" yields "25".
        bool blank = comment || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '#';
        if (blank && start != std::string_view::npos) {
            out.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        }
        if (ch == '#') comment = true;
        if (!blank && start == std::string_view::npos) start = i;
    }
    return out;
}

// The whole word must be a number: "12x" fails, although v may then already hold 12. Callers must
// go by the result, not by v.
bool parse_int(std::string_view w, int& v) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    return ec == std::errc() && end == w.data() + w.size();
}

bool parse_real(std::string_view w, double& v) { return real_parse(w, v); }

// Fills row from the numbers that follow words[i]; false if it does not hold exactly
// shape_samples values within [lo, hi].
bool read_row(const std::vector<std::string_view>& words, size_t& i,
              std::array<double, shape_samples>& row, double lo, double hi) {
    size_t n = 0;
    bool ok = true;
    double v = 0;
    // Consumes the entire run of numbers, even surplus or out-of-range ones, so that i ends on the
    // next key word and the caller can go on from there.
    while (i < words.size() && parse_real(words[i], v)) {
        // Surplus values are counted but not stored; a row of 145 numbers fails the count check at
        // the end instead of writing past the array.
        if (n < row.size()) row[n] = v;
        ok = ok && v >= lo && v <= hi;
        ++n;
        ++i;
    }
    return ok && n == row.size();
}

// Difficulty 0 for a LAN duel, whatever the player chose; otherwise the chosen one. The rules
// built on it treat values other than 0 and 1 as the hardest.
int effective_difficulty() { return run.mode == RunMode::lan ? 0 : run.difficulty; }

}  // namespace

// Works block by block and writes to `shapes` only once a block has passed every check, so a stage
// without an accepted block keeps what the caller passed in. After an error `ok` stays false but
// reading goes on to the next "stage", which keeps one bad block from spoiling the following ones.
int stage_shapes_parse(std::string_view text, std::array<std::optional<StageShape>, stage_count>& shapes) {
    std::vector<std::string_view> words = words_of(text);
    std::array<bool, stage_count> seen{};
    int rejected = 0;
    size_t i = 0;
    while (i < words.size()) {
        // Can only be true at the head of the text, since the key loop below runs up to the next
        // "stage". Stray words further on fall into the block before them and reject it as unknown
        // keys.
        if (words[i] != "stage") {  // stray text: skip to the next block
            ++rejected;
            while (i < words.size() && words[i] != "stage") ++i;
            continue;
        }
        ++i;
        int idx = -1;
        bool ok = i < words.size() && parse_int(words[i], idx) && idx >= 0 && idx < stage_count;
        // Steps over the index even if it was bad, but not over a "stage" that stands in its
        // place, as that opens the next block.
        if (i < words.size() && words[i] != "stage") ++i;
        StageShape sh;
        bool has_step = false, has_curves = false, has_slopes = false;
        while (i < words.size() && words[i] != "stage") {
            std::string_view key = words[i++];
            if (key == "step" && !has_step) {
                has_step = true;
                // A step of 0 or less is refused, because it is the distance between two samples.
                ok = ok && i < words.size() && parse_int(words[i], sh.step) && sh.step > 0;
                if (i < words.size() && words[i] != "stage") ++i;
            } else if (key == "curves" && !has_curves) {
                has_curves = true;
                // read_row stands before `&& ok` on purpose: the other way round, an earlier error
                // would skip the call, and its numbers would be taken for keys.
                ok = read_row(words, i, sh.curves, shape_curve_min, shape_curve_max) && ok;
            } else if (key == "slopes" && !has_slopes) {
                has_slopes = true;
                ok = read_row(words, i, sh.slopes, -shape_slope_limit, shape_slope_limit) && ok;
            } else {
                ok = false;  // unknown or repeated key
            }
        }
        // `seen` is indexed last, when `ok` has already proved idx to be within 0..14; idx may
        // still be -1 or too large otherwise.
        ok = ok && has_step && has_curves && has_slopes && !seen[size_t(idx)];
        if (!ok) {
            ++rejected;
            continue;
        }
        // Marked on acceptance only. A second block for a stage is rejected and the first one's
        // shape stays, while a good block after a rejected one still counts.
        seen[size_t(idx)] = true;
        shapes[size_t(idx)] = sh;
    }
    return rejected;
}

int stage_shapes_rejected() { return shapes_rejected; }

void track_init() {
    cups.clear();
    shapes_rejected = 0;
    for (const CupRow& row : cup_rows) {
        // A fresh CupDef per cup starts with no shapes, so stages that the sample file does not
        // cover stay without one.
        CupDef c;
        c.name = row.name;
        c.desc = row.desc;
        for (size_t i = 0; i < row.stages.size(); ++i) {
            const StageRow& s = row.stages[i];
            c.names[i] = s.name;
            c.themes[i] = s.theme;
            c.water[i] = s.water;
            c.features[i] = s.feature;
            c.hills[i] = s.hills;
        }
        std::string path = std::string("stages/") + row.file + ".txt";
        std::string_view text = embed_get(path);
        // Parsing empty text rejects nothing, so a missing file is counted here, as one.
        if (text.empty()) ++shapes_rejected;  // every stage of this cup gets a random road
        shapes_rejected += stage_shapes_parse(text, c.shapes);
        cups.push_back(std::move(c));
    }
    goal_letters = {"A", "B", "C", "D", "E"};
    theme_names = {{"coast", "theme_coast"},   {"desert", "theme_desert"}, {"forest", "theme_forest"},
                   {"city", "theme_city"},     {"snow", "theme_snow"},     {"lake", "theme_lake"},
                   {"autumn", "theme_autumn"}, {"fjord", "theme_fjord"},   {"alpen", "theme_alpen"}};
    // Must come after the loop: with `cups` still empty, the stage arrays would not be filled.
    track_use_cup(0);
}

int cup_count() { return int(cups.size()); }

void track_use_cup(int c) {
    // Without this exit the clamp below would get an upper bound of -1, under its lower bound,
    // which std::clamp does not allow.
    if (cups.empty()) {
        run.cup = 0;
        return;
    }
    run.cup = std::clamp(c, 0, cup_count() - 1);
    const CupDef& d = cups[size_t(run.cup)];
    // These are copies, so a later change to `cups` shows up here only after another call.
    stage_names = d.names;
    stage_themes = d.themes;
    stage_water = d.water;
    stage_features = d.features;
    stage_hills = d.hills;
    stage_shapes = d.shapes;
}

const std::string& cup_name(int c) {
    // Gives an index past the last cup an empty string to refer to, since the function returns a
    // reference.
    static const std::string none;
    if (c < 0) c = run.cup;
    return c < cup_count() ? cups[size_t(c)].name : none;
}

std::string cup_desc(int c) {
    if (c < 0) c = run.cup;
    return c < cup_count() ? L(cups[size_t(c)].desc) : std::string();
}

std::string theme_label(std::string_view theme) {
    for (const auto& [id, key] : theme_names)
        if (id == theme) return L(key);
    // A theme without an entry is shown by its id.
    return std::string(theme);
}

// Level l holds l + 1 stages: 0, 1-2, 3-5, 6-9 and 10-14. An index below 0 gives level 0, one
// above 14 level 4.
int stage_level_of(int i) {
    if (i < 1) return 0;
    if (i < 3) return 1;
    if (i < 6) return 2;
    if (i < 10) return 3;
    return 4;
}

int stage_level_start(int l) {
    switch (l) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 6;
    default: return 10;
    }
}

// Keeps the position within the level and adds one for the right branch. Stage 4 is second in
// level 2, so it leads to 6 + 1 = 7 or 8; stage 3 leads to 6 or 7, so neighbours share a
// successor.
int stage_next(int i, int side) {
    int l = stage_level_of(i);
    if (l == level_count - 1) return -1;
    return stage_level_start(l + 1) + (i - stage_level_start(l)) + (side != 0 ? 1 : 0);
}

StageInfo stage_get(int i) {
    i = std::clamp(i, 0, stage_count - 1);
    StageInfo st;
    st.idx = i;
    st.level = stage_level_of(i);
    size_t k = size_t(i);
    st.name = stage_names[k];
    st.theme = stage_themes[k];
    st.water = stage_water[k];
    st.feature = stage_features[k];
    st.shape = stage_shapes[k];
    st.len = stage_len;
    st.curviness = 0.7 + st.level * 0.13;
    // The cap holds back hilly late stages: ROM on level 4 comes to 1.14 * 1.2 = 1.368 and is cut
    // to 1.22.
    st.hilliness = std::min(1.22, (0.5 + st.level * 0.16) * stage_hills[k]);
    // A LAN duel runs with the lightest traffic whatever the chosen difficulty.
    st.traffic = traffic_count_for_level(effective_difficulty(), st.level);
    return st;
}

// A larger share means less time, as stage_time_slice divides by it.
double stage_time_share() {
    switch (effective_difficulty()) {
    case 0: return 0.7;
    case 1: return 0.8;
    default: return 0.9;
    }
}

// Rounded up to whole seconds: 66 / 0.7 / 6 = 15.7 gives 16, and the harder settings give 14 and
// 13.
int stage_time_slice() { return int(std::ceil(66.0 / stage_time_share() / 6.0)); }

int stage_time_start() { return stage_time_slice() + 2; }

void stage_run_begin(RunMode mode, int stage) {
    // Has to be set before stage_time_start below, which looks at the mode: a LAN duel starts with
    // 18 seconds at any chosen difficulty.
    run.mode = mode;
    run.cur_stage = stage;
    run.path = {stage};
    run.new_veh = -1;
    run.run_score = 0;
    run.run_time = 0;
    run.crashes = 0;
    run.run_dist = 0;
    run.run_time_left = stage_time_start();
    // A run begun elsewhere may have ended in success; this one has not yet.
    run.ending = -1;
    run.result_ok = false;
}

double stage_score_mult() {
    switch (effective_difficulty()) {
    case 0: return 1.0;
    case 1: return 1.2;
    default: return 1.35;
    }
}

std::array<std::string, 3> difficulty_names() { return {L("diff_low"), L("diff_mid"), L("diff_high")}; }

// Over levels 0 to 4 this gives 6 to 10, 12 to 20 and 22 to 34 cars.
int traffic_count_for_level(int d, int l) {
    switch (d) {
    case 0: return 6 + l;
    case 1: return 12 + 2 * l;
    default: return 22 + 3 * l;
    }
}

int traffic_count(int l) { return traffic_count_for_level(run.difficulty, l); }
