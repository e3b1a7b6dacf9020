// The landmark pass and the one tunnel of the catalogue: each stage's place made
// recognisable by its own sprites, and the `oeresund` stage diving under the strait before
// the fork.
#include <algorithm>
#include <array>
#include <string_view>

#include "core/util.h"
#include "platform/sprites.h"
#include "platform/sys.h"
#include "road/road.h"
#include "track/build.h"

namespace {

// Places a stage's landmarks from a table of rules and, on one stage, cuts a sunken tunnel into
// the finished segments. The landmark pass picks the rules of the stage's feature, walks the
// segments up to a limit before the goal and lets each matching rule draw its frame, side,
// distance and size from the shared random generator. On the tunnel stage it stops short of the
// portal and then calls the cut, which empties the segments there, marks them and lowers the road.
// Both take the tunnel's start from the same function, so they agree on where it lies. The
// segments must exist before the cut.
constexpr int tunnel_goal_gap = 55;   // the tunnel ends this many segments before the goal
constexpr int tunnel_approach = 12;   // segments before the portal cleared of scenery
constexpr int dip_lead = 30;          // the road starts to sink this far before the portal
constexpr int dip_full = 60;          // ... and is fully down this far after it
constexpr int dip_rise = 80;          // it starts to rise this far before the tunnel's end
constexpr int dip_surface = 10;       // ... and is back up this far before the end

constexpr int landmark_first = 30;     // no landmark before this segment
constexpr int landmark_goal_gap = 20;  // ... nor on the last 20 segments before the goal

// How a rule picks its frame: drawn from lo..hi (no draw when lo == hi), or cycling
// with the segment, i mod 3 or (i div 6) mod 3.
enum class Frame { draw, seg3, seg6 };
// Where a rule puts its sprite, a and b in half-widths: on the water side or the land
// side at a + random(b), on a random side, at a itself (signed), on both sides at -a and
// a (two sprites), or at a on the right while i div 60 is even and on the left while odd.
enum class Place { sea, land, any, at, pair, wall };

// One row places one kind of sprite for one feature. The remainder has to be smaller than mod, or
// the row never matches; mod must not be zero, since the pass divides by it.
struct Landmark {
    std::string_view feature;
    int mod, rem;         // on segments with i mod `mod` = `rem`
    bool first_quarter;   // ... and only in the first 60 of every 240 segments
    std::string_view spr;
    Frame frame;
    // Both ends are included, so 0, 2 draws one of three frames. The two cycling modes ignore
    // them.
    int lo, hi;
    Place place;
    // The random part b counts only for sea, land and any; the other places use a alone.
    double a, b;
    double scl, scl_rand; // size scl + random(scl_rand)
};

// The rules of a feature are tried in this order on each segment.
constexpr Landmark landmarks[] = {
{"beach", 26, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.4, 2.6, 1, 0},
    {"beach", 150, 0, false, "spr_lighthouse", Frame::draw, 0, 0, Place::sea, 2.2, 0, 1, 0},
    {"canyon", 9, 0, false, "spr_palm", Frame::draw, 0, 1, Place::any, 1.5, 0.7, 1, 0},
    {"canyon", 30, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::any, 2.4, 0.8, 1, 0},
    {"ocean", 20, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 3.4, 1, 0},
    {"ocean", 120, 0, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 4, 2, 1, 0},
    {"mesa", 30, 0, false, "spr_mesa", Frame::draw, 0, 0, Place::any, 2.6, 2, 1.6, 0.8},
    {"mesa", 70, 20, false, "spr_mesa", Frame::draw, 0, 0, Place::any, 5.5, 3, 2.6, 0},
    {"valley", 34, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::any, 3.4, 2, 1.4, 0},
    {"cliff", 12, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::land, 1.6, 0.6, 1, 0},
    {"cliff", 26, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 3, 3, 1, 0},
    {"oldtown", 96, 0, false, "spr_church", Frame::draw, 0, 0, Place::any, 2, 0.6, 1, 0},
    {"oldtown", 30, 8, false, "spr_house", Frame::draw, 0, 2, Place::any, 1.7, 0.5, 1, 0},
    {"lake", 22, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 2.6, 1, 0},
    {"lake", 40, 0, false, "spr_pine", Frame::draw, 0, 0, Place::land, 1.7, 0.8, 1, 0},
    {"harbor", 34, 0, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 2.6, 2.6, 1, 0},
    {"harbor", 22, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2, 1.4, 1, 0},
    {"harbor", 40, 12, false, "spr_crane", Frame::draw, 0, 0, Place::land, 1.7, 0.5, 1, 0},
    {"snowpass", 7, 0, false, "spr_snowpole", Frame::draw, 0, 0, Place::pair, 1.18, 0, 1, 0},
    {"snowpass", 44, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::any, 2.2, 1.2, 1, 0},
    {"autumn", 11, 0, false, "spr_tree", Frame::draw, 1, 2, Place::any, 1.5, 1.6, 1, 0},
    {"neon", 18, 0, false, "spr_neon", Frame::draw, 0, 0, Place::any, 1.45, 0.35, 1, 0},
    {"bridge", 55, 0, false, "spr_pylon", Frame::draw, 0, 0, Place::pair, 1.5, 0, 1, 0},
    {"bridge", 26, 0, false, "spr_sail", Frame::draw, 0, 0, Place::any, 3, 3, 1, 0},
    {"bridge", 130, 0, false, "spr_ship", Frame::draw, 0, 0, Place::any, 5, 2, 1, 0},
    {"cape", 24, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.4, 2.4, 1, 0},
    {"cape", 70, 0, false, "spr_lighthouse", Frame::draw, 0, 0, Place::sea, 2.1, 0.8, 1, 0},
    {"cape", 46, 0, false, "spr_rock", Frame::draw, 0, 0, Place::sea, 1.75, 0, 1, 0},
    {"hamburg", 70, 0, false, "spr_elbphi", Frame::draw, 0, 0, Place::land, 1.9, 0.5, 1.25, 0},
    {"hamburg", 30, 0, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 2.8, 2.6, 1, 0},
    {"hamburg", 40, 14, false, "spr_crane", Frame::draw, 0, 0, Place::land, 1.7, 0.5, 1, 0},
    {"bremen", 74, 0, false, "spr_bremen", Frame::draw, 0, 0, Place::land, 1.85, 0.4, 1.2, 0},
    {"bremen", 26, 8, false, "spr_house", Frame::draw, 0, 2, Place::land, 1.7, 0.4, 1, 0},
    {"bremen", 34, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 1.8, 1, 0},
    {"berlin", 88, 0, false, "spr_fernseh", Frame::draw, 0, 0, Place::any, 2.4, 0.9, 1.7, 0},
    {"berlin", 20, 0, false, "spr_neon", Frame::draw, 0, 0, Place::any, 1.45, 0.35, 1, 0},
    {"duesseldorf", 82, 0, false, "spr_rheinturm", Frame::draw, 0, 0, Place::land, 2.2, 0.7, 1.4, 0},
    {"duesseldorf", 24, 0, false, "spr_neon", Frame::draw, 0, 0, Place::land, 1.5, 0.3, 1, 0},
    {"duesseldorf", 32, 0, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 2.6, 2.2, 1, 0},
    {"hannover", 72, 0, false, "spr_hannover", Frame::draw, 0, 0, Place::land, 2, 0.4, 1.25, 0},
    {"hannover", 13, 0, false, "spr_tree", Frame::draw, 0, 2, Place::land, 1.6, 1.2, 1, 0},
    {"hannover", 30, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2, 1.2, 1, 0},
    {"dresden", 70, 0, false, "spr_dresden", Frame::draw, 0, 0, Place::land, 1.9, 0.4, 1.3, 0},
    {"dresden", 28, 10, false, "spr_house", Frame::draw, 0, 2, Place::land, 1.7, 0.4, 1, 0},
    {"dresden", 36, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.4, 2, 1, 0},
    {"frankfurt", 40, 0, false, "spr_frankfurt", Frame::draw, 0, 0, Place::any, 2.2, 1, 1.6, 0},
    {"frankfurt", 76, 20, false, "spr_frankfurt", Frame::draw, 0, 0, Place::any, 4.5, 2, 2.4, 0},
    {"frankfurt", 22, 0, false, "spr_neon", Frame::draw, 0, 0, Place::any, 1.5, 0.3, 1, 0},
    {"darmstadt", 78, 0, false, "spr_darmstadt", Frame::draw, 0, 0, Place::any, 1.9, 0.5, 1.25, 0},
    {"darmstadt", 9, 0, false, "spr_pine", Frame::draw, 0, 1, Place::any, 1.5, 1.4, 1, 0},
    {"nuernberg", 74, 0, false, "spr_nuernberg", Frame::draw, 0, 0, Place::any, 2.1, 0.6, 1.3, 0},
    {"nuernberg", 12, 0, false, "spr_tree", Frame::draw, 1, 2, Place::any, 1.5, 1.5, 1, 0},
    {"nuernberg", 30, 6, false, "spr_house", Frame::draw, 0, 2, Place::any, 1.7, 0.4, 1, 0},
    {"muenchen", 70, 0, false, "spr_muenchen", Frame::draw, 0, 0, Place::any, 1.9, 0.5, 1.3, 0},
    {"muenchen", 7, 0, false, "spr_snowpole", Frame::draw, 0, 0, Place::pair, 1.18, 0, 1, 0},
    {"muenchen", 40, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::any, 3, 1.6, 1.5, 0},
    {"stuttgart", 76, 0, false, "spr_stuttgart", Frame::draw, 0, 0, Place::any, 2, 0.6, 1.3, 0},
    {"stuttgart", 26, 0, false, "spr_neon", Frame::draw, 0, 0, Place::any, 1.5, 0.3, 1, 0},
    {"oeresund", 88, 0, false, "spr_pylon", Frame::draw, 1, 1, Place::at, 1.5, 0, 1.2, 0},
    {"oeresund", 18, 0, false, "spr_sail", Frame::draw, 0, 0, Place::any, 3, 3, 1, 0},
    {"oeresund", 90, 0, false, "spr_ship", Frame::draw, 0, 0, Place::any, 4.5, 2, 1, 0},
    {"kopenhagen", 90, 0, false, "spr_church", Frame::draw, 0, 0, Place::land, 2, 0.6, 1, 0},
    {"kopenhagen", 26, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 2, 1, 0},
    {"malmoe", 110, 0, false, "spr_highrise", Frame::draw, 3, 3, Place::land, 2.2, 0, 1.5, 0},
    {"malmoe", 24, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.4, 2.6, 1, 0},
    {"aarhus", 34, 0, false, "spr_crane", Frame::draw, 0, 0, Place::land, 1.8, 0.6, 1, 0},
    {"aarhus", 40, 12, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 3, 2, 1, 0},
    {"goeteborg", 30, 0, false, "spr_crane", Frame::draw, 0, 0, Place::land, 1.7, 0.7, 1, 0},
    {"goeteborg", 22, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 2.4, 1, 0},
    {"stockholm", 20, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2, 3.2, 1, 0},
    {"stockholm", 96, 0, false, "spr_church", Frame::draw, 0, 0, Place::land, 2, 0.5, 1, 0},
    {"stavanger", 22, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::land, 1.6, 0.8, 1, 0},
    {"stavanger", 46, 0, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 3.4, 2.4, 1, 0},
    {"oslo", 92, 0, false, "spr_church", Frame::draw, 0, 0, Place::land, 2, 0.6, 1, 0},
    {"oslo", 24, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.4, 2.2, 1, 0},
    {"trondheim", 80, 0, false, "spr_stavechurch", Frame::draw, 0, 0, Place::land, 2, 0.7, 1, 0},
    {"trondheim", 16, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::land, 2.2, 1.2, 1, 0},
    {"turku", 88, 0, false, "spr_tower", Frame::draw, 0, 0, Place::land, 2, 0.6, 1, 0},
    {"turku", 18, 0, false, "spr_spruce", Frame::draw, 0, 0, Place::any, 1.5, 0.8, 1, 0},
    {"reykjavik", 22, 0, false, "spr_rock", Frame::draw, 0, 0, Place::any, 1.8, 1.6, 1, 0},
    {"reykjavik", 84, 0, false, "spr_church", Frame::draw, 0, 0, Place::any, 2.2, 0.6, 1, 0},
    {"bergen", 6, 0, true, "spr_cabin", Frame::seg6, 0, 0, Place::land, 1.6, 0.3, 1, 0},
    {"bergen", 30, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::land, 3, 1.4, 1, 0},
    {"oulu", 12, 0, false, "spr_snowpole", Frame::draw, 0, 0, Place::pair, 1.18, 0, 1, 0},
    {"oulu", 20, 0, false, "spr_spruce", Frame::draw, 1, 1, Place::any, 1.6, 1, 1, 0},
    {"tampere", 26, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 2, 1, 0},
    {"tampere", 100, 0, false, "spr_tower", Frame::draw, 0, 0, Place::land, 2, 0.5, 1.3, 0},
    {"helsinki", 90, 0, false, "spr_church", Frame::draw, 0, 0, Place::land, 2, 0.6, 1, 0},
    {"helsinki", 34, 0, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 2.8, 2.2, 1, 0},
    {"amsterdam", 14, 6, false, "spr_house", Frame::seg3, 0, 0, Place::land, 1.7, 0.4, 1, 0},
    {"amsterdam", 24, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2, 1.6, 1, 0},
    {"amsterdam", 130, 0, false, "spr_church", Frame::draw, 0, 0, Place::land, 2.1, 0, 1, 0},
    {"bruessel", 26, 8, false, "spr_house", Frame::seg3, 0, 0, Place::any, 1.7, 0.5, 1, 0},
    {"bruessel", 40, 0, false, "spr_neon", Frame::draw, 0, 0, Place::any, 1.5, 0.3, 1, 0},
    {"prag", 84, 0, false, "spr_church", Frame::draw, 0, 0, Place::land, 1.9, 0.5, 1, 0},
    {"prag", 24, 6, false, "spr_house", Frame::seg3, 0, 0, Place::land, 1.7, 0.4, 1, 0},
    {"prag", 40, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 1.2, 1, 0},
    {"paris", 12, 0, false, "spr_tree", Frame::draw, 1, 1, Place::any, 1.5, 0.8, 1, 0},
    {"paris", 30, 8, false, "spr_house", Frame::seg3, 0, 0, Place::land, 1.8, 0.4, 1, 0},
    {"paris", 36, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 1.4, 1, 0},
    {"glockner", 4, 0, false, "spr_stonewall", Frame::draw, 0, 0, Place::wall, 1.22, 0, 1, 0},
    {"glockner", 14, 0, false, "spr_snowpole", Frame::draw, 0, 0, Place::pair, 1.14, 0, 1, 0},
    {"glockner", 26, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::any, 2, 1.2, 1.6, 0},
    {"glockner", 90, 0, false, "spr_rock", Frame::draw, 0, 0, Place::any, 1.7, 0.8, 1, 0},
    {"wien", 88, 0, false, "spr_church", Frame::draw, 0, 0, Place::land, 2, 0.5, 1, 0},
    {"wien", 14, 0, false, "spr_tree", Frame::draw, 1, 1, Place::land, 1.5, 0.6, 1, 0},
    {"wien", 42, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.4, 1.6, 1, 0},
    {"bordeaux", 10, 0, false, "spr_vineyard", Frame::draw, 0, 0, Place::land, 1.6, 1.4, 1, 0},
    {"bordeaux", 70, 20, false, "spr_house", Frame::seg3, 0, 0, Place::land, 2, 0.5, 1, 0},
    {"bordeaux", 44, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.4, 1.8, 1, 0},
    {"monaco", 14, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2, 2.2, 1, 0},
    {"monaco", 60, 0, false, "spr_ship", Frame::draw, 0, 0, Place::sea, 3.6, 1.6, 1, 0},
    {"monaco", 26, 8, false, "spr_house", Frame::seg3, 0, 0, Place::land, 1.7, 0.4, 1, 0},
    {"monaco", 34, 0, false, "spr_cliff", Frame::draw, 0, 0, Place::land, 2.6, 1, 1, 0},
    {"mailand", 24, 8, false, "spr_house", Frame::seg3, 0, 0, Place::any, 1.7, 0.5, 1, 0},
    {"mailand", 30, 0, false, "spr_neon", Frame::draw, 0, 0, Place::any, 1.5, 0.3, 1, 0},
    {"mailand", 110, 0, false, "spr_church", Frame::draw, 0, 0, Place::any, 2, 0, 1, 0},
    {"salzburg", 120, 0, false, "spr_fortress", Frame::draw, 0, 0, Place::land, 2.2, 0.6, 1.3, 0},
    {"salzburg", 26, 6, false, "spr_house", Frame::seg3, 0, 0, Place::land, 1.8, 0.4, 1, 0},
    {"salzburg", 30, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 1.8, 1, 0},
    {"lissabon", 88, 0, false, "spr_pylon", Frame::draw, 0, 0, Place::sea, 1.6, 0, 1.2, 0},
    {"lissabon", 22, 6, false, "spr_house", Frame::seg3, 0, 0, Place::land, 1.7, 0.4, 1, 0},
    {"lissabon", 30, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.6, 2, 1, 0},
    {"sevilla", 130, 0, false, "spr_giralda", Frame::draw, 0, 0, Place::any, 1.9, 0.5, 1, 0},
    {"sevilla", 9, 0, false, "spr_palm", Frame::draw, 0, 1, Place::any, 1.5, 0.8, 1, 0},
    {"gibraltar", 64, 0, false, "spr_gibrock", Frame::draw, 0, 0, Place::any, 2.2, 1.2, 2, 0},
    {"gibraltar", 150, 40, false, "spr_gibrock", Frame::draw, 0, 0, Place::any, 5, 2, 3.2, 0},
    {"gibraltar", 20, 0, false, "spr_sail", Frame::draw, 0, 0, Place::any, 2.4, 2.4, 1, 0},
    {"gibraltar", 96, 0, false, "spr_ship", Frame::draw, 0, 0, Place::any, 4.2, 1.8, 1, 0},
    {"barcelona", 12, 0, false, "spr_palm", Frame::draw, 0, 1, Place::land, 1.5, 0.7, 1, 0},
    {"barcelona", 28, 8, false, "spr_house", Frame::seg3, 0, 0, Place::land, 1.8, 0.4, 1, 0},
    {"barcelona", 30, 0, false, "spr_sail", Frame::draw, 0, 0, Place::sea, 2.2, 2, 1, 0},
    {"rom", 90, 0, false, "spr_church", Frame::draw, 0, 0, Place::any, 1.9, 0.5, 1, 0},
    {"rom", 24, 6, false, "spr_house", Frame::seg3, 0, 0, Place::any, 1.7, 0.4, 1, 0},
    {"rom", 16, 0, false, "spr_pine", Frame::draw, 0, 0, Place::any, 1.5, 0.8, 1, 0},
};

// Names must match the stage's feature exactly. The size is fixed at 16, so raise it along with a
// new name; a size larger than the list would leave empty entries, and those would match a stage
// with an empty feature.
constexpr std::array<std::string_view, 16> big_cities = {
        "berlin", "frankfurt", "duesseldorf", "hamburg",  "stuttgart", "neon",
        "stockholm", "kopenhagen", "oslo",   "helsinki", "goeteborg", "malmoe",
        "paris",  "mailand",   "barcelona",  "wien"};

// Uses exactly one draw, with both sides equally likely.
double random_sign() { return rng_int(1) == 0 ? -1.0 : 1.0; }

}  // namespace

// A plain search through the list; a feature that is not in it, an empty one included, counts as
// not big.
bool city_is_big(std::string_view feature) {
    return std::find(big_cities.begin(), big_cities.end(), feature) != big_cities.end();
}

// The order of the draws decides how a stage looks: adding, removing or swapping rows of a
// feature, or drawing once more or less for one of them, shifts the random sequence for everything
// placed later. A feature without rows places nothing and draws nothing.
void track_landmarks(const StageInfo& st, int goal) {
    struct Rule { const Landmark* def; int spr; };
    // Room for eight rules per feature; the fullest features in the table have four. A ninth row
    // would be left out without notice, so enlarge this array before adding that many.
    std::array<Rule, 8> rules{};
    size_t count = 0;
    // Sprite names are looked up once here, so the loop over the segments works with numbers only.
    // The rules keep their table order.
    for (const Landmark& l : landmarks)
        if (l.feature == st.feature && count < rules.size()) rules[count++] = {&l, sprite_get(l.spr)};

    const WaterSide water = WaterSide(st.water);
    // Negative offsets are on the left. Water on the right puts land at -1 and sea at 1; any other
    // water setting puts land on the right and sea on the left.
    const double land = water == WaterSide::right ? -1 : 1, sea = -land;
    const bool tunnel = st.feature == "oeresund";
    const int neon = sprite_get("spr_neon");
    const Region region = roadside_region(st);
    int end = goal - landmark_goal_gap;
    // The end is exclusive. With a goal at 3885 the general limit is 3865, but the tunnel starts
    // at 2664, so landmarks stop before 2652. The stretch between the tunnel and the goal
    // therefore gets none either.
    if (tunnel) end = std::min(end, track_tunnel_start(goal) - tunnel_approach);
    for (int i = landmark_first; i < end; ++i) {
        for (size_t r = 0; r < count; ++r) {
            const Landmark& l = *rules[r].def;
            // A row with mod 70 and remainder 20 matches 90, 160, 230 and so on, as 20 itself lies
            // before the first landmark segment. With first_quarter set, only segments 0 to 59,
            // 240 to 299 and so on pass.
            if (i % l.mod != l.rem || (l.first_quarter && (i / 60) % 4 != 0)) continue;
            int frm = l.lo;
            if (l.frame == Frame::seg3) frm = i % 3;
            else if (l.frame == Frame::seg6) frm = (i / 6) % 3;
            else if (l.hi > l.lo) frm = l.lo + rng_int(l.hi - l.lo);
            double off = l.a;
            switch (l.place) {
            // When b is 0 no random number is used up, here and in the cases below, so a fixed
            // distance leaves the sequence as it was.
            case Place::sea: off = sea * (l.a + (l.b > 0 ? rng_real(l.b) : 0)); break;
            case Place::land: off = land * (l.a + (l.b > 0 ? rng_real(l.b) : 0)); break;
            case Place::any: {
                // The sign is drawn in a statement of its own so that it surely comes before the
                // distance. In a single product the compiler could evaluate the two draws in
                // either order, and stages could differ between builds.
                const double s = random_sign();
                off = s * (l.a + (l.b > 0 ? rng_real(l.b) : 0));
                break;
            }
            // The wall changes sides every 60 segments: right on 0 to 59, left on 60 to 119, right
            // again from 120.
            case Place::wall: off = (i / 60) % 2 == 0 ? l.a : -l.a; break;
            // Both keep the offset a set above; for a pair that is the right-hand sprite.
            case Place::at:
            case Place::pair: break;
            }
            const double scl = l.scl + (l.scl_rand > 0 ? rng_real(l.scl_rand) : 0);
            // Neon signs speak the region's language: the motel only in America.
            if (rules[r].spr == neon) frm = int(region);
            // Asked only after the draws for this landmark, so one that is turned down has still
            // used its random numbers, and the frames, sides and sizes of later ones do not depend
            // on the answer. A pair is asked for once and stands or falls as a whole.
            if (!track_landmark_room(rules[r].spr, i)) continue;
            // The left half of the pair; the line below adds the right half with the same frame
            // and size.
            if (l.place == Place::pair) road_add_sprite(i, rules[r].spr, frm, -l.a, scl);
            road_add_sprite(i, rules[r].spr, frm, off, scl);
        }
    }
    // Comes last because the cut also removes scenery that is already standing in the tunnel.
    // Sprites added to those segments afterwards would stay.
    if (tunnel) track_tunnel_cut(goal);
}

// The tunnel takes three tenths of the goal distance and ends 55 segments before the goal. For a
// goal at 1000 that is 300 segments, from 645 up to 945. On a very short stage the result can be
// negative, so callers have to clamp it before using it as an index.
int track_tunnel_start(int goal) {
    // goal * 0.3 rounded in integers, so the exact half at goal 3885 goes up.
    return goal - tunnel_goal_gap - (goal * 3 + 5) / 10;
}

// Call this once for each built road: the dip is added to the heights already there, so a second
// call would sink the road twice as deep. Hills along the stretch are kept and simply shifted
// down.
void track_tunnel_cut(int goal) {
    const int tun0 = track_tunnel_start(goal);
    const int t1 = goal - tunnel_goal_gap;
    const int n = int(segs.size());
    // Covers the approach and the tunnel, end excluded, and stays within the segments that exist
    // even if the goal lies beyond them or the start falls below zero.
    for (int t = std::max(0, tun0 - tunnel_approach); t < std::min(t1, n); ++t) {
        Segment& s = segs[size_t(t)];
        s.sprites.clear();
        // Only the first tunnel segment is the portal. The approach segments before it lose their
        // scenery but keep the tunnel kind they had.
        if (t >= tun0) s.tunnel = t == tun0 ? TunnelKind::portal : TunnelKind::inside;
    }
    // With a goal at 3885 the tunnel runs from 2664 up to 3830: the road sinks from 2634 to 2724,
    // stays down until 3750 and is level again at 3820.
    const double a0 = tun0 - dip_lead, a1 = tun0 + dip_full;
    const double b0 = t1 - dip_rise, b1 = t1 - dip_surface;
    // Starts earlier than the loop above, since the road begins to sink 30 segments before the
    // portal while the scenery is cleared for only 12. The dip is zero at both ends of this range,
    // so the road joins its neighbours without a step.
    for (int k = std::max(0, int(a0)); k < std::min(t1, n); ++k) {
        Segment& s = segs[size_t(k)];
        s.p1.wy += track_tunnel_dip(k, a0, a1, b0, b1);
        // The far edge takes the dip of k + 1, the same value the next segment's near edge gets.
        // Using k for both would tear a step between neighbouring segments.
        s.p2.wy += track_tunnel_dip(k + 1, a0, a1, b0, b1);
    }
}

// Gives the height to add at position x: zero outside a0 to b1, the full depth between a1 and b0,
// and an eased ramp on each side. The four must be in rising order, with a1 not beyond b0. The cut
// meets that when the tunnel is at least 140 segments long, 60 for sinking and 80 for rising,
// which holds for goals from 465 up.
double track_tunnel_dip(double x, double a0, double a1, double b0, double b1) {
    if (x <= a0 || x >= b1) return 0;
    // Halfway down the ramp, at 2679 between 2634 and 2724, the fraction is 45 / 90 = 0.5. The
    // early return above leaves only positions past a0 here, so the fraction stays above 0 and
    // below 1.
    if (x < a1) return ease_in_out(0, -tunnel_depth, (x - a0) / (a1 - a0));
    if (x <= b0) return -tunnel_depth;
    // The same ramp in reverse: at 3785 between 3750 and 3820 the fraction is 35 / 70 = 0.5, and
    // it nears 1 towards b1, where the first test takes over with zero.
    return ease_in_out(-tunnel_depth, 0, (x - b0) / (b1 - b0));
}
