#pragma once
// An RGBA8 image in memory: skins, generated textures and screenshots. Rows run bottom to top
// (row 0 is the bottom), as the GPU and GetPixel(x, y) expect; files are flipped on the way in
// and out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace mega {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::clear());

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    // Raised by every setter; raise it by hand (or call Apply) after writing through data().
    uint64_t revision = 1;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& data() const { return pixels_; }
    std::vector<uint8_t>& data() { return pixels_; }

    Color GetPixel(int x, int y) const;  // clamped to the edges
    void SetPixel(int x, int y, Color c);
    // Every pixel as 0..1 floats, row by row from the bottom.
    std::vector<Color> GetPixels() const;
    // Needs width * height colours; anything else is refused.
    bool SetPixels(const std::vector<Color>& colors);
    void Resize(int width, int height, Color fill = Color::clear());
    void Apply() { ++revision; }

    // Any format stb_image reads (png, jpg, bmp, tga...); nullptr and `error` on failure.
    // The name is the file name without its extension.
    static std::shared_ptr<Texture> LoadFile(const std::string& path, std::string* error = nullptr);
    bool SavePng(const std::string& path, std::string* error = nullptr) const;

private:
    size_t Offset(int x, int y) const;

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace mega
