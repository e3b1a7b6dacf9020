// export_sheets <outdir> [zoom]: paints all built-in art and writes one contact sheet PNG per
// sprite family (every frame on a checkerboard, labelled, origin marked) plus an index,
// and lists the frames cut off at their edge or copied from another sprite.
// export_sheets --check: only the list; exits 1 when it is not empty.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/check.h"
#include "art/kit.h"
#include "platform/sprites.h"

namespace {

using namespace art;

// A vehicle and its brake lamps, and the two strips of one theme, share a sheet.
std::string family_of(const std::string& name) {
    // Works on the text of the name alone: "spr_bg_far_x" and "spr_bg_near_x" both come out as
    // "spr_bg_x". main uses the result as the map key and as the name of the PNG.
    std::string f = name;
    // Ten is the length of "_brakelamp"; the size test keeps a name that is nothing but the suffix
    // from becoming empty.
    if (f.size() > 10 && f.ends_with("_brakelamp")) f.resize(f.size() - 10);
    if (f.starts_with("spr_bg_far_")) f = "spr_bg_" + f.substr(11);
    if (f.starts_with("spr_bg_near_")) f = "spr_bg_" + f.substr(12);
    return f;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr int pad = 8, label_h = 16;
int max_w = 1400;
int forced_zoom = 0;  // 0: small sprites are enlarged to about 96 px

// Lays out the frames of the sprites of one family and paints the sheet.
Image sheet(const std::vector<int>& ids) {
    // The first pass only records positions, because the image cannot be made until the final
    // width and height are known; the painting loops then replay the records.
    struct Cell { int id, frame, x, y, zoom; };
    std::vector<Cell> cells;
    std::vector<std::pair<int, int>> headers;  // (id, y)
    int y = pad, width = 320;
    for (int id : ids) {
        int w = sprite_width(id), h = sprite_height(id);
        // The longer side decides: 24x30 gives 96 / 30 = 3, 10x10 gives 9 and is held to 4, 200x50
        // gives 0 and is raised to 1. The inner max avoids a division by zero for a sprite of no
        // size.
        int zoom = forced_zoom > 0 ? forced_zoom : std::clamp(96 / std::max(1, std::max(w, h)), 1, 4);
        headers.push_back({id, y});
        y += label_h;
        int x = pad, row_h = 0;
        for (int f = 0; f < sprite_frames(id); ++f) {
            // The 10 extra rows hold the frame number, painted 3 pixels below the frame.
            int cw = w * zoom, chh = h * zoom + 10;
            // A frame wider than max_w is still placed when it is first in its row; without the x
            // > pad test it would wrap away from an empty row and leave a gap.
            if (x + cw > max_w && x > pad) { x = pad; y += row_h + pad; row_h = 0; }
            cells.push_back({id, f, x, y, zoom});
            x += cw + pad;
            // x already includes the gap after the cell, so the sheet keeps a right margin.
            width = std::max(width, x);
            row_h = std::max(row_h, chh);
        }
        y += row_h + pad * 2;
    }
    Image img = make_image(width, y);
    fill_rect(img, 0, 0, img.w - 1, img.h - 1, opaque(0x1C1E26));
    for (auto& [id, hy] : headers) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s  %dx%d  FRAMES %d  ORIGIN %d,%d", upper(sprite_name(id)).c_str(),
                      sprite_width(id), sprite_height(id), sprite_frames(id), sprite_origin_x(id), sprite_origin_y(id));
        text3(img, pad, hy + 2, buf, opaque(0xF0E6A0), 2);
    }
    for (const Cell& c : cells) {
        const Image* fr = sprite_frame(c.id, c.frame);
        if (!fr) continue;
        int w = fr->w * c.zoom, h = fr->h * c.zoom;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // The squares measure 8 sheet pixels at any zoom, as i and j count enlarged
                // pixels.
                bool dark = ((i / 8) + (j / 8)) % 2;
                put(img, c.x + i, c.y + j, opaque(dark ? 0x4A4E5A : 0x5E6270));
            }
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Integer division repeats a source pixel zoom times in both directions, so
                // enlarged art keeps hard edges.
                uint32_t p = fr->at(i / c.zoom, j / c.zoom);
                int a = int(p >> 24);
                // Alpha 0 takes neither branch and leaves the checkerboard visible.
                if (a == 255) put(img, c.x + i, c.y + j, p);
                else if (a > 0) blend(img, c.x + i, c.y + j, p & 0xFFFFFFu, a / 255.0f);
            }
        // Origin: a magenta cross, clipped to the sheet.
        int ox = c.x + sprite_origin_x(c.id) * c.zoom, oy = c.y + sprite_origin_y(c.id) * c.zoom;
        for (int d = -4; d <= 4; ++d) {
            put(img, ox + d, oy, opaque(0xFF30F0));
            put(img, ox, oy + d, opaque(0xFF30F0));
        }
        text3(img, c.x, c.y + h + 3, std::to_string(c.frame), opaque(0xA0A8BC));
    }
    return img;
}

// Prints every fault of the art checks; the number found.
int report_faults(FILE* out) {
    std::vector<ArtFault> faults = art_check_edges();
    for (ArtFault& f : art_check_copies()) faults.push_back(std::move(f));
    for (const ArtFault& f : faults) std::fprintf(out, "%s frame %d: %s\n", f.sprite.c_str(), f.frame, f.what.c_str());
    return int(faults.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: export_sheets <outdir> [zoom] | --check\n");
        return 2;
    }
    std::string dir = argv[1];
    if (dir == "--check") {
        art_paint_all();
        const int n = report_faults(stdout);
        std::printf("%d frames cut off or copied\n", n);
        return n == 0 ? 0 : 1;
    }
    if (argc >= 3) {
        // atoi gives 0 for text that is not a number, which becomes zoom 1 here, not the automatic
        // zoom that a forced_zoom of 0 selects.
        forced_zoom = std::clamp(std::atoi(argv[2]), 1, 8);
        // The row limit grows with the zoom: 2100 at 1, 2800 at 2, 7000 at 8.
        max_w = 1400 * forced_zoom / 2 + 1400;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    art_paint_all();

    // The ordered map makes sheets and index rows come out sorted by family name, with ids
    // ascending inside a family.
    std::map<std::string, std::vector<int>> families;
    for (int id = 0; id < sprite_count(); ++id)
        if (sprite_has_art(id)) families[family_of(sprite_name(id))].push_back(id);

    std::string index = "sprite\twidth\theight\tframes\torigin_x\torigin_y\tsheet\n";
    std::string html = "<html><body style='background:#111;color:#ddd;font-family:monospace'>\n";
    int written = 0;
    for (auto& [fam, ids] : families) {
        std::string file = fam + ".png";
        // The first sheet that cannot be saved ends the run, before either index file is written.
        if (!image_save_png(dir + "/" + file, sheet(ids))) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), file.c_str());
            return 1;
        }
        ++written;
        html += "<h3>" + fam + "</h3><img src='" + file + "'>\n";
        for (int id : ids) {
            char buf[300];
            std::snprintf(buf, sizeof buf, "%s\t%d\t%d\t%d\t%d\t%d\t%s\n", sprite_name(id).c_str(), sprite_width(id),
                          sprite_height(id), sprite_frames(id), sprite_origin_x(id), sprite_origin_y(id), file.c_str());
            index += buf;
        }
    }
    html += "</body></html>\n";
    for (auto& [name, text] : {std::pair<std::string, std::string>{"index.txt", index}, {"index.html", html}}) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f) return 1;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::printf("%d sheets written to %s\n", written, dir.c_str());
    // In this mode faults are only a warning: the exit status stays 0, unlike with --check.
    if (const int n = report_faults(stderr); n > 0) std::fprintf(stderr, "%d frames cut off or copied\n", n);
    return 0;
}
