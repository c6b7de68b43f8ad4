/*
 * Converts an image between RGBA bytes, float colours and files. Pixel reads and writes go through
 * Offset for their byte position, while the bulk calls walk the array directly in the same order.
 * Loading and saving both pass through FlipRows, so a saved and reloaded image keeps its
 * orientation. The buffer holds width * height * 4 bytes, and the methods here that set size or
 * pixels keep it so.
 */
#include "platform/core/Texture.hpp"

#include <algorithm>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

namespace mega {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); }
float ToFloat(uint8_t v) { return static_cast<float>(v) / 255.f; }

// Files store the top row first; we keep the bottom row first.
void FlipRows(uint8_t* pixels, int width, int height) {
    size_t stride = static_cast<size_t>(width) * 4;
    // Swaps row pairs in place from the outside in. With 5 rows, 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels + y * stride, pixels + (y + 1) * stride, pixels + (height - 1 - y) * stride);
}

}  // namespace

Texture::Texture(int width, int height, Color fill) { Resize(width, height, fill); }

size_t Texture::Offset(int x, int y) const {
    // Coordinates outside the image land on the nearest edge pixel, for writes as well as reads.
    // In a texture 4 wide, (1, 2) gives (2 * 4 + 1) * 4 = 36. An empty texture has no valid
    // offset, so callers test for that first.
    x = Mathf::Clamp(x, 0, width_ - 1);
    y = Mathf::Clamp(y, 0, height_ - 1);
    return (static_cast<size_t>(y) * width_ + x) * 4;
}

Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::clear();
    const uint8_t* p = &pixels_[Offset(x, y)];
    return {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3])};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (pixels_.empty()) return;
    uint8_t* p = &pixels_[Offset(x, y)];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++revision;
}

std::vector<Color> Texture::GetPixels() const {
    std::vector<Color> colors(static_cast<size_t>(width_) * height_);
    for (size_t i = 0; i < colors.size(); ++i) {
        const uint8_t* p = &pixels_[i * 4];
        colors[i] = {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3])};
    }
    return colors;
}

bool Texture::SetPixels(const std::vector<Color>& colors) {
    // The size is checked before anything is written, so a refused call leaves pixels and revision
    // as they were.
    if (colors.size() != static_cast<size_t>(width_) * height_) return false;
    for (size_t i = 0; i < colors.size(); ++i) {
        uint8_t* p = &pixels_[i * 4];
        p[0] = ToByte(colors[i].r);
        p[1] = ToByte(colors[i].g);
        p[2] = ToByte(colors[i].b);
        p[3] = ToByte(colors[i].a);
    }
    ++revision;
    return true;
}

void Texture::Resize(int width, int height, Color fill) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    const uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    // Every byte is overwritten, so old content doesn't survive a resize, even to the same size.
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
    ++revision;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds, which the size of
    // the copy below relies on.
    uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = path + ": cannot load image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::filesystem::path(path).stem().string();
    texture->width_ = w;
    texture->height_ = h;
    texture->pixels_.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    // The buffer belongs to stb_image and must be released with its own call, once the pixels are
    // copied.
    stbi_image_free(pixels);
    FlipRows(texture->pixels_.data(), w, h);
    return texture;
}

bool Texture::SavePng(const std::string& path, std::string* error) const {
    if (width_ <= 0 || height_ <= 0) {
        if (error) *error = path + ": empty texture";
        return false;
    }
    // Flipping works in place, so it is done on a copy and the texture itself stays unchanged.
    std::vector<uint8_t> rows = pixels_;
    FlipRows(rows.data(), width_, height_);
    if (!stbi_write_png(path.c_str(), width_, height_, 4, rows.data(), width_ * 4)) {
        if (error) *error = path + ": cannot write png";
        return false;
    }
    return true;
}

}  // namespace mega
