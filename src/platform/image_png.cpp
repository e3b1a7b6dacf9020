// PNG files to and from Images (stb_image / stb_image_write), with sizes checked first.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include "platform/sprites.h"

namespace {

// Both limits apply: an image 8192 wide may be at most 2048 high before max_pixels refuses it.
constexpr int max_side = 8192;                       // pixels per side
constexpr long long max_pixels = 16LL * 1024 * 1024;  // so a decoded image stays below 64 MB
// This is 134217728 bytes, well inside an int, so the length cast in image_load_png cannot
// overflow.
constexpr long max_file_bytes = 128L * 1024 * 1024;

// Returns false in every case, so a caller can report and give up in one return statement.
bool fail(const std::string& path, const char* why) {
    std::fprintf(stderr, "image: %s: %s\n", path.c_str(), why);
    return false;
}

// The pixel count must match the size because the PNG writer reads w * h * 4 bytes from a buffer
// that to_rgba sizes by px alone.
bool savable(const Image& img) {
    return img.w > 0 && img.h > 0 && img.w <= max_side && img.h <= max_side &&
           img.px.size() == size_t(img.w) * size_t(img.h);
}

// Our pixels are 0xAARRGGBB; PNG rows are R, G, B, A bytes.
std::vector<unsigned char> to_rgba(const Image& img) {
    // Example: 0x80FF4020 becomes the bytes FF 40 20 80, with alpha moved from the front to the
    // end.
    std::vector<unsigned char> rgba(img.px.size() * 4);
    for (size_t i = 0; i < img.px.size(); ++i) {
        const uint32_t c = img.px[i];
        rgba[i * 4 + 0] = (c >> 16) & 255;
        rgba[i * 4 + 1] = (c >> 8) & 255;
        rgba[i * 4 + 2] = c & 255;
        rgba[i * 4 + 3] = c >> 24;
    }
    return rgba;
}

// Takes the size by seeking to the end, so the limit is checked before any memory is reserved. An
// empty file succeeds with no bytes; after a failed read, out may hold incomplete data.
bool read_file(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= max_file_bytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        // A short read counts as a failure, so a truncated buffer is never reported as a whole
        // file.
        ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

// out is assigned only after everything has succeeded; on failure the caller keeps the image it
// had.
bool image_load_png(const std::string& path, Image& out) {
    std::vector<unsigned char> bytes;
    if (!read_file(path, bytes)) return fail(path, "cannot be read (missing or larger than 128 MB)");
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // stb_image decodes other formats too, so the signature is what limits this to PNG. The length
    // test comes first to keep memcmp inside the buffer.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return fail(path, "not a PNG file");
    const int len = int(bytes.size());
    int w = 0, h = 0, comp = 0;
    // The header alone says the size, so oversized images are refused before decoding.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) return fail(path, stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > max_side || h > max_side || (long long)w * h > max_pixels)
        return fail(path, "image too large");
    // The final 4 asks for four bytes per pixel whatever the file holds; comp still receives the
    // file's own channel count.
    unsigned char* rgba = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!rgba) return fail(path, stbi_failure_reason());
    Image img;
    img.resize(w, h);
    for (size_t i = 0; i < img.px.size(); ++i) {
        const unsigned char* p = rgba + i * 4;
        // The reverse of to_rgba: FF 40 20 80 gives 0x80FF4020. The casts come before the shifts
        // because a byte promotes to signed int, which an alpha of 128 or more would overflow at
        // 24 bits.
        img.px[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    out = std::move(img);
    return true;
}

// Replaces an existing file at path; image_save_png_new is the variant that refuses to.
bool image_save_png(const std::string& path, const Image& img) {
    if (!savable(img)) return fail(path, "no image to save");
    const std::vector<unsigned char> rgba = to_rgba(img);
    if (!stbi_write_png(path.c_str(), img.w, img.h, 4, rgba.data(), img.w * 4)) return fail(path, "cannot be written");
    return true;
}

bool image_save_png_new(const std::string& path, const Image& img) {
    if (!savable(img)) return fail(path, "no image to save");
    const std::vector<unsigned char> rgba = to_rgba(img);
    // The whole PNG is built in memory before the file is created, so an encoding failure leaves
    // nothing on disk.
    std::vector<unsigned char> png;
    // The lambda captures nothing so that it converts to the plain function pointer stb wants; the
    // vector travels through ctx. It appends, so the data may arrive in several pieces.
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(ctx);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(sink, &png, img.w, img.h, 4, rgba.data(), img.w * 4) || png.empty())
        return fail(path, "cannot be encoded");
    // O_EXCL: an existing file is never replaced, even by a second game writing at once.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Unlike the other failures this one prints nothing, so a caller can meet a taken name
    // quietly.
    if (fd < 0) return false;
    size_t done = 0;
    while (done < png.size()) {
        // write may accept fewer bytes than offered, so the loop continues from where it stopped.
        const ssize_t n = write(fd, png.data() + done, png.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    // close runs here only when every byte was written, and its result counts because a write
    // error may surface only then.
    const bool ok = done == png.size() && close(fd) == 0;
    if (!ok) {
        // Closes only if the line above did not, since a second close could hit a descriptor
        // reused by another thread.
        if (done != png.size()) close(fd);
        // O_EXCL guarantees that this call created the file, so removing the partial result cannot
        // delete an older one.
        unlink(path.c_str());
        return fail(path, "cannot be written");
    }
    return true;
}
