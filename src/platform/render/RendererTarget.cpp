/*
 * Owns a framebuffer with a colour and a depth renderbuffer, and brings the finished picture out
 * of it. Create comes first; draws made after Bind then land here, until BindWindow. ReadPixels
 * copies the colour into an image, and BlitToWindow scales it into the window. The GL context must
 * be current for all of this, the destructor included.
 */
#include "platform/render/RendererTarget.hpp"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Texture.hpp"

namespace mega {

RendererTarget::~RendererTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool RendererTarget::Create(int width, int height) {
    width_ = width;
    height_ = height;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Either way the window is bound again afterwards, and the destructor frees the objects even
    // if this fails.
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void RendererTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void RendererTarget::BindWindow() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

bool RendererTarget::ReadPixels(Texture& image) const {
    image.Resize(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL delivers the bottom row first, and the rows are not flipped here.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.data().data());
    // Blending can leave any alpha in the buffer; the image is made opaque.
    for (size_t i = 3; i < image.data().size(); i += 4) image.data()[i] = 255;
    image.Apply();
    return glGetError() == GL_NO_ERROR;
}

void RendererTarget::BlitToWindow(Vector2 window) const {
    // The smaller ratio lets both sides fit: a 1000 x 2000 target in an 800 x 800 window gives k =
    // 0.4, a 400 x 800 picture at x = 200.
    float k = std::min(window.x / static_cast<float>(width_), window.y / static_cast<float>(height_));
    int w = static_cast<int>(static_cast<float>(width_) * k), h = static_cast<int>(static_cast<float>(height_) * k);
    int x = (static_cast<int>(window.x) - w) / 2, y = (static_cast<int>(window.y) - h) / 2;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    // Blackens the bars that the blit leaves uncovered.
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace mega
