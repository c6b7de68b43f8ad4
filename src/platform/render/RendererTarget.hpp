#pragma once
// An offscreen colour + depth framebuffer of a fixed size: screenshots render the frame here at
// the phone's resolution whatever the window's size, then show it scaled in the window.
#include "platform/core/Math.hpp"

namespace mega {

class Texture;

class RendererTarget {
public:
    RendererTarget() = default;
    ~RendererTarget();
    RendererTarget(const RendererTarget&) = delete;
    RendererTarget& operator=(const RendererTarget&) = delete;

    bool Create(int width, int height);
    Vector2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Makes it the target of the following draws.
    void Bind() const;
    // Back to the window's framebuffer.
    static void BindWindow();
    bool ReadPixels(Texture& image) const;
    // Copies the picture into the window, letterboxed to keep its shape.
    void BlitToWindow(Vector2 windowSize) const;

private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace mega
